#!/usr/bin/env python3
"""Writes the hostile documents: small inputs that would buy a parser
quadratic time or memory, each at a size scaled by --scale (1 is full
size). The test table builds the same shapes at a small scale in C++; this
script feeds the full-size runs of bench/hostile.py.

    gen_hostile.py [--scale S] [--list] OUTDIR [CASE...]
"""

import argparse
import os
import sys


def attributes(n):
    return "<r " + " ".join("a%d=''" % i for i in range(n)) + "/>"


def duplicate_far_apart(n):
    # The duplicate comes last, n attributes after its first.
    inner = " ".join("b%d=''" % i for i in range(n))
    return "<r a='1' %s a='2'/>" % inner


def namespace_declarations(n):
    decls = " ".join("xmlns:p%d='urn:%d'" % (i, i) for i in range(n))
    return "<r %s/>" % decls


def prefixed_attributes(n):
    attrs = " ".join("p:a%d=''" % i for i in range(n))
    return "<r xmlns:p='urn:p' %s/>" % attrs


def nested_bindings(n):
    # Every level binds a prefix of its own and names itself with the
    # root's, which the lookup must find below all of them.
    parts = ["<r:e xmlns:r='urn:r'>"]
    parts.extend("<r:e xmlns:p%d='urn:%d'>" % (i, i) for i in range(1, n))
    parts.append("</r:e>" * n)
    return "".join(parts)


def entity_declarations(n):
    decls = "".join("<!ENTITY e%d 'v'>" % i for i in range(n))
    return "<!DOCTYPE r [<!ELEMENT r ANY>%s]><r>&e%d;</r>" % (decls, n - 1)


def attlist_declarations(n):
    decls = "".join("<!ATTLIST r a%d CDATA 'v'>" % i for i in range(n))
    return "<!DOCTYPE r [<!ELEMENT r EMPTY>%s]><r/>" % decls


def defaulted_attributes(n):
    defs = " ".join("a%d CDATA 'v'" % i for i in range(n))
    return "<!DOCTYPE r [<!ELEMENT r EMPTY><!ATTLIST r %s>]><r/>" % defs


def descending_declarations(n):
    # Names in descending order: each would go first in its map.
    names = sorted((str(i) for i in range(n)), reverse=True)
    decls = "".join("<!ENTITY e%s 'v'><!NOTATION n%s SYSTEM 'n'>" % (name, name) for name in names)
    attlists = "".join("<!ATTLIST x%s a CDATA 'v'>" % name for name in names[:n // 20])
    return "<!DOCTYPE r [<!ELEMENT r ANY>%s%s]><r/>" % (decls, attlists)


def billion_laughs(levels):
    decls = ["<!ELEMENT lolz (#PCDATA)>", "<!ENTITY lol 'lol'>"]
    previous = "lol"
    for level in range(1, levels + 1):
        name = "lol%d" % level
        decls.append("<!ENTITY %s '%s'>" % (name, ("&%s;" % previous) * 10))
        previous = name
    return "<!DOCTYPE lolz [%s]><lolz>&%s;</lolz>" % ("".join(decls), previous)


def many_references(n):
    # Not hostile: a normal document the amplification guard must let by.
    return "<!DOCTYPE r [<!ELEMENT r (#PCDATA)><!ENTITY c 'x'>]><r>%s</r>" % ("&c;" * n)


# name: (maker, full size, what the run should end with)
CASES = {
    "attributes": (attributes, 100000, "ok"),
    "duplicate-far-apart": (duplicate_far_apart, 100000, "fatal"),
    "xmlns-declarations": (namespace_declarations, 100000, "ok"),
    "prefixed-attributes": (prefixed_attributes, 40000, "ok"),
    "nested-bindings": (nested_bindings, 100000, "ok"),
    "entity-declarations": (entity_declarations, 100000, "ok"),
    "attlist-declarations": (attlist_declarations, 2000, "ok"),
    "defaulted-attributes": (defaulted_attributes, 100000, "ok"),
    "descending-declarations": (descending_declarations, 300000, "ok"),
    "billion-laughs": (billion_laughs, 9, "fatal"),
    "many-references": (many_references, 100000, "ok"),
}


def scaled(name, scale):
    maker, size, _ = CASES[name]
    if name == "billion-laughs":
        return size
    return max(2, int(size * scale))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--list", action="store_true", help="print the cases and their sizes")
    parser.add_argument("outdir", nargs="?")
    parser.add_argument("cases", nargs="*")
    args = parser.parse_args()
    names = args.cases or list(CASES)
    for name in names:
        if name not in CASES:
            sys.exit("unknown case %s" % name)
    if args.list:
        for name in names:
            print("%s %d %s" % (name, scaled(name, args.scale), CASES[name][2]))
        return
    if not args.outdir:
        parser.error("OUTDIR is needed")
    main_write(args.outdir, names, args.scale)


def main_write(outdir, names, scale):
    """Writes NAME.xml in outdir for each case named."""
    os.makedirs(outdir, exist_ok=True)
    for name in names:
        text = CASES[name][0](scaled(name, scale))
        with open(os.path.join(outdir, name + ".xml"), "w", encoding="ascii") as out:
            out.write(text)


if __name__ == "__main__":
    main()
