#!/usr/bin/env bash
# Compares tolvar-parse with libxml2, expat and pugixml on the corpus of
# gen_corpus.py, as whole processes, paired and interleaved, and prints the
# table of medians (peer time / our time: above 1 we are faster).
#
#   bench/compare.sh [--corpus DIR] [--mb N] [--runs N] [--only KEY,...]
#
# --corpus  a folder holding orders.xml and orders-dtd.xml (default: made
#           by gen_corpus.py, --mb megabytes, into build/compare/corpus)
# --runs    rounds a row, at least 7 (default 9; process start: 5 times as
#           many)
# --only    rows by key: sax-libxml2 sax-expat dom-libxml2 dom-pugixml
#           valid-sax valid-dom valid-dom-ext small-libxml2
#           small-libxml2-file start-libxml2 start-expat
#
# Builds the library and tolvar-parse (Release) into build/compare and the
# drivers of bench/peers against them; a peer whose development package
# (libxml2-dev, libexpat1-dev, libpugixml-dev) is missing is left out.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

corpus=""
mb=20
runs=9
only=""
while [ $# -gt 0 ]; do
    case "$1" in
    --corpus) corpus=$2; shift 2 ;;
    --mb) mb=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    *) echo "usage: bench/compare.sh [--corpus DIR] [--mb N] [--runs N] [--only KEY,...]" >&2; exit 64 ;;
    esac
done

build=build/compare
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVAR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target tolvar-parse -- -j8 >/dev/null
cmake -S bench/peers -B "$build/peers" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTOLVAR_SOURCE_DIR="$root" -DTOLVAR_LIBRARY="$root/$build/lib/libtolvar-c.so" >/dev/null
cmake --build "$build/peers" -- -j8 >/dev/null

if [ -z "$corpus" ]; then
    gen=${TOLVAR_GEN_CORPUS:-}
    for candidate in ../shared/bench/gen_corpus.py ../../shared/bench/gen_corpus.py; do
        [ -n "$gen" ] || [ ! -f "$candidate" ] || gen=$candidate
    done
    if [ -z "$gen" ]; then
        echo "no corpus: give --corpus DIR or TOLVAR_GEN_CORPUS=path/to/gen_corpus.py" >&2
        exit 2
    fi
    corpus=$build/corpus
    [ -f "$corpus/orders.xml" ] && [ "$(cat "$corpus/.mb" 2>/dev/null)" = "$mb" ] \
        || { python3 "$gen" "$corpus" --mb "$mb" && echo "$mb" >"$corpus/.mb"; }
fi

exec python3 bench/compare.py --parse "$build/samples/tolvar-parse" --drivers "$build/peers" \
    --corpus "$corpus" --work "$build/work" --runs "$runs" --only "$only"
