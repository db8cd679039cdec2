#!/bin/bash
# Measures the optimised build against the plainest commands that do a part of
# the same work, and prints the results as ratios:
#
#   - the widest range, 1900-2099, with input and output redirected to files,
#     against `cp` of the finished 60,672-byte file it wrote followed by `sync`
#     of that file (the program syncs its file before it ends, and so pays for
#     the same), against `dd` writing the same bytes in 512-byte blocks and
#     syncing them (the program's own way of writing its file), and against the
#     plain `cp`; the fsync call itself, timed in the program with strace -T;
#   - the widest range written as a calendar file (--ics, 1,200 events, about
#     217 KB), redirected, against dd writing the same bytes in the channel's
#     512-byte blocks and syncing them (conv=fsync), and against dd in blocks of
#     64 KiB; and the same for the calendar file of the region with the most
#     holidays (DE-BY, seven a year: 1,400 events), its years on the command line;
#   - the narrowest range, one year, redirected, against /bin/true;
#   - the peak memory of the widest range against that of `cp`;
#   - on an 80 x 25 terminal (a tmux pane): the wall time against `cat` of the
#     same bytes to the same terminal, the bytes written to the terminal against
#     the plain transcript of a redirected run, and the instructions executed
#     against a redirected run (callgrind, where valgrind is installed);
#   - the instructions per year of the range (callgrind): what the widest range
#     executes beyond one year, redirected, over the 199 years between them;
#   - the write calls on the file and on the output.
#
# Times are taken in interleaved pairs (program, reference, program, ...; for
# the widest range rounds of four: program, cp + sync, cp, dd; and the same for
# the calendar file with dd in two block sizes), each run in a fresh
# empty folder, and given as median with minimum and maximum; the ratio is that
# of the medians, with the quartiles of the pairs' own ratios. Every time
# includes what the shell needs to start a command, for the program and for its
# reference alike; `cp + sync` starts two.
#
#   scripts/benchmark.sh [pairs]     (default 201 pairs, or rounds, per comparison)
#   ZEBLORIN=path/to/zeblorin scripts/benchmark.sh   measures that binary instead
#                                                    of building the release preset
#
# Needs bash, tmux, strace and GNU time (package `time`); valgrind is optional.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
binary=${ZEBLORIN:-$root/build/release/zeblorin}

# Runs `pairs` interleaved rounds of the shell functions $2, $3, ..., each run in
# a fresh folder under runs/, and writes their wall times in microseconds to
# $1.a, $1.b, ... in that order. The clock is a shell variable, so reading it
# starts no process.
time_pairs() {
    local name=$1 i side command start end
    shift
    local -a commands=("$@") sides=(a b c d e f)
    sides=("${sides[@]:0:$#}")
    for side in "${sides[@]}"; do : >"$work/$name.$side"; done
    for ((i = -1; i < pairs; i++)); do  # round -1 warms the caches and is not kept
        for ((side = 0; side < ${#commands[@]}; side++)); do
            command=${commands[side]}
            mkdir -p "$work/runs/$name-$side-$i"
            cd "$work/runs/$name-$side-$i"
            start=$EPOCHREALTIME
            $command
            end=$EPOCHREALTIME
            cd "$work"
            if [ "$i" -ge 0 ]; then echo $((${end/[.,]/} - ${start/[.,]/})) >>"$work/$name.${sides[side]}"; fi
        done
    done
    rm -rf "$work/runs"
}

# Write calls in an strace log (strace -f -e trace=openat,write): on the file
# ($2, OSTERN.ADB if not given), on standard output, and the bytes written to
# standard output. A terminal or a pipe on standard output is written through an
# open file of its own (opened as /proc/self/fd/1), which counts as standard
# output too.
count_writes() {
    awk -v name="\"${2:-OSTERN.ADB}\"" '
        BEGIN { output = 1 }
        { sub(/^[0-9]+ +/, "") }
        /^openat\(/ && index($0, name) && $NF ~ /^[0-9]+$/ { file = $NF }
        /openat\(.*"\/proc\/self\/fd\/1"/ && $NF ~ /^[0-9]+$/ { output = $NF }
        /^write\(/ {
            fd = substr($0, 7); sub(/,.*/, "", fd)
            if (fd == file) fileWrites++
            if (fd == output) { outputWrites++; if ($NF ~ /^[0-9]+$/) outputBytes += $NF }
        }
        END { printf "%d %d %d\n", fileWrites, outputWrites, outputBytes }' "$1"
}

# The instructions one run executes, from valgrind's summary on standard error.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

# The commands that are timed. Each runs in its own fresh folder.
widest_redirected() { "$binary" <"$work/widest" >transcript; }
copy_and_sync() { cp "$work/reference/OSTERN.ADB" OSTERN.ADB && sync OSTERN.ADB; }
copy_the_file() { cp "$work/reference/OSTERN.ADB" OSTERN.ADB; }
dd_and_sync() { dd if="$work/reference/OSTERN.ADB" of=OSTERN.ADB bs=512 conv=fsync status=none; }
# The calendar file: the program with a fixed stamp, so that its file is the
# reference's byte for byte; dd copies and syncs the reference.
calendar_redirected() { SOURCE_DATE_EPOCH=1798193002 "$binary" --ics ostern.ics <"$work/widest" >transcript; }
dd_in_blocks() { dd if="$work/reference/ostern.ics" of=ostern.ics bs=512 conv=fsync status=none; }
dd_in_large_blocks() { dd if="$work/reference/ostern.ics" of=ostern.ics bs=64K conv=fsync status=none; }
regional_redirected() {
    SOURCE_DATE_EPOCH=1798193002 "$binary" --ics ostern.ics --region DE-BY 1900 2099 </dev/null >transcript
}
dd_regional_in_blocks() { dd if="$work/reference/regional.ics" of=ostern.ics bs=512 conv=fsync status=none; }
narrowest_redirected() { "$binary" <"$work/narrowest" >transcript; }
do_nothing() { /bin/true; }
# Waits until the terminal has drawn everything it was sent: it answers a query
# of its cursor's place only once it has taken in all that came before it. So the
# runs on the terminal are timed until drawn, not until their last write.
until_drawn() {
    stty raw -echo
    printf '\033[6n'
    IFS= read -r -d R _
    stty "$terminal_settings"
}
widest_on_terminal() { "$binary" <"$work/widest"; until_drawn; }
cat_on_terminal() { cat "$work/terminal.bytes"; until_drawn; }
# The program syncs its file before it ends; the fair peer on the terminal does too.
cat_and_sync_on_terminal() {
    cat "$work/terminal.bytes"
    cp "$work/reference/OSTERN.ADB" OSTERN.ADB && sync OSTERN.ADB
    until_drawn
}

# The part that runs inside the tmux pane, with standard output on its terminal.
in_terminal() {
    work=$1
    pairs=$2
    cd "$work"
    terminal_settings=$(stty -g)
    # The bytes one run sends to this terminal, for cat to send the same way.
    mkdir terminal-capture
    (cd terminal-capture && script -q -c "'$binary' <'$work/widest'" /dev/null >"$work/terminal.bytes")
    time_pairs terminal widest_on_terminal cat_on_terminal cat_and_sync_on_terminal
    mkdir terminal-peak
    (cd terminal-peak && /usr/bin/time -o "$work/terminal.peak" -f %M "$binary" <"$work/widest")
    mkdir terminal-trace
    (cd terminal-trace && strace -f -qq -o "$work/terminal.trace" -e trace=openat,write "$binary" <"$work/widest")
    if command -v valgrind >/dev/null 2>&1; then
        mkdir terminal-callgrind
        (cd terminal-callgrind && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$binary" \
            <"$work/widest" 2>"$work/terminal.callgrind")
    fi
}

if [ "${1:-}" = --in-terminal ]; then
    in_terminal "$2" "$3"
    exit 0
fi

pairs=${1:-201}
cd "$root"
if [ -z "${ZEBLORIN:-}" ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target zeblorin >/dev/null
fi
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")

work=$(mktemp -d)
socket="zeblorin-bench-$$"
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
[ -n "${KEEP:-}" ] && trap 'tmux -L "$socket" kill-server 2>/dev/null || true' EXIT
cd "$work"
printf '1900\n2099\n' >widest
printf '2024\n2024\n' >narrowest

mkdir reference
(cd reference && "$binary" <"$work/widest" >transcript)
[ "$(wc -c <reference/OSTERN.ADB)" -eq 60672 ] || { echo "unexpected file size" >&2; exit 1; }
(cd reference && SOURCE_DATE_EPOCH=1798193002 "$binary" --ics ostern.ics <"$work/widest" >transcript-ics)
calendar_bytes=$(wc -c <reference/ostern.ics)
(cd reference && SOURCE_DATE_EPOCH=1798193002 "$binary" --ics regional.ics --region DE-BY 1900 2099 </dev/null \
    >transcript-regional)

time_pairs widest widest_redirected copy_and_sync copy_the_file dd_and_sync
time_pairs calendar calendar_redirected dd_in_blocks dd_in_large_blocks
time_pairs regional regional_redirected dd_regional_in_blocks
time_pairs narrowest narrowest_redirected do_nothing

# Peak memory: the median of a few interleaved runs each.
: >peak.a
: >peak.b
for ((i = 0; i < 11; i++)); do
    mkdir -p "peak-$i" && cd "peak-$i"
    /usr/bin/time -o "$work/peak.one" -f %M "$binary" <"$work/widest" >transcript
    tail -1 "$work/peak.one" >>"$work/peak.a"
    /usr/bin/time -o "$work/peak.one" -f %M cp "$work/reference/OSTERN.ADB" copy
    tail -1 "$work/peak.one" >>"$work/peak.b"
    cd "$work"
done

# The fsync of the file in the widest range, redirected, as strace -T times the
# call, in microseconds: a few runs.
: >fsync.a
for ((i = 0; i < 11; i++)); do
    mkdir -p "fsync-$i" && cd "fsync-$i"
    strace -qq -T -o "$work/fsync.trace" -e trace=fsync "$binary" <"$work/widest" >transcript
    sed -n 's/^fsync(.*<\([0-9.]*\)>$/\1/p' "$work/fsync.trace" | awk '{ printf "%d\n", $1 * 1000000 + 0.5 }' >>"$work/fsync.a"
    cd "$work"
done
[ "$(wc -l <fsync.a)" -eq 11 ] || { echo "expected one fsync per run" >&2; exit 1; }

mkdir trace
(cd trace && strace -f -qq -o "$work/redirected.trace" -e trace=openat,write "$binary" <"$work/widest" >transcript)
read -r file_writes output_writes _ < <(count_writes redirected.trace)
mkdir trace-ics
(cd trace-ics && SOURCE_DATE_EPOCH=1798193002 strace -f -qq -o "$work/calendar.trace" -e trace=openat,write \
    "$binary" --ics ostern.ics <"$work/widest" >transcript)
read -r calendar_writes _ < <(count_writes calendar.trace ostern.ics)

# The terminal: a detached tmux server of its own with one 80 x 25 pane.
printf 'set -g status off\n' >tmux.conf
tmux -L "$socket" -f tmux.conf new-session -d -x 80 -y 25 \
    "env TERM=xterm-256color LC_ALL=C.UTF-8 ZEBLORIN='$binary' bash '$root/scripts/benchmark.sh' --in-terminal '$work' $pairs; \
     echo \$? > '$work/terminal.status'; sleep 600"
while [ ! -f terminal.status ]; do sleep 0.2; done
[ "$(cat terminal.status)" -eq 0 ] || { echo "the run on the terminal failed" >&2; exit 1; }
read -r terminal_file_writes terminal_output_writes terminal_bytes < <(count_writes terminal.trace)
transcript_bytes=$(wc -c <reference/transcript)

# median [min-max] of the times (microseconds, shown in ms) or values in a file.
spread() {
    sort -n "$1" | awk -v unit="${2:-}" '
        { v[NR] = $1 }
        END {
            m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            if (unit == "ms") printf "%.2f ms [%.2f-%.2f]", m / 1000, v[1] / 1000, v[NR] / 1000
            else printf "%d KiB [%d-%d]", m, v[1], v[NR]
        }'
}
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# The quartiles of the ratios of the pairs, "Q1-Q3".
pair_ratios() {
    paste "$1" "$2" | awk '{ print $1 / $2 }' | sort -g |
        awk '{ v[NR] = $1 } END { printf "%.2f-%.2f", v[int((NR + 3) / 4)], v[int((3 * NR + 3) / 4)] }'
}

row() { printf '%-50s %-24s %-24s %7s  %-11s %s\n' "$@"; }
# A row of two time files: label, program's, reference's, target.
time_row() {
    row "$1" "$(spread "$2" ms)" "$(spread "$3" ms)" "$(ratio "$(median "$2")" "$(median "$3")")" \
        "$(pair_ratios "$2" "$3")" "$4"
}

echo
echo "$binary (tree $(git -C "$root" describe --always --dirty 2>/dev/null || echo '?')), $pairs pairs per time"
row "measure : reference" "program" "reference" "ratio" "pairs Q1-Q3" "target"
time_row "widest range redirected : cp + sync of its file" widest.a widest.b "<= 1.3"
time_row "widest range redirected : cp of its file" widest.a widest.c ""
time_row "widest range redirected : dd bs=512 conv=fsync" widest.a widest.d ""
time_row "the sync: cp + sync : cp" widest.b widest.c ""
row "fsync in the program (strace -T) : its whole run" "$(spread fsync.a ms)" "$(spread widest.a ms)" \
    "$(ratio "$(median fsync.a)" "$(median widest.a)")" "" ""
time_row "calendar file, widest, redirected : dd bs=512 + fsync" calendar.a calendar.b "<= 1.3"
time_row "the same : dd bs=64K + fsync" calendar.a calendar.c ""
time_row "calendar file, DE-BY, widest : dd bs=512 + fsync" regional.a regional.b "<= 1.3"
time_row "one year redirected : /bin/true" narrowest.a narrowest.b "<= 1.5"
time_row "widest range on the terminal until drawn : cat" terminal.a terminal.b "<= 1.0"
time_row "the same : cat, then cp + sync of the file" terminal.a terminal.c ""
row "peak memory, widest redirected : cp" "$(spread peak.a)" "$(spread peak.b)" \
    "$(ratio "$(median peak.a)" "$(median peak.b)")" "" "<= 1.0"
row "peak memory, widest on the terminal : cp" "$(tail -1 terminal.peak) KiB" "$(median peak.b) KiB" \
    "$(ratio "$(tail -1 terminal.peak)" "$(median peak.b)")" "" ""
row "bytes to the terminal : plain transcript" "$terminal_bytes" "$transcript_bytes" \
    "$(ratio "$terminal_bytes" "$transcript_bytes")" "" "<= 1.6"
if [ -f terminal.callgrind ]; then
    terminal_instructions=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' terminal.callgrind)
    redirected_instructions=$(cd trace && instructions "$binary" <"$work/widest")
    row "instructions, terminal : redirected" "$terminal_instructions" "$redirected_instructions" \
        "$(ratio "$terminal_instructions" "$redirected_instructions")" "" ""
    calendar_instructions=$(cd trace-ics && SOURCE_DATE_EPOCH=1798193002 instructions "$binary" --ics ostern.ics \
        <"$work/widest")
    row "instructions, calendar file : OSTERN.ADB, redir." "$calendar_instructions" "$redirected_instructions" \
        "$(ratio "$calendar_instructions" "$redirected_instructions")" "" ""
    # The program's own work for each year of the range: what the widest range
    # (200 years) executes beyond one year, over the 199 years between them, each
    # run redirected in a fresh folder. Start-up and the sync's call count once in
    # both and fall out.
    mkdir callgrind-widest callgrind-narrowest
    widest_instructions=$(cd callgrind-widest && instructions "$binary" <"$work/widest")
    narrowest_instructions=$(cd callgrind-narrowest && instructions "$binary" <"$work/narrowest")
    row "instructions per year: (widest - one year) / 199" "$(((widest_instructions - narrowest_instructions) / 199))" \
        "" "" "" "<= 11000"
fi
row "write calls on OSTERN.ADB, terminal : redir." "$terminal_file_writes" "$file_writes" \
    "$(ratio "$terminal_file_writes" "$file_writes")" "" ""
row "write calls on ostern.ics ($calendar_bytes bytes) : dd bs=512" "$calendar_writes" \
    "$(((calendar_bytes + 511) / 512))" "$(ratio "$calendar_writes" "$(((calendar_bytes + 511) / 512))")" "" ""
row "write calls on the output, terminal : redir." "$terminal_output_writes" "$output_writes" \
    "$(ratio "$terminal_output_writes" "$output_writes")" "" ""
