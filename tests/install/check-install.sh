#!/usr/bin/env bash
# Installs the built library into a scratch prefix, then builds and runs
# applications against it as a user would: a consumer at C++14 (raised to
# C++17 by the package), and the README's two quick-start programs, once
# through the CMake package and once through pkg-config. Also checks the
# package's metadata: one include directory, the licence.
set -euo pipefail
build_dir=$1
source_dir=$(cd "$(dirname "$0")" && pwd)
samples=$source_dir/../../samples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install check failed: $1"; exit 1; }

prefix=$work/prefix
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
lib=$prefix/lib
export LD_LIBRARY_PATH=$lib

targets=$(find "$prefix" -name TolvarCTargets.cmake | head -n 1)
includes=$(sed -n 's/.*INTERFACE_INCLUDE_DIRECTORIES "\(.*\)"/\1/p' "$targets")
[ "$includes" = '${_IMPORT_PREFIX}/include' ] || fail "include directories '$includes'"
grep -q 'INTERFACE_COMPILE_FEATURES "cxx_std_17"' "$targets" || fail "no cxx_std_17 usage requirement"
grep -q 'SPDX_LICENSE "MIT"' "$targets" || fail "no licence on the exported target"
pc=$(find "$prefix" -name tolvar-c.pc | head -n 1)
grep -qx 'License: MIT' "$pc" || fail "no licence in the pkg-config file"

cmake -S "$source_dir/consumer" -B "$work/consumer" -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_RPATH="$lib" >/dev/null
cmake --build "$work/consumer" >/dev/null
# The compiler's own default may already be C++17; C++14 must be gone.
if grep -Eq -- '-std=(gnu|c)\+\+14' "$work/consumer/compile_commands.json"; then
    fail "the consumer was not raised to C++17"
fi
out=$("$work/consumer/consumer")
[ "$out" = "TOLVAR-XMLCH" ] || fail "unexpected output: $out"

# The quick start, as the README builds it.
mkdir "$work/quickstart"
cp "$source_dir/quickstart/CMakeLists.txt" "$samples/CountElements.cpp" "$samples/SetAttribute.cpp" "$work/quickstart/"
cmake -S "$work/quickstart" -B "$work/quickstart/build" -G Ninja \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_RPATH="$lib" >/dev/null
cmake --build "$work/quickstart/build" >/dev/null
bins=("$work/quickstart/build")
if command -v pkg-config >/dev/null; then
    mkdir "$work/pc"
    flags=$(PKG_CONFIG_PATH=$(dirname "$pc") pkg-config --cflags --libs tolvar-c)
    # shellcheck disable=SC2086
    c++ -std=c++17 "$samples/CountElements.cpp" $flags -o "$work/pc/count-elements"
    # shellcheck disable=SC2086
    c++ -std=c++17 "$samples/SetAttribute.cpp" $flags -o "$work/pc/set-attribute"
    # shellcheck disable=SC2086
    c++ -std=c++17 "$source_dir/consumer/main.cpp" $flags -o "$work/pc/consumer"
    [ "$("$work/pc/consumer")" = "TOLVAR-XMLCH" ] || fail "the pkg-config consumer"
    bins+=("$work/pc")
fi
for bin in "${bins[@]}"; do
    out=$("$bin/count-elements" "$samples/data/orders.xml") || fail "count-elements failed on orders.xml"
    [ "$out" = "$samples/data/orders.xml: 7 elements, 0 errors" ] || fail "count-elements printed '$out'"
    status=0
    out=$("$bin/count-elements" "$samples/data/orders-invalid.xml") || status=$?
    [ "$status" -eq 1 ] || fail "count-elements exited $status on the invalid order book"
    echo "$out" | grep -q '^error at line 8, column 12: Unknown element .gift.$' || fail "count-elements printed '$out'"
    rm -f "$work/out.xml"
    "$bin/set-attribute" "$samples/data/orders.xml" order state closed "$work/out.xml" >/dev/null \
        || fail "set-attribute failed"
    [ "$(grep -o 'state="closed"' "$work/out.xml" | wc -l)" -eq 2 ] || fail "set-attribute wrote $(cat "$work/out.xml")"
done
echo "install check passed"
