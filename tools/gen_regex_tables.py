#!/usr/bin/env python3
"""Writes the data of the regular-expression character classes:
src/tolvar/util/regx/RegxTables.hpp and RegxTables.cpp.

- The general category of every UTF-16 unit (one byte, 0-29, numbered as the
  Unicode category keywords of the registry). A unit assigned in Unicode 3.0
  or earlier (DerivedAge.txt) takes its category from Python's Unicode 3.2
  database; every other unit is Cn. Ten controls are then given separator
  categories, as the registry's classes have always had them.
- The 93 Unicode blocks of the block escapes, names and ranges.
- The XML 1.0 character classes (tools/xml10_char_classes.py) as lists of
  range bounds up to a 0, then single characters up to a second 0.

Every count and membership the classes depend on is checked before the files
are written, and the table's SHA-256 goes into the generated source.

Usage: tools/gen_regex_tables.py [source-root] [DerivedAge.txt]
"""

import hashlib
import os
import sys
import unicodedata

import xml10_char_classes as xml10

SCRIPT = "tools/gen_regex_tables.py"
DERIVED_AGE = "/usr/share/unicode/DerivedAge.txt"

# Category numbers are the positions in this list.
CATEGORIES = ("Cn Lu Ll Lt Lm Lo Mn Me Mc Nd Nl No Zs Zl Zp Cc Cf Co Cs "
              "Pd Ps Pe Pc Po Sm Sc Sk So Pi Pf").split()

# Controls that the classes count as separators.
DEVIATIONS = {
    0x0009: "Zs", 0x000B: "Zs", 0x001F: "Zs",
    0x000C: "Zl",
    0x000A: "Zp", 0x000D: "Zp", 0x001C: "Zp", 0x001D: "Zp", 0x001E: "Zp", 0x0085: "Zp",
}

EXPECTED_UNITS = {"Cn": 7829, "Lu": 686, "Ll": 804, "Lo": 43878, "Nd": 198}
EXPECTED_SHA256 = "1b965d7a50b4dc7760d54aee8af6eeb25038c53b443492f000447d4399cebdb1"

# The block escapes of the XML Schema datatypes (2001), Unicode 3.1 ranges.
BLOCKS = """
IsBasicLatin 0000-007F
IsLatin-1Supplement 0080-00FF
IsLatinExtended-A 0100-017F
IsLatinExtended-B 0180-024F
IsIPAExtensions 0250-02AF
IsSpacingModifierLetters 02B0-02FF
IsCombiningDiacriticalMarks 0300-036F
IsGreek 0370-03FF
IsCyrillic 0400-04FF
IsArmenian 0530-058F
IsHebrew 0590-05FF
IsArabic 0600-06FF
IsSyriac 0700-074F
IsThaana 0780-07BF
IsDevanagari 0900-097F
IsBengali 0980-09FF
IsGurmukhi 0A00-0A7F
IsGujarati 0A80-0AFF
IsOriya 0B00-0B7F
IsTamil 0B80-0BFF
IsTelugu 0C00-0C7F
IsKannada 0C80-0CFF
IsMalayalam 0D00-0D7F
IsSinhala 0D80-0DFF
IsThai 0E00-0E7F
IsLao 0E80-0EFF
IsTibetan 0F00-0FFF
IsMyanmar 1000-109F
IsGeorgian 10A0-10FF
IsHangulJamo 1100-11FF
IsEthiopic 1200-137F
IsCherokee 13A0-13FF
IsUnifiedCanadianAboriginalSyllabics 1400-167F
IsOgham 1680-169F
IsRunic 16A0-16FF
IsKhmer 1780-17FF
IsMongolian 1800-18AF
IsLatinExtendedAdditional 1E00-1EFF
IsGreekExtended 1F00-1FFF
IsGeneralPunctuation 2000-206F
IsSuperscriptsandSubscripts 2070-209F
IsCurrencySymbols 20A0-20CF
IsCombiningMarksforSymbols 20D0-20FF
IsLetterlikeSymbols 2100-214F
IsNumberForms 2150-218F
IsArrows 2190-21FF
IsMathematicalOperators 2200-22FF
IsMiscellaneousTechnical 2300-23FF
IsControlPictures 2400-243F
IsOpticalCharacterRecognition 2440-245F
IsEnclosedAlphanumerics 2460-24FF
IsBoxDrawing 2500-257F
IsBlockElements 2580-259F
IsGeometricShapes 25A0-25FF
IsMiscellaneousSymbols 2600-26FF
IsDingbats 2700-27BF
IsBraillePatterns 2800-28FF
IsCJKRadicalsSupplement 2E80-2EFF
IsKangxiRadicals 2F00-2FDF
IsIdeographicDescriptionCharacters 2FF0-2FFF
IsCJKSymbolsandPunctuation 3000-303F
IsHiragana 3040-309F
IsKatakana 30A0-30FF
IsBopomofo 3100-312F
IsHangulCompatibilityJamo 3130-318F
IsKanbun 3190-319F
IsBopomofoExtended 31A0-31BF
IsEnclosedCJKLettersandMonths 3200-32FF
IsCJKCompatibility 3300-33FF
IsCJKUnifiedIdeographsExtensionA 3400-4DB5
IsCJKUnifiedIdeographs 4E00-9FFF
IsYiSyllables A000-A48F
IsYiRadicals A490-A4CF
IsHangulSyllables AC00-D7A3
IsPrivateUse E000-F8FF
IsCJKCompatibilityIdeographs F900-FAFF
IsAlphabeticPresentationForms FB00-FB4F
IsArabicPresentationForms-A FB50-FDFF
IsCombiningHalfMarks FE20-FE2F
IsCJKCompatibilityForms FE30-FE4F
IsSmallFormVariants FE50-FE6F
IsArabicPresentationForms-B FE70-FEFE
IsSpecials FEFF-FEFF
IsHalfwidthandFullwidthForms FF00-FFEF
IsOldItalic 10300-1032F
IsGothic 10330-1034F
IsDeseret 10400-1044F
IsByzantineMusicalSymbols 1D000-1D0FF
IsMusicalSymbols 1D100-1D1FF
IsMathematicalAlphanumericSymbols 1D400-1D7FF
IsCJKUnifiedIdeographsExtensionB 20000-2A6D6
IsCJKCompatibilityIdeographsSupplement 2F800-2FA1F
IsTags E0000-E007F
"""
BLOCK_COUNT = 93
BLOCK_NAME_UNITS = 93

# (name, text, ranges, singles) of each XML list.
XML_LISTS = [
    ("gXMLBaseChars", xml10.BASE_CHAR_TEXT, 150, 52),
    ("gXMLIdeographicChars", xml10.IDEOGRAPHIC_TEXT, 2, 1),
    ("gXMLCombiningChars", xml10.COMBINING_CHAR_TEXT, 66, 29),
    ("gXMLDigitChars", xml10.DIGIT_TEXT, 15, 0),
    ("gXMLExtenderChars", xml10.EXTENDER_TEXT, 3, 8),
    ("gXMLWhitespaceChars", xml10.SPACE_TEXT, 0, 4),
]


def fail(text):
    sys.exit("gen_regex_tables: " + text)


def read_ages(path):
    """Age (major, minor) of every BMP unit DerivedAge.txt lists."""
    ages = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            points, age = (part.strip() for part in line.split(";"))
            lo, _, hi = points.partition("..")
            lo, hi = int(lo, 16), int(hi or lo, 16)
            major, minor = (int(x) for x in age.split(".")[:2])
            for u in range(lo, min(hi, 0xFFFF) + 1):
                ages[u] = (major, minor)
    return ages


def category_table(ages):
    ucd = unicodedata.ucd_3_2_0
    if ucd.unidata_version != "3.2.0":
        fail("Python's unicodedata.ucd_3_2_0 reports version " + ucd.unidata_version)
    table = bytearray(0x10000)
    for u in range(0x10000):
        age = ages.get(u)
        name = ucd.category(chr(u)) if age is not None and age <= (3, 0) else "Cn"
        table[u] = CATEGORIES.index(name)
    for u, name in DEVIATIONS.items():
        if CATEGORIES[table[u]] != "Cc":
            fail(f"U+{u:04X} is {CATEGORIES[table[u]]} before the deviations, expected Cc")
        table[u] = CATEGORIES.index(name)
    return table


def check_categories(table):
    def cat(u):
        return CATEGORIES[table[u]]

    for u, name in DEVIATIONS.items():
        if cat(u) != name:
            fail(f"U+{u:04X} is {cat(u)}, expected {name}")
    for first, last, name in ((0xD800, 0xDFFF, "Cs"), (0xE000, 0xF8FF, "Co"), (0xFFFE, 0xFFFF, "Cn")):
        for u in range(first, last + 1):
            if cat(u) != name:
                fail(f"U+{u:04X} is {cat(u)}, expected {name}")
    controls = [u for u in list(range(0x20)) + list(range(0x7F, 0xA0)) if u not in DEVIATIONS]
    for u in controls:
        if cat(u) != "Cc":
            fail(f"control U+{u:04X} is {cat(u)}, expected Cc")
    for name, want in EXPECTED_UNITS.items():
        got = sum(1 for b in table if CATEGORIES[b] == name)
        if got != want:
            fail(f"{name} holds {got} units, expected {want}")
    for u, name in ((0x0660, "Nd"), (0x03F4, "Cn"), (0x3000, "Zs"), (0x0041, "Lu"), (0x0061, "Ll"), (0xFF10, "Nd")):
        if cat(u) != name:
            fail(f"U+{u:04X} is {cat(u)}, expected {name}")
    digest = hashlib.sha256(bytes(table)).hexdigest()
    if digest != EXPECTED_SHA256:
        fail(f"the category table's SHA-256 is {digest}, expected {EXPECTED_SHA256}")
    return digest


def blocks():
    rows = []
    for line in BLOCKS.split("\n"):
        if not line.strip():
            continue
        name, span = line.split()
        lo, hi = (int(x, 16) for x in span.split("-"))
        if lo > hi or hi > 0x10FFFF:
            fail(f"block {name} has the bad range {span}")
        rows.append((name, lo, hi))
    if len(rows) != BLOCK_COUNT:
        fail(f"{len(rows)} blocks, expected {BLOCK_COUNT}")
    names = [r[0] for r in rows]
    if len(set(names)) != BLOCK_COUNT:
        fail("two blocks share a name")
    if max(len(n) for n in names) >= BLOCK_NAME_UNITS:
        fail("a block name does not fit its row")
    for (_, _, hi), (name, lo, _) in zip(rows, rows[1:]):
        if lo <= hi:
            fail(f"block {name} overlaps the one before it")
    by_name = {n: (lo, hi) for n, lo, hi in rows}
    for name, span in (("IsBasicLatin", (0, 0x7F)), ("IsSpecials", (0xFEFF, 0xFEFF)),
                       ("IsPrivateUse", (0xE000, 0xF8FF)), ("IsCJKUnifiedIdeographs", (0x4E00, 0x9FFF)),
                       ("IsGreek", (0x370, 0x3FF)), ("IsTags", (0xE0000, 0xE007F))):
        if by_name.get(name) != span:
            fail(f"block {name} is {by_name.get(name)}, expected {span}")
    return rows


def xml_lists():
    out = []
    for name, text, want_ranges, want_singles in XML_LISTS:
        ranges, singles = xml10.split(text)
        if (len(ranges), len(singles)) != (want_ranges, want_singles):
            fail(f"{name}: {len(ranges)} ranges and {len(singles)} singles, "
                 f"expected {want_ranges} and {want_singles}")
        units = [b for r in ranges for b in r] + [0] + singles + [0]
        if 0 in [b for r in ranges for b in r] + singles:
            fail(f"{name} holds U+0000, which ends a list")
        out.append((name, ranges, singles, units))
    return out


def check_xml_classes(lists):
    def members(*names):
        got = set()
        for name, ranges, singles, _ in lists:
            if name in names:
                for lo, hi in ranges:
                    got.update(range(lo, hi + 1))
                got.update(singles)
        return got

    space = members("gXMLWhitespaceChars")
    letters = members("gXMLBaseChars", "gXMLIdeographicChars")
    digits = members("gXMLDigitChars")
    name_chars = letters | digits | members("gXMLCombiningChars", "gXMLExtenderChars") | set(map(ord, "-:._"))
    initial = letters | set(map(ord, ":_"))
    word = letters | digits
    if space != {0x20, 0x09, 0x0D, 0x0A}:
        fail("the white-space list is not SPACE, TAB, CR, LF")
    for ch in ".-:_\u00B7\u0300":
        if ord(ch) not in name_chars:
            fail(f"U+{ord(ch):04X} is not a name character")
    for ch, inside in ((":", True), ("_", True), ("-", False), ("0", False)):
        if (ord(ch) in initial) != inside:
            fail(f"'{ch}' as an initial name character: {not inside}")
    if ord("0") not in word or ord("_") in word:
        fail("the XML word class must hold '0' and not '_'")


def unit_rows(values, per_row, fmt):
    return ["    " + ", ".join(fmt % v for v in values[i:i + per_row]) + ","
            for i in range(0, len(values), per_row)]


def render_header(lists):
    lines = [
        f"// Generated by {SCRIPT}; do not edit.",
        "// The general category of every UTF-16 unit, the Unicode blocks of the",
        "// block escapes, and the XML 1.0 character classes of the regular",
        "// expressions.",
        "#ifndef TOLVAR_UTIL_REGX_REGXTABLES_HPP",
        "#define TOLVAR_UTIL_REGX_REGXTABLES_HPP",
        "",
        "#include <tolvar/util/TolvarDefs.hpp>",
        "",
        "namespace tolvar {",
        "",
        "// Category number (0-29, the order of the category keywords, Cn first) of",
        "// every UTF-16 unit, and the table's SHA-256 in lower-case hex digits.",
        "extern const XMLByte gUniCharTypeTable[0x10000];",
        "extern const char gUniCharTypeTableSHA256[];",
        "",
        "// The blocks: zero-padded names, and one (first, last) pair per name.",
        f"constexpr unsigned int gBlockCount = {BLOCK_COUNT};",
        f"constexpr unsigned int gBlockNameUnits = {BLOCK_NAME_UNITS};",
        "extern const XMLCh gBlockNames[gBlockCount][gBlockNameUnits];",
        "extern const int gBlockRanges[gBlockCount * 2];",
        "",
        "// XML 1.0 classes: range bounds in pairs up to a 0, then single characters",
        "// up to a second 0.",
    ]
    for name, ranges, singles, units in lists:
        lines.append(f"extern const XMLCh {name}[{len(units)}];")
    lines += ["", "} // namespace tolvar", "", "#endif", ""]
    return "\n".join(lines)


def render_source(table, digest, rows, lists):
    lines = [
        f"// Generated by {SCRIPT}; do not edit.",
        "#include <tolvar/util/regx/RegxTables.hpp>",
        "",
        "namespace tolvar {",
        "",
        "const XMLByte gUniCharTypeTable[0x10000] = {",
    ]
    for row in range(0, 0x10000, 16):
        if row % 0x100 == 0:
            lines.append(f"    // U+{row:04X}")
        lines.append("    " + ", ".join(f"{b:2d}" for b in table[row:row + 16]) + ",")
    lines += ["};", "", f'const char gUniCharTypeTableSHA256[] = "{digest}";', ""]

    lines.append("const XMLCh gBlockNames[gBlockCount][gBlockNameUnits] = {")
    for name, _, _ in rows:
        lines.append("    { " + ", ".join(f"'{c}'" for c in name) + ", 0 },")
    lines += ["};", "", "const int gBlockRanges[gBlockCount * 2] = {"]
    for name, lo, hi in rows:
        lines.append(f"    0x{lo:04X}, 0x{hi:04X}, // {name}")
    lines += ["};", ""]

    for name, ranges, singles, units in lists:
        lines.append(f"const XMLCh {name}[{len(units)}] = {{")
        bounds = [b for r in ranges for b in r]
        if bounds:
            lines += unit_rows(bounds, 8, "0x%04X")
        lines.append("    0,")
        if singles:
            lines += unit_rows(singles, 8, "0x%04X")
        lines += ["    0,", "};", ""]

    lines += ["} // namespace tolvar", ""]
    return "\n".join(lines)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    age_path = sys.argv[2] if len(sys.argv) > 2 else DERIVED_AGE

    table = category_table(read_ages(age_path))
    digest = check_categories(table)
    rows = blocks()
    lists = xml_lists()
    check_xml_classes(lists)

    out_dir = os.path.join(root, "src", "tolvar", "util", "regx")
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "RegxTables.hpp"), "w", encoding="ascii") as f:
        f.write(render_header(lists))
    with open(os.path.join(out_dir, "RegxTables.cpp"), "w", encoding="ascii") as f:
        f.write(render_source(table, digest, rows, lists))


if __name__ == "__main__":
    main()
