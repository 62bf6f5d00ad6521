#!/usr/bin/env python3
"""Checks that the README's code is the text of the files it comes from.

A fenced code block right after a line "<!-- file: PATH -->" must be the
whole of PATH; one right after "<!-- part of: PATH -->" must be a run of
whole lines of PATH. PATH is relative to the project root. The quick-start
files must each be shown whole.

    check-readme-code.py [ROOT]
"""
import pathlib
import re
import sys

REQUIRED = [
    "samples/CountElements.cpp",
    "samples/SetAttribute.cpp",
    "tests/install/quickstart/CMakeLists.txt",
]
MARKER = re.compile(r"^<!-- (file|part of): (\S+) -->$")


def blocks(readme):
    """(kind, path, line number, code) for each marked block."""
    lines = readme.split("\n")
    index = 0
    while index < len(lines):
        match = MARKER.match(lines[index])
        index += 1
        if not match:
            continue
        start = index
        if index >= len(lines) or not lines[index].startswith("```"):
            yield match.group(1), match.group(2), start, None
            continue
        index += 1
        code = []
        while index < len(lines) and lines[index] != "```":
            code.append(lines[index])
            index += 1
        index += 1
        yield match.group(1), match.group(2), start, "\n".join(code) + "\n"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    readme = (root / "README.md").read_text(encoding="utf-8")
    failures = []
    whole = set()
    for kind, path, line, code in blocks(readme):
        where = f"README.md:{line}"
        if code is None:
            failures.append(f"{where}: no fenced block after the marker for {path}")
            continue
        source = root / path
        if not source.is_file():
            failures.append(f"{where}: {path} does not exist")
            continue
        text = source.read_text(encoding="utf-8")
        if kind == "file":
            whole.add(path)
            if code != text:
                failures.append(f"{where}: the block differs from {path}")
        elif ("\n" + code) not in ("\n" + text):
            failures.append(f"{where}: the block is not a run of whole lines of {path}")
    for path in REQUIRED:
        if path not in whole:
            failures.append(f"README.md: {path} is not shown whole")
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print("the README's code is the files' text")
    return 0


if __name__ == "__main__":
    sys.exit(main())
