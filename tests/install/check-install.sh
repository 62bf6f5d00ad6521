#!/usr/bin/env bash
# Installs the built library into a scratch prefix, then builds and runs an
# application against it, once through the CMake package and once through
# pkg-config.
set -euo pipefail
build_dir=$1
source_dir=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
cmake -S "$source_dir/consumer" -B "$work/consumer" -G Ninja \
    -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_BUILD_RPATH="$work/prefix/lib" >/dev/null
cmake --build "$work/consumer" >/dev/null
out=$(LD_LIBRARY_PATH="$work/prefix/lib" "$work/consumer/consumer")
[ "$out" = "TOLVAR-XMLCH" ] || { echo "unexpected output: $out"; exit 1; }

if command -v pkg-config >/dev/null; then
    pcdir=$(dirname "$(find "$work/prefix" -name tolvar-c.pc | head -n 1)")
    flags=$(PKG_CONFIG_PATH="$pcdir" pkg-config --cflags --libs tolvar-c)
    # shellcheck disable=SC2086
    c++ -std=c++17 "$source_dir/consumer/main.cpp" $flags -o "$work/pc-consumer"
    out=$(LD_LIBRARY_PATH="$work/prefix/lib" "$work/pc-consumer")
    [ "$out" = "TOLVAR-XMLCH" ] || { echo "unexpected output: $out"; exit 1; }
fi
echo "install check passed"
