#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang, with ASan and UBSan) into their
# own folder and runs each on a fresh copy of its seed corpus,
# fuzz/corpus/<target>/, for the given time. A crash, leak, hang or sanitizer
# finding fails the run; the input that caused it is kept in
# <build folder>/fuzz-findings/<target>/.
# Usage: scripts/fuzz.sh [build folder] [seconds per target]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-fuzz}
seconds=${2:-60}
"$root/scripts/install-deps.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVARNHOLT_SANITIZE=address,undefined -DVARNHOLT_FUZZ=ON -DBUILD_TESTING=OFF
cmake --build "$build" -j"$(nproc)" --target vh_fuzz

# The unpacker syncs every file it writes: a memory-backed folder keeps that
# fast. The folder goes, with whatever a crashed target left in it, at the end.
scratch=$(mktemp -d "$([ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/vh-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

targets=0
failed=()
for seeds in "$root"/fuzz/corpus/*/; do
    target=$(basename "$seeds")
    targets=$((targets + 1))
    corpus=$build/fuzz-corpus/$target
    findings=$build/fuzz-findings/$target
    rm -rf "$corpus" "$findings"
    mkdir -p "$corpus" "$findings"
    cp "$seeds"* "$corpus/"
    echo "== $target: ${seconds} s from $(ls "$corpus" | wc -l) seeds"
    # Standard error is the product's trace; libFuzzer and the sanitizers
    # report on a copy of it that stays open.
    if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=25 -close_fd_mask=2 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$corpus"; then
        echo "== $target: FAILED; the input is in $findings/" >&2
        failed+=("$target")
    fi
done
echo "fuzz: $((targets - ${#failed[@]})) passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ] || { echo "findings in: ${failed[*]}" >&2; exit 1; }
