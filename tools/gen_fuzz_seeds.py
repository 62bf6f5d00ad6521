#!/usr/bin/env python3
"""Writes the seed corpora of the utility fuzz targets into fuzz/corpus/NAME/.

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


if __name__ == '__main__':
    transcoder_seeds()
    uri_seeds()
    url_seeds()
    base64_seeds()
    xmlstring_seeds()
    collection_seeds()
    content_model_seeds()
    datatype_seeds()
