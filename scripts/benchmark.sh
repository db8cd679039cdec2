#!/bin/sh
# Measures the widest range, 1900-2099, on the optimised build: the run's wall
# time beside the time of copying the finished 60,672-byte file (as a ratio), its
# peak memory, and the number of write calls on the file.
#
#   scripts/benchmark.sh [runs]      (default 200 runs for the timings)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-200}
cmake --preset release >/dev/null
cmake --build --preset release --target zeblorin >/dev/null
binary="$root/build/release/zeblorin"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '1900\n2099\n' > years

now() { date +%s%N; }

# Wall time of `runs` runs of the command given, in nanoseconds per run.
time_runs() {
    start=$(now)
    i=0
    while [ "$i" -lt "$runs" ]; do
        "$@"
        i=$((i + 1))
    done
    echo $(( ($(now) - start) / runs ))
}

run_program() { "$binary" < years > transcript; }
copy_file() { cp OSTERN.ADB copy.ADB; }

run_program
[ "$(wc -c < OSTERN.ADB)" -eq 60672 ] || { echo "unexpected file size" >&2; exit 1; }

program_ns=$(time_runs run_program)
copy_ns=$(time_runs copy_file)

peak_kib=$(/usr/bin/time -f '%M' "$binary" < years 2>&1 >/dev/null | tail -1)

writes="n/a"
if command -v strace >/dev/null 2>&1; then
    strace -qq -o trace -e trace=openat,write "$binary" < years > /dev/null
    fd=$(sed -n 's/.*"OSTERN\.ADB".*= \([0-9]*\)$/\1/p' trace | head -1)
    writes=$(grep -c "^write($fd," trace || true)
fi

echo "widest range 1900-2099, $runs runs each, standard input and output redirected"
printf '  program wall time     %8d us\n' $((program_ns / 1000))
printf '  copy of the file      %8d us\n' $((copy_ns / 1000))
printf '  ratio program / copy  %8s\n' "$(awk "BEGIN { printf \"%.1f\", $program_ns / $copy_ns }")"
printf '  peak memory           %8s KiB\n' "$peak_kib"
printf '  write calls on file   %8s\n' "$writes"
