#!/usr/bin/env bash
# Configures the project as a packager would, with -DBUILD_TESTING=OFF, on a
# machine without GoogleTest (its package is hidden from find_package).
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$source_dir" -B "$work" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >/dev/null
if ninja -C "$work" -t targets all | grep -q 'tolvar-util-tests'; then
    echo "tests are configured although BUILD_TESTING is off"
    exit 1
fi
ninja -C "$work" -t targets all | grep -q '^count-elements:' || { echo "the samples are not configured"; exit 1; }
echo "configured without tests"
