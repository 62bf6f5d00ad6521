#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/NAME/.

Run from the project root. Seeds are small inputs in each target's own
format (see the comment at the top of fuzz/NAME.cpp); files already there,
such as inputs kept from findings, are left alone.
"""
import os
import random
import struct

ROOT = os.path.join('fuzz', 'corpus')


def write(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


# The transcoders target reads, from the end: the encoding (one byte, modulo
# 49), the block size (two bytes) and the seed of its random blocks (four).
def trailer(which, block=16384, seed=1):
    return struct.pack('<I', seed) + struct.pack('>H', block - 1) + bytes([which])


DOC = '<?xml version="1.0"?>\n<a x="caf\u00e9">gr\u00fc\u00dfe \u20ac \u65e5\u672c \U0001F600 &amp; ]]&gt;</a>\n'
LATIN = '<?xml version="1.0"?>\n<a x="caf\u00e9">gr\u00fc\u00dfe na\u00efve \u00c0 \u00ff</a>\n'
ENCODINGS = [
    (0, lambda t: t.encode('utf-16-le'), DOC),
    (1, lambda t: t.encode('ascii', 'replace'), DOC),
    (5, lambda t: t.encode('utf-8'), DOC),
    (7, lambda t: t.encode('latin-1'), LATIN),
    (19, lambda t: t.encode('utf-16-le'), DOC),
    (21, lambda t: t.encode('utf-16-be'), DOC),
    (27, lambda t: t.encode('utf-32-le'), DOC),
    (29, lambda t: t.encode('utf-32-be'), DOC),
    (34, lambda t: t.encode('cp037'), LATIN),
    (36, lambda t: t.encode('cp1140'), LATIN.replace('\u00ff', '\u20ac')),
    (40, lambda t: t.encode('cp1252'), LATIN + '\u20ac\u2019'),
    (41, lambda t: t.encode('cp037'), LATIN),
    (45, lambda t: t.encode('utf-8'), DOC),
]


def transcoder_seeds():
    for which, encode, text in ENCODINGS:
        write('transcoders', 'doc-%02d' % which, encode(text) + trailer(which, seed=which))
    # Short blocks, a cut sequence at the end, and faults of each kind.
    write('transcoders', 'utf8-blocks', DOC.encode('utf-8') + b'\xe2\x82' + trailer(5, 7, 99))
    write('transcoders', 'utf8-overlong', b'ab\xc0\x80cd' + trailer(5))
    write('transcoders', 'utf8-surrogate', b'x' * 40 + b'\xed\xa0\x80' + trailer(5))
    write('transcoders', 'utf8-above-unicode', b'y' * 33 + b'\xf4\x90\x80\x80' + trailer(5))
    write('transcoders', 'ucs4-above-unicode', b'\x00\x11\x00\x00' + trailer(29))
    write('transcoders', 'ascii-high', b'plain text \xc3' + trailer(1))
    # Kept from the first runs: U+0000, which the code page tables decode
    # but never write; a lone high surrogate that UCS-4 decodes at the end;
    # U+FF21, which Windows-1252 writes one way as the byte of 'A'.
    write('transcoders', 'table-nul', b'a\x00b' + trailer(34))
    write('transcoders', 'ucs4-high-surrogate-at-end', b'\x00\x00\x00\x41\x00\x00\xd8\x00' + trailer(29))
    write('transcoders', 'table-one-way', b'\x21\xff\x41\x00' + trailer(40))


def uri_seeds():
    seeds = {
        'generic': 'HTTP://user@host:80/a/b?q#f\n../c/./d?x#y\n\x04/new/path',
        'rfc-base': 'http://a/b/c/d;p?q\ng;x?y#s\n\x06frag',
        'file': 'file:///c/d.xml\n../e.xml\n\x02other.example',
        'urn': 'urn:oasis:names:tc:entity\n#part\n\x05q=1',
        'hostless-slashes': 'http:////x/y\n..//evil/x\n\x04//evil.example/c',
        'empty-fragment': 'lll:#\n#\n\x07',
        'empty-authority': 'foo://\n?q\n\x03',
        'ipv4-port': 'ftp://1.2.3.4:21/pub/\n/abs?\n\x01me:pw',
        'one-letter-scheme': 'htp:./use\n\n@i',
    }
    for name, text in seeds.items():
        write('uri', name, text.encode('latin-1'))


def url_seeds():
    seeds = {
        'file-base': 'file:///dir/sub/doc.xml\n../other.xml?q#f',
        'http-base': 'http://u:pw@h:81/a/b.xml?bq\nc.xml',
        'network-path': 'http://h/a/b.xml\n//g/x',
        'localhost': 'file://localhost/d/e.xml\nf%20g.xml',
        'hostless-slashes': 'ftp:////x/y\n..//evil/x',
        'backslash': 'http://h/x\n.\\evil.com/y',
        'port-no-host': 'http://:8080/x\n#top',
        'relative-base': 'rel/base.xml\nx.xml',
        'empty': '//\n',
    }
    for name, text in seeds.items():
        write('url', name, text.encode('latin-1'))


def base64_seeds():
    seeds = {
        'man': b'TWFu',
        'padding': b'TWE=',
        'two-pads': b'TQ==',
        'spaces': b'TW Fu\nTQ==',
        'bad-bits': b'TR==',
        'lines': b'QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9wcXJzdHV2\nd3h5eg==\n',
        'hex': b'0aFF',
        'wide': b'TWFu\x00\x07',
    }
    for name, data in seeds.items():
        write('base64_hexbin', name, data)


def xmlstring_seeds():
    seeds = {
        'parse-int': b'\x00 +42 ',
        'int-overflow': b'\x00-2147483649',
        'text-to-bin': b'\x00\t4294967295\n',
        'bin-to-text': b'\x01\x80\x00\x00\x00\x00\x00\x00\x01\x82\x10',
        'white-space': b'\x02  a bb\tc \r\n\x80\x81\x83',
        'names': b'\x03xs:element',
        'names-1.1': b'\x03a\x8e\x8f\x86\x87',
        'lists': b'\x04a {0} b {1} {4}|a b c',
        'empty-item': b'\x04| ',
    }
    for name, data in seeds.items():
        write('xmlstring', name, data)


def collection_seeds():
    rng = random.Random(2)
    for which in range(4):
        for n in range(2):
            write('collections', 'ops-%d-%d' % (which, n), bytes(rng.randrange(256) for _ in range(400)) + bytes([which]))


# The content_models target reads a settings byte (bit 0 DTD names, bit 1
# mixed), the tree a byte per node in prefix form, then the children; its
# integers come from the end of the input, as FuzzedDataProvider takes them.
def content_model_seeds():
    rng = random.Random(3)
    for settings in range(4):
        for n in range(3):
            body = bytes(rng.randrange(256) for _ in range(24 + 24 * n))
            write('content_models', 'tree-%d-%d' % (settings, n), body + bytes([settings]))


# The datatypes target reads two values and a facet line separated by line
# feeds; the facet line's first byte picks the facet (length, minLength,
# maxLength, pattern, whiteSpace, fixed, totalDigits).
def datatype_seeds():
    write('datatypes', 'names', b'abc\nabd\n\x03[a-z]+')
    write('datatypes', 'hex', b'0a0B\n0A0b\n\x00')
    write('datatypes', 'base64', b'AQ ID\nAQID\n\x02')
    write('datatypes', 'list', b'a  b\tc\n a b c\n\x013')
    write('datatypes', 'uri', b'http://h:80/p?q#f\n../x\n\x04collapse')
    write('datatypes', 'notation', b'urn:a:n\ntrue\n\x0516384')


# The parse targets (sax2_reader, sax_progressive) read two settings bytes
# (fuzz/support/SaxEvents.hpp), sax_progressive a third (its steps), then
# the document and, after b'\x1f\x1f' separators, the texts served as
# ext.dtd and ext.ent.
WF, DG, IG, SG = range(4)
NEVER, ALWAYS, AUTO = range(3)


def settings(scanner, validation=AUTO, namespaces=True, own=False, go_on=False, no_ext_dtd=False,
             security=False, limit=0, validity_fatal=False, fail_unknown=False, offsets=False):
    first = scanner | validation << 2 | namespaces << 4 | own << 5 | go_on << 6 | no_ext_dtd << 7
    second = security | validity_fatal << 1 | fail_unknown << 2 | offsets << 3 | limit << 4
    return bytes([first, second])


def utf8(text):
    return text.encode('utf-8')


INTERNAL_DTD = utf8("""<?xml version="1.0"?>
<!DOCTYPE doc [
<!ELEMENT doc (head, item*)>
<!ELEMENT head (#PCDATA)>
<!ELEMENT item (#PCDATA|em)*>
<!ELEMENT em EMPTY>
<!ATTLIST doc version CDATA #FIXED "1" lang NMTOKEN "en">
<!ATTLIST item id ID #REQUIRED ref IDREF #IMPLIED refs IDREFS #IMPLIED kind (a|b|c) "a" tokens NMTOKENS #IMPLIED>
<!-- a comment in the DTD -->
<?dtd-pi data?>
]>
<doc><head>title</head><item id="i1" refs="i1 i2">one <em/> two</item><item id="i2" ref="i1" kind="b"/></doc>
""")

EXTERNAL_DTD_DOC = utf8("""<?xml version="1.0" standalone="no"?>
<!DOCTYPE doc SYSTEM "ext.dtd" [
<!ENTITY local "internal &amp; text">
<!ATTLIST doc extra CDATA "default">
]>
<doc id="d1">&local; &ext; <e/></doc>
""")
EXTERNAL_DTD = utf8("""<?xml encoding="UTF-8"?>
<!ENTITY % content "(#PCDATA|e)*">
<!ELEMENT doc %content;>
<!ELEMENT e EMPTY>
<!ATTLIST doc id ID #IMPLIED>
<!ENTITY ext SYSTEM "ext.ent">
<![INCLUDE[ <!ENTITY included "yes"> ]]>
<![IGNORE[ <!ELEMENT ignored ANY> <![IGNORE[ nested ]]> ]]>
""")
EXTERNAL_ENTITY = utf8('<?xml version="1.0" encoding="UTF-8"?>from the entity <e/> &amp; more')

PARAMETER_ENTITIES = utf8("""<!DOCTYPE doc [
<!ENTITY % pe "<!ENTITY inner 'via a parameter entity'>">
%pe;
<!ENTITY % ext SYSTEM "ext.dtd">
%ext;
<!ENTITY chars "&#60;e/&#62;&#x41;">
<!ENTITY nested "&inner; and &chars;">
<!ENTITY other SYSTEM "other.ent">
]>
<doc>&inner; &nested; &other; &#x1F600; &#169;</doc>
""")

UNPARSED = utf8("""<!DOCTYPE doc [
<!ELEMENT doc ANY>
<!NOTATION gif PUBLIC "-//G//GIF//EN" "viewer">
<!NOTATION png SYSTEM "png-viewer">
<!ENTITY pic SYSTEM "pic.gif" NDATA gif>
<!ENTITY pics PUBLIC "-//P//X//EN" "p.png" NDATA png>
<!ATTLIST doc img ENTITY #IMPLIED imgs ENTITIES #IMPLIED fmt NOTATION (gif|png) #IMPLIED>
]>
<doc img="pic" imgs="pic pics" fmt="gif"/>
""")

NAMESPACES = utf8("""<?xml version="1.0"?>
<a:root xmlns:a="urn:a" xmlns="urn:default" xmlns:b='urn:b' xml:lang="en" xml:space="preserve">
  <b:x a:att="1" b:att="2" plain="3"><inner xmlns=""><a:deep xmlns:a="urn:a2"/></inner></b:x>
  <c:undeclared/><![CDATA[ <not> markup ]]><?pi data?><!-- note -->
</a:root>
""")

XML11 = b'<?xml version="1.1" encoding="UTF-8"?>\n<doc a="x\xc2\x85y">line\xc2\x85next\xe2\x80\xa8&#x1;</doc>\r\n'

LATIN = '<?xml version="1.0" encoding="%s"?>\n<doc att="caf\u00e9">gr\u00fc\u00dfe na\u00efve \u00c0</doc>\n'
UNI = '<?xml version="1.0" encoding="%s"?>\n<doc att="\u20ac">\u65e5\u672c \U0001F600 &amp;</doc>\n'
ENCODED = [
    ('utf16-le-bom', b'\xff\xfe' + (UNI % 'UTF-16').encode('utf-16-le')),
    ('utf16-be-bom', b'\xfe\xff' + (UNI % 'UTF-16').encode('utf-16-be')),
    ('utf16-le-nobom', (UNI % 'UTF-16LE').encode('utf-16-le')),
    ('utf8-bom', b'\xef\xbb\xbf' + utf8(UNI % 'UTF-8')),
    ('latin1', (LATIN % 'ISO-8859-1').encode('latin-1')),
    ('ascii', (LATIN % 'US-ASCII').encode('latin-1')),
    ('windows1252', (LATIN % 'windows-1252').encode('cp1252')),
    ('ebcdic', (LATIN % 'ebcdic-cp-us').encode('cp037')),
    ('ebcdic-1140', (LATIN % 'IBM01140').encode('cp1140')),
    ('ucs4-be', (UNI % 'ISO-10646-UCS-4').encode('utf-32-be')),
    ('ucs4-le', (UNI % 'UCS-4').encode('utf-32-le')),
]

INVALID = utf8("""<!DOCTYPE doc [
<!ELEMENT doc (a, b)>
<!ELEMENT a EMPTY>
<!ATTLIST a id ID #REQUIRED r IDREF #IMPLIED>
]>
<doc><b/><a id="x" r="missing"/><a id="x"/><undeclared/></doc>
""")

BROKEN = utf8('<doc><a></b><c att="1" att="2">&undefined;<![CDATA[ x ]]</doc>')
CUT = utf8('<!DOCTYPE doc [<!ELEMENT doc (#PCDATA)><!ENTITY e "<x>"> ]><doc>&e;</doc')

# Every entity expands ten of the one below: 10^9 'lol's if nothing stops it.
LAUGHS = utf8('<?xml version="1.0"?>\n<!DOCTYPE lolz [\n <!ENTITY lol "lol">\n'
              + ''.join(' <!ENTITY lol%d "%s">\n' % (n, ('&lol%s;' % (n - 1 if n > 1 else '')) * 10)
                        for n in range(1, 10))
              + ']>\n<lolz>&lol9;</lolz>\n')
# The same in attribute values, and through parameter entities.
LAUGHS_ATTR = LAUGHS.replace(b'<lolz>&lol9;</lolz>', b'<lolz a="&lol9;"/>')


def parse_seeds():
    documents = [
        ('internal-dtd', INTERNAL_DTD, None, None),
        ('external-dtd', EXTERNAL_DTD_DOC, EXTERNAL_DTD, EXTERNAL_ENTITY),
        ('parameter-entities', PARAMETER_ENTITIES, EXTERNAL_DTD, EXTERNAL_ENTITY),
        ('unparsed', UNPARSED, None, None),
        ('namespaces', NAMESPACES, None, None),
        ('xml11', XML11, None, None),
        ('invalid', INVALID, None, None),
        ('broken', BROKEN, None, None),
        ('cut', CUT, None, None),
    ] + [('enc-' + name, data, None, None) for name, data in ENCODED]
    for name, doc, dtd, entity in documents:
        body = doc
        if dtd is not None:
            body += b'\x1f\x1f' + dtd
            if entity is not None:
                body += b'\x1f\x1f' + entity
        for scanner, tag in ((WF, 'wf'), (DG, 'dg'), (IG, 'ig'), (SG, 'sg')):
            head = settings(scanner, validation=ALWAYS if scanner == DG else AUTO,
                            namespaces=scanner != DG, own=scanner == IG, go_on=name in ('broken', 'cut'))
            write('sax2_reader', '%s-%s' % (name, tag), head + body)
            write('sax_progressive', '%s-%s' % (name, tag), head + bytes([1 + 3 * scanner]) + body)
    # Other settings on the richest documents.
    variants = [
        ('never-noext', settings(IG, validation=NEVER, no_ext_dtd=True)),
        ('validity-fatal', settings(DG, validation=ALWAYS, validity_fatal=True, fail_unknown=True)),
        ('go-on-offsets', settings(IG, validation=ALWAYS, go_on=True, offsets=True)),
        ('security', settings(IG, security=True, limit=3)),
    ]
    for tag, head in variants:
        for name, doc, dtd in (('external-dtd', EXTERNAL_DTD_DOC, EXTERNAL_DTD), ('invalid', INVALID, None)):
            body = doc + (b'\x1f\x1f' + dtd if dtd else b'')
            write('sax2_reader', '%s-%s' % (name, tag), head + body)
            write('sax_progressive', '%s-%s' % (name, tag), head + b'\x00' + body)
    # Expansion limits: 2048 expansions, and none (the amplification guard
    # alone).
    for tag, head in (('security', settings(IG, security=True, limit=7)), ('amplification', settings(IG))):
        for name, doc in (('laughs', LAUGHS), ('laughs-attribute', LAUGHS_ATTR)):
            write('sax2_reader', '%s-%s' % (name, tag), head + doc)
            write('sax_progressive', '%s-%s' % (name, tag), head + b'\x00' + doc)


# The schema target reads a settings byte (bit 0 full checking, bit 1 the
# schema-only scanner, bit 2 the schema loaded first, bit 3 validation
# auto), the schema (served as s.xsd), the instance and a second schema
# document (t.xsd). The seeds are the schema case set of tests/data/schema,
# the documents it names renamed to those two.
def schema_seeds():
    import re
    folder = os.path.join('tests', 'data', 'schema')

    def read(name):
        with open(os.path.join(folder, name), 'rb') as f:
            return f.read()

    def renamed(text, first, second):
        for old, new in ((first, b's.xsd'), (second, b't.xsd')):
            if old:
                text = text.replace(old.encode(), new)
        return text

    count = 0
    for line in open(os.path.join(folder, 'cases.txt'), encoding='utf-8'):
        fields = line.split('#', 1)[0].split()
        if len(fields) < 3:
            continue
        schema, instance, options = fields[:3]
        doc = read(instance) if instance != '-' else b''
        if schema == '-':
            hint = re.search(rb'(?:schemaLocation="\S+ |noNamespaceSchemaLocation=")([^" ]+)"', doc)
            schema = hint.group(1).decode() if hint else '-'
        if schema == '-':
            continue
        text = read(schema)
        imported = re.search(rb'<xs:(?:import|include|redefine)[^>]*schemaLocation="([^"]+)"', text)
        second_name = imported.group(1).decode() if imported else None
        second = read(second_name) if second_name else b''
        flags = (1 if 'full' in options else 0) | (8 if 'auto' in options else 0)
        for scanner in (0, 2):
            for preload in (0, 4):
                body = b'\x1f\x1f'.join(renamed(part, schema, second_name) for part in (text, doc, second))
                write('schema', 'case-%03d-%d' % (count, scanner | preload), bytes([flags | scanner | preload]) + body)
        count += 1


if __name__ == '__main__':
    transcoder_seeds()
    uri_seeds()
    url_seeds()
    base64_seeds()
    xmlstring_seeds()
    collection_seeds()
    content_model_seeds()
    datatype_seeds()
    parse_seeds()
    schema_seeds()
