#!/usr/bin/env python3
"""Checks the character-class tables in src/tolvar/util/XMLCharTables.cpp
against the productions of the XML 1.0 and XML 1.1 recommendations, unit by
unit over the 16-bit range: names, name starts, letters, legal characters,
white space, controls, tag delimiters and plain content. The productions are
written here as the recommendations give them (XML 1.0 Appendix B and
productions [2] and [3]; XML 1.1 productions [2], [2a], [3], [4] and [4a]),
not taken from the generator, so a slip in either shows.

Usage: tools/check_char_tables.py [tables-file]
Exit status 0 when every unit carries exactly its flags, 1 otherwise (the
first mismatches are listed).
"""

import os
import re
import sys

from gen_char_tables import CONTROL, LEGAL, LETTER, NAME, NAME_START, PLAIN_CONTENT, SPACE, TAG_DELIMITER
from xml10_char_classes import BASE_CHAR, COMBINING_CHAR, DIGIT, EXTENDER, IDEOGRAPHIC

FLAG_NAMES = {LETTER: "letter", NAME_START: "name start", NAME: "name", PLAIN_CONTENT: "plain content",
              TAG_DELIMITER: "tag delimiter", CONTROL: "control", LEGAL: "legal", SPACE: "space"}


def production(text):
    """A set of code points from the recommendation's notation:
    '":" | [A-Z] | [#xC0-#xD6] | #xB7 | "-"'."""
    points = set()
    for alt in text.split("|"):
        alt = alt.strip()
        m = re.fullmatch(r"\[#x([0-9A-Fa-f]+)-#x([0-9A-Fa-f]+)\]", alt)
        if m:
            points.update(range(int(m.group(1), 16), int(m.group(2), 16) + 1))
            continue
        m = re.fullmatch(r"\[(.)-(.)\]", alt)
        if m:
            points.update(range(ord(m.group(1)), ord(m.group(2)) + 1))
            continue
        m = re.fullmatch(r"#x([0-9A-Fa-f]+)", alt)
        if m:
            points.add(int(m.group(1), 16))
            continue
        m = re.fullmatch(r'"(.)"', alt)
        if m:
            points.add(ord(m.group(1)))
            continue
        sys.exit(f"cannot read alternative {alt!r}")
    return points


def ranges(rs):
    return {u for lo, hi in rs for u in range(lo, hi + 1)}


# XML 1.0 (fourth edition), productions [2], [3], [84] to [89].
CHAR_1_0 = production("#x9 | #xA | #xD | [#x20-#xD7FF] | [#xE000-#xFFFD] | [#x10000-#x10FFFF]")
S_1_0 = production("#x20 | #x9 | #xD | #xA")
LETTER_1_0 = ranges(BASE_CHAR) | ranges(IDEOGRAPHIC)
NAME_START_1_0 = LETTER_1_0 | production('"_" | ":"')
NAME_1_0 = (LETTER_1_0 | ranges(DIGIT) | ranges(COMBINING_CHAR) | ranges(EXTENDER)
            | production('"." | "-" | "_" | ":"'))

# XML 1.1, productions [2], [2a], [3], [4], [4a].
CHAR_1_1 = production("[#x1-#xD7FF] | [#xE000-#xFFFD] | [#x10000-#x10FFFF]")
RESTRICTED_1_1 = production("[#x1-#x8] | [#xB-#xC] | [#xE-#x1F] | [#x7F-#x84] | [#x86-#x9F]")
S_1_1 = production("#x20 | #x9 | #xD | #xA")
NAME_START_1_1 = production(
    '":" | [A-Z] | "_" | [a-z] | [#xC0-#xD6] | [#xD8-#xF6] | [#xF8-#x2FF] | [#x370-#x37D] | [#x37F-#x1FFF]'
    ' | [#x200C-#x200D] | [#x2070-#x218F] | [#x2C00-#x2FEF] | [#x3001-#xD7FF] | [#xF900-#xFDCF]'
    ' | [#xFDF0-#xFFFD] | [#x10000-#xEFFFF]')
NAME_1_1 = NAME_START_1_1 | production('"-" | "." | [0-9] | #xB7 | [#x0300-#x036F] | [#x203F-#x2040]')

# The library's own classes over them: the units that start or end a start
# tag's name or value, the units that character data takes in runs, and in
# 1.1 the controls (the restricted characters and the four legal ones among
# #x1-#x1F and #x7F-#x9F), which a character reference may name.
TAG_DELIMITERS = {0x00} | S_1_0 | production("#x22 | #x27 | #x2F | #x3C | #x3E")
NOT_PLAIN = production('"<" | "&" | "]" | #xD | #xA')
CONTROL_1_1 = production("[#x1-#x1F] | [#x7F-#x9F]")


def expected_flags(version):
    units = range(0x10000)
    if version == "1.0":
        legal = CHAR_1_0
        sets = {LETTER: LETTER_1_0, NAME_START: NAME_START_1_0, NAME: NAME_1_0, SPACE: S_1_0, CONTROL: set()}
    else:
        legal = CHAR_1_1 - RESTRICTED_1_1
        sets = {LETTER: LETTER_1_0, NAME_START: NAME_START_1_1, NAME: NAME_1_1, SPACE: S_1_1,
                CONTROL: CONTROL_1_1}
    # Surrogate halves are never characters of their own.
    legal = {u for u in legal if u < 0x10000 and not 0xD800 <= u <= 0xDFFF}
    sets[LEGAL] = legal
    sets[TAG_DELIMITER] = TAG_DELIMITERS
    sets[PLAIN_CONTENT] = legal - NOT_PLAIN
    table = [0] * 0x10000
    for flag, members in sets.items():
        for u in members:
            if u in units:
                table[u] |= flag
    return table


def read_tables(path):
    text = open(path, encoding="ascii").read()
    tables = {}
    for version, name in (("1.0", "fgCharCharsTable1_0"), ("1.1", "fgCharCharsTable1_1")):
        m = re.search(name + r"\[0x10000\] = \{(.*?)\};", text, re.S)
        if not m:
            sys.exit(f"{path}: no table {name}")
        body = re.sub(r"//[^\n]*", "", m.group(1))
        values = [int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]{2})", body)]
        if len(values) != 0x10000:
            sys.exit(f"{path}: {name} has {len(values)} entries")
        tables[version] = values
    return tables


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "src/tolvar/util/XMLCharTables.cpp")
    tables = read_tables(path)
    failures = 0
    for version in ("1.0", "1.1"):
        want = expected_flags(version)
        got = tables[version]
        for u in range(0x10000):
            if got[u] == want[u]:
                continue
            failures += 1
            if failures <= 20:
                diff = got[u] ^ want[u]
                names = ", ".join(("extra " if got[u] & f else "missing ") + n
                                  for f, n in FLAG_NAMES.items() if diff & f)
                print(f"XML {version} U+{u:04X}: {names}")
    if failures:
        print(f"{failures} units differ from the productions")
        return 1
    print("both tables match the productions at every unit")
    return 0


if __name__ == "__main__":
    sys.exit(main())
