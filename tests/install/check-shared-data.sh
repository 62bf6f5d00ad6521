#!/usr/bin/env bash
# The library binds its references to its own symbols at link time, all but
# the writable data that src/tolvar-c.dynamic-list names. Checks that the
# list names every writable object the installed library exports, and that
# a program built without -pie (which holds copies of that data) and the
# library see the same objects.
set -euo pipefail
build_dir=$1
source_dir=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
lib=$(find "$work/prefix" -name 'libtolvar-c.so' | head -n 1)

listed=$(grep -o '"tolvar::[^"]*"' "$source_dir/../../src/tolvar-c.dynamic-list" | tr -d '"' | sort)
# The objects the library exports from its writable sections, weak ones
# (inline and template statics) among them.
writable=$(readelf -SW "$lib" | sed -n 's/^ *\[ *\([0-9]*\)\] \(\.data\|\.bss\|\.tdata\|\.tbss\) .*/\1/p' | tr '\n' ' ')
exported=$(readelf -W --dyn-syms "$lib" \
    | awk -v sections="$writable" 'BEGIN { n = split(sections, s, " "); for (i = 1; i <= n; i++) w[s[i]] = 1 }
        $4 == "OBJECT" && ($7 in w) { print $8 }' \
    | sed 's/@.*//' | c++filt | grep '^tolvar::' | sort)
missing=$(comm -13 <(echo "$listed") <(echo "$exported"))
if [ -n "$missing" ]; then
    echo "writable data missing from src/tolvar-c.dynamic-list:"
    echo "$missing"
    exit 1
fi

cmake -S "$source_dir/shared-data" -B "$work/build" -G Ninja \
    -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_BUILD_RPATH="$(dirname "$lib")" >/dev/null
cmake --build "$work/build" >/dev/null
out=$("$work/build/shared-data" || true)
[ "$out" = "shared data ok" ] || { echo "unexpected output: $out"; exit 1; }
echo "shared data check passed"
