#!/bin/bash
# A short run of every fuzz target, for CI: builds them with clang into the build folder
# given (build/fuzz by default) and runs each for a few seconds from an empty corpus.
# Fails when a target finds an input that breaks one of its invariants; the input is
# kept in <build>/fuzz-artifacts. Skips, and succeeds, where clang cannot build
# libFuzzer targets.
#
#   fuzz/smoke.sh [build-folder]
#   FUZZ_SECONDS=10 FUZZ_RUNS=20000 limit each target's run (whichever ends it first).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/fuzz}
seconds=${FUZZ_SECONDS:-10}
runs=${FUZZ_RUNS:-20000}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz smoke: skipped (no clang++)"
    exit 0
fi
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$scratch/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$scratch/probe.cpp" -o "$scratch/probe" >/dev/null 2>&1; then
    echo "fuzz smoke: skipped (clang++ cannot link -fsanitize=fuzzer)"
    exit 0
fi

targets=()
for source in "$root"/fuzz/*_fuzz.cpp; do
    targets+=("$(basename "$source" .cpp)")
done

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DZEBLORIN_FUZZ=ON -DZEBLORIN_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >"$scratch/configure.log" 2>&1 || { cat "$scratch/configure.log"; exit 1; }
jobs=$(nproc)
((jobs > 8)) && jobs=8
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"
failed=0
for target in "${targets[@]}"; do
    name=${target%_fuzz}
    corpus=$scratch/corpus-$name
    mkdir -p "$corpus"
    options=(-max_total_time="$seconds" -runs="$runs" -max_len=1024 -artifact_prefix="$artifacts/$name-")
    [[ -f $root/fuzz/$name.dict ]] && options+=(-dict="$root/fuzz/$name.dict")
    log=$scratch/$name.log
    if "$build/$target" "${options[@]}" "$corpus" >"$log" 2>&1; then
        summary=$(grep -E '^#[0-9]+.*DONE' "$log" | tail -1 || true)
        echo "fuzz smoke: $target passed: ${summary:-no summary}"
    else
        echo "fuzz smoke: $target FAILED"
        grep -E 'invariant broken|ERROR|SUMMARY|Test unit written' "$log" || tail -30 "$log"
        failed=1
    fi
done
exit "$failed"
