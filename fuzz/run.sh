#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build, each for a while on a scratch copy
# of its seed corpus, at most JOBS at once. Any finding (a crash, a failed
# property, a sanitizer report, a leak, an input slower than 10 s) fails
# the run; the input that caused it is left in RUNS/NAME/findings/.
#
#   fuzz/run.sh [-b BUILD] [-t SECONDS] [-j JOBS] [-o RUNS] [NAME...]
#
# BUILD defaults to build/fuzz, SECONDS to 30, JOBS to 6, RUNS to
# BUILD/fuzz-runs; without names every built target runs. A target's
# dictionary is fuzz/NAME.dict, or the file its source names in a
# "fuzz-dictionary: FILE" comment. Give -keep to merge what a run learnt
# back into fuzz/corpus/NAME (only inputs that add coverage are kept).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/fuzz
seconds=30
jobs=6
runs=""
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
        -b) build="$2"; shift 2 ;;
        -t) seconds="$2"; shift 2 ;;
        -j) jobs="$2"; shift 2 ;;
        -o) runs="$2"; shift 2 ;;
        -keep) keep=1; shift ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) break ;;
    esac
done
runs="${runs:-$build/fuzz-runs}"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for binary in "$build"/fuzz/tolvar-fuzz-*; do
        [ -x "$binary" ] && targets+=("${binary##*/tolvar-fuzz-}")
    done
fi
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets in $build/fuzz: configure and build the fuzz preset first" >&2
    exit 2
fi

dictionary_of() {
    local name="$1" named
    if [ -f "fuzz/$name.dict" ]; then
        echo "fuzz/$name.dict"
        return
    fi
    named=$(sed -n 's/.*fuzz-dictionary: *\([^ ]*\).*/\1/p' "fuzz/$name.cpp" | head -n 1)
    if [ -n "$named" ]; then
        echo "fuzz/$named"
    fi
}

run_one() {
    local name="$1" work="$runs/$1" dict args=()
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/findings"
    dict=$(dictionary_of "$name")
    if [ -n "$dict" ]; then
        args+=("-dict=$dict")
    fi
    mkdir -p "fuzz/corpus/$name"
    "$build/fuzz/tolvar-fuzz-$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$work/findings/" "${args[@]}" "$work/corpus" "fuzz/corpus/$name" >"$work/log" 2>&1
}

status=0
pids=()
names=()
for name in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    run_one "$name" &
    pids+=($!)
    names+=("$name")
done

for i in "${!pids[@]}"; do
    name="${names[$i]}"
    log="$runs/$name/log"
    if wait "${pids[$i]}"; then
        verdict=ok
    else
        verdict=FINDING
        status=1
    fi
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
    findings=$(find "$runs/$name/findings" -type f | wc -l)
    printf '%-16s %-8s executions %-10s coverage %-6s findings %s\n' "$name" "$verdict" "${execs:-?}" \
        "${cov:-?}" "$findings"
    if [ "$verdict" != ok ]; then
        grep -E 'property failed|ERROR:|SUMMARY' -A2 "$log" | head -n 20 >&2 || true
        ls "$runs/$name/findings" >&2 || true
    fi
    if [ "$keep" -eq 1 ]; then
        "$build/fuzz/tolvar-fuzz-$name" -merge=1 "fuzz/corpus/$name" "$runs/$name/corpus" >/dev/null 2>&1 || true
    fi
done
exit $status
