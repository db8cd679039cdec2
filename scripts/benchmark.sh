#!/bin/sh
# Measures the widest range, 1900-2099, on the optimised build, twice: with
# standard input and output redirected to files, and with the output on a real
# terminal (a tmux pane). For each: the run's wall time as a ratio to copying the
# finished 60,672-byte file and to `cat` of the same transcript to the same
# place, the peak memory, and the write calls on the file and on the output.
#
#   scripts/benchmark.sh [runs]      (default 200 runs for the timings)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-200}
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release --target zeblorin >/dev/null
binary="$root/build/release/zeblorin"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -n "${KEEP:-}" ] && trap - EXIT
cd "$work"
printf '1900\n2099\n' > years

now() { date +%s%N; }

# Wall time of `runs` runs of the command given, in nanoseconds per run, into
# $elapsed (not printed: the command's own output must go where it goes).
time_runs() {
    start=$(now)
    i=0
    while [ "$i" -lt "$runs" ]; do
        "$@"
        i=$((i + 1))
    done
    elapsed=$(( ($(now) - start) / runs ))
}

run_program() { "$binary" < years > transcript; }
copy_file() { cp OSTERN.ADB copy.ADB; }
cat_transcript() { cat transcript > copy.txt; }

run_program
[ "$(wc -c < OSTERN.ADB)" -eq 60672 ] || { echo "unexpected file size" >&2; exit 1; }

time_runs run_program; program_ns=$elapsed
time_runs copy_file; copy_ns=$elapsed
time_runs cat_transcript; cat_ns=$elapsed
peak_kib=$(/usr/bin/time -f '%M' "$binary" < years 2>&1 >/dev/null | tail -1)

# Write calls of one run on the file and on standard output.
count_writes() {
    strace -qq -o trace -e trace=openat,write "$@"
    fd=$(sed -n 's/.*"OSTERN\.ADB".*= \([0-9]*\)$/\1/p' trace | head -1)
    file_writes=$(grep -c "^write($fd," trace || true)
    output_writes=$(grep -c "^write(1," trace || true)
}

ratio() { awk "BEGIN { printf \"%.1f\", $1 / $2 }"; }

report() {
    printf '  program wall time          %8d us\n' $(($1 / 1000))
    printf '  ratio to copying the file  %8s\n' "$(ratio "$1" "$copy_ns")"
    printf '  ratio to cat of transcript %8s   (cat: %d us)\n' "$(ratio "$1" "$2")" $(($2 / 1000))
    printf '  peak memory                %8s KiB\n' "$3"
    printf '  write calls on the file    %8s\n' "$4"
    printf '  write calls on the output  %8s\n' "$5"
}

have_strace=no
command -v strace >/dev/null 2>&1 && have_strace=yes
file_writes=n/a
output_writes=n/a
[ $have_strace = yes ] && count_writes "$binary" < years > /dev/null
echo "widest range 1900-2099, $runs runs each, standard input and output redirected to files"
report "$program_ns" "$cat_ns" "$peak_kib" "$file_writes" "$output_writes"

# The same with standard output on an 80 x 25 tmux pane; standard input stays
# the file of years, so nothing waits for a key.
if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: no terminal figures"
    exit 0
fi
socket="zeblorin-bench-$$"
printf 'set -g status off\n' > tmux.conf
cat > pane.sh <<PANE
cd "$work"
. ./functions.sh
time_runs run_on_terminal; program_ns=\$elapsed
time_runs cat_on_terminal; cat_ns=\$elapsed
/usr/bin/time -o peak -f '%M' "$binary" < years
echo "\$program_ns \$cat_ns \$(tail -1 peak)" > terminal.result
if [ $have_strace = yes ]; then
    strace -qq -o terminal.trace -e trace=openat,write "$binary" < years
fi
echo done > terminal.done
PANE
cat > functions.sh <<FUNCTIONS
runs=$runs
now() { date +%s%N; }
time_runs() {
    start=\$(now); i=0
    while [ "\$i" -lt "\$runs" ]; do "\$@"; i=\$((i + 1)); done
    elapsed=\$(( (\$(now) - start) / runs ))
}
run_on_terminal() { "$binary" < years; }
cat_on_terminal() { cat terminal.transcript; }
FUNCTIONS
# The bytes one run sends to the terminal, for cat to send the same way.
script -q -c "$binary < years" /dev/null > terminal.transcript 2>&1 || true
tmux -L "$socket" -f tmux.conf new-session -d -x 80 -y 25 "sh pane.sh"
while [ ! -f terminal.done ]; do sleep 0.2; done
tmux -L "$socket" kill-server 2>/dev/null || true
read -r term_ns term_cat_ns term_peak < terminal.result
file_writes=n/a
output_writes=n/a
if [ -f terminal.trace ]; then
    fd=$(sed -n 's/.*"OSTERN\.ADB".*= \([0-9]*\)$/\1/p' terminal.trace | head -1)
    file_writes=$(grep -c "^write($fd," terminal.trace || true)
    output_writes=$(grep -c "^write(1," terminal.trace || true)
fi
echo "widest range 1900-2099, $runs runs each, standard output on an 80 x 25 terminal (tmux)"
report "$term_ns" "$term_cat_ns" "$term_peak" "$file_writes" "$output_writes"
