#!/usr/bin/env python3
"""Writes src/tolvar/util/XMLCharTables.cpp: the XML 1.0 and XML 1.1
character-class tables, one flag byte per UTF-16 unit.

The XML 1.0 letter, digit, combining and extender classes are those of
Appendix B of the XML 1.0 recommendation; the XML 1.1 name ranges are the
productions NameStartChar and NameChar of the XML 1.1 recommendation, cut to
the 16-bit range (the code that needs them takes the characters beyond as
surrogate pairs). NEL and U+2028 are legal characters of XML 1.1 but not
white space: the reader turns them into line feeds where they are line ends.
Every flag count is checked before the file is written; check_char_tables.py
checks the written file against the productions unit by unit.

Usage: tools/gen_char_tables.py [output-file]
"""

import os
import sys

from xml10_char_classes import BASE_CHAR, COMBINING_CHAR, DIGIT, EXTENDER, IDEOGRAPHIC, parse

# Flag bits, as XMLChar1_0 and XMLChar1_1 name them.
LETTER = 0x01
NAME_START = 0x02
NAME = 0x04
PLAIN_CONTENT = 0x08
TAG_DELIMITER = 0x10
CONTROL = 0x20
LEGAL = 0x40
SPACE = 0x80

# The XML 1.1 name ranges.
NAME_START_1_1 = parse("""
    003A 0041-005A 005F 0061-007A 00C0-00D6 00D8-00F6 00F8-02FF 0370-037D
    037F-1FFF 200C-200D 2070-218F 2C00-2FEF 3001-D7FF F900-FDCF FDF0-FFFD
""")
NAME_EXTRA_1_1 = parse("002D 002E 0030-0039 00B7 0300-036F 203F-2040")

LEGAL_1_0 = parse("0009 000A 000D 0020-D7FF E000-FFFD")
LEGAL_1_1 = parse("0009 000A 000D 0020-007E 0085 00A0-D7FF E000-FFFD")
CONTROL_1_1 = parse("0001-001F 007F-009F")

TAG_DELIMITERS_1_0 = [0x00, 0x09, 0x0A, 0x0D, 0x20, 0x22, 0x27, 0x2F, 0x3C, 0x3E]
SPACES_1_0 = [0x09, 0x0A, 0x0D, 0x20]
NOT_PLAIN_CONTENT = [0x3C, 0x26, 0x5D, 0x0D, 0x0A]

# Units carrying each flag, and the ranges the 1.0 letters and the name
# characters that cannot start a name form.
EXPECTED_COUNTS_1_0 = {LETTER: 34514, NAME_START: 34516, NAME: 35122, PLAIN_CONTENT: 63452,
                       TAG_DELIMITER: 10, CONTROL: 0, LEGAL: 63457, SPACE: 4}
EXPECTED_COUNTS_1_1 = {LETTER: 34514, NAME_START: 54002, NAME: 54129, PLAIN_CONTENT: 63420,
                       TAG_DELIMITER: 10, CONTROL: 64, LEGAL: 63425, SPACE: 4}
EXPECTED_LETTER_RANGES_1_0 = 204
EXPECTED_NAME_ONLY_RANGES_1_0 = 110


def units(ranges):
    for lo, hi in ranges:
        yield from range(lo, hi + 1)


def mark(table, flag, unit_list):
    for u in unit_list:
        table[u] |= flag


def finish_content(table, not_plain):
    for u in range(0x10000):
        if table[u] & LEGAL and u not in not_plain:
            table[u] |= PLAIN_CONTENT


def table_1_0():
    t = [0] * 0x10000
    letters = list(units(BASE_CHAR + IDEOGRAPHIC))
    mark(t, LETTER | NAME_START | NAME, letters)
    mark(t, NAME_START | NAME, [ord("_"), ord(":")])
    mark(t, NAME, units(DIGIT + COMBINING_CHAR + EXTENDER))
    mark(t, NAME, [ord("."), ord("-")])
    mark(t, LEGAL, units(LEGAL_1_0))
    mark(t, TAG_DELIMITER, TAG_DELIMITERS_1_0)
    mark(t, SPACE, SPACES_1_0)
    finish_content(t, NOT_PLAIN_CONTENT)
    return t


def table_1_1(letters_from):
    t = [0] * 0x10000
    mark(t, LETTER, [u for u in range(0x10000) if letters_from[u] & LETTER])
    mark(t, NAME_START | NAME, units(NAME_START_1_1))
    mark(t, NAME, units(NAME_EXTRA_1_1))
    mark(t, LEGAL, units(LEGAL_1_1))
    mark(t, CONTROL, units(CONTROL_1_1))
    mark(t, TAG_DELIMITER, TAG_DELIMITERS_1_0)
    mark(t, SPACE, SPACES_1_0)
    finish_content(t, NOT_PLAIN_CONTENT)
    return t


def count_ranges(pred):
    n, inside = 0, False
    for u in range(0x10000):
        now = pred(u)
        if now and not inside:
            n += 1
        inside = now
    return n


def check(name, table, expected):
    for flag, want in expected.items():
        got = sum(1 for b in table if b & flag)
        if got != want:
            sys.exit(f"{name}: flag 0x{flag:02X} is on {got} units, expected {want}")
    for u in list(range(0xD800, 0xE000)) + [0xFFFE, 0xFFFF]:
        if table[u]:
            sys.exit(f"{name}: U+{u:04X} must carry no flag")
    if table[0] != TAG_DELIMITER:
        sys.exit(f"{name}: U+0000 must carry only the tag-delimiter flag")


def render(ctype, name, table):
    lines = [f"{ctype} {name}[0x10000] = {{"]
    for row in range(0, 0x10000, 16):
        if row % 0x100 == 0:
            lines.append(f"    // U+{row:04X}")
        lines.append("    " + ", ".join(f"0x{b:02X}" for b in table[row:row + 16]) + ",")
    lines.append("};")
    return "\n".join(lines)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "src/tolvar/util/XMLCharTables.cpp")

    t10 = table_1_0()
    t11 = table_1_1(t10)
    check("XML 1.0", t10, EXPECTED_COUNTS_1_0)
    check("XML 1.1", t11, EXPECTED_COUNTS_1_1)

    letter_ranges = count_ranges(lambda u: t10[u] & LETTER)
    name_only_ranges = count_ranges(lambda u: (t10[u] & NAME) and not (t10[u] & NAME_START))
    if letter_ranges != EXPECTED_LETTER_RANGES_1_0:
        sys.exit(f"XML 1.0 letters form {letter_ranges} ranges, expected {EXPECTED_LETTER_RANGES_1_0}")
    if name_only_ranges != EXPECTED_NAME_ONLY_RANGES_1_0:
        sys.exit(f"XML 1.0 name-only characters form {name_only_ranges} ranges, "
                 f"expected {EXPECTED_NAME_ONLY_RANGES_1_0}")

    text = "\n".join([
        "// Generated by tools/gen_char_tables.py; do not edit.",
        "#include <tolvar/util/XMLChar1_0.hpp>",
        "#include <tolvar/util/XMLChar1_1.hpp>",
        "",
        "namespace tolvar {",
        "",
        render("XMLByte", "XMLChar1_0::fgCharCharsTable1_0", t10),
        "",
        render("const XMLByte", "XMLChar1_1::fgCharCharsTable1_1", t11),
        "",
        "} // namespace tolvar",
        "",
    ])
    with open(out_path, "w", encoding="ascii") as f:
        f.write(text)


if __name__ == "__main__":
    main()
