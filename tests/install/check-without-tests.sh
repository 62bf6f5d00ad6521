#!/usr/bin/env bash
# Configures the project as a packager would, with -DBUILD_TESTING=OFF, on a
# machine without GoogleTest (its package is hidden from find_package).
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$source_dir" -B "$work" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >/dev/null
# The list is kept whole: grep -q would stop reading early, and under
# pipefail the writer's broken pipe would fail the check.
targets=$(ninja -C "$work" -t targets all)
if grep -q 'tolvar-util-tests' <<<"$targets"; then
    echo "tests are configured although BUILD_TESTING is off"
    exit 1
fi
grep -q '^count-elements:' <<<"$targets" || { echo "the samples are not configured"; exit 1; }
echo "configured without tests"
