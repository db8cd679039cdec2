#!/bin/sh
# Fails on an #include against the direction of the folders the README gives
# under "Where things live", on an include of a folder's own header (one named
# *_internal.h) from another folder, on a circle of includes between the program's files,
# and on a header of the operating system in a file that is not one of the host
# files.
#
# Only includes are read: a file can call only what the headers it includes
# declare, so a call across folders needs an include across them. The program's
# own files are checked; the unit tests beside them (*_test.cpp, *_test.h),
# tests/ and fuzz/ may include anything.
set -eu
cd "$(dirname "$0")/.."

# What the files' writers take of calendar/: the types, not the arithmetic.
calendar_types=calendar/holiday_entry.h

# The headers through which a program calls the operating system. The host files
# are every *_host.cpp (with its header) and the signal handlers.
host_headers='^(unistd|termios|fcntl|poll|signal|iconv|langinfo|dlfcn|dirent|pthread)\.h$|^csignal$|^sys/'
host_rule="only the *_host.cpp files and the handlers in host/signals.cpp call the operating system"
# <unistd.h> and <csignal> also name numbers and types: the standard
# descriptors, the signals, sig_atomic_t and sigset_t. Any file may include them
# for those alone, and then calls none of the functions they declare (these are
# the ones a reader or writer of descriptors, or a handler of signals, would
# reach for; comments are not read).
names_only='STD(IN|OUT|ERR)_FILENO|(^|[^[:alnum:]_])SIG[A-Z0-9]+|sig(_atomic|set)_t'
system_calls='(^|[^[:alnum:]_.>])(read|write|pread|pwrite|close|isatty|dup|dup2|lseek|fsync|fdatasync|ftruncate|pipe|fork|execv|execvp|execl|_exit|getpid|getppid|getuid|geteuid|sysconf|unlink|access|chdir|sleep|usleep|alarm|pause|ttyname|tcgetpgrp|signal|raise|kill|sigaction|sigprocmask|sigemptyset|sigaddset|sigsuspend)[[:space:]]*\('

status=0
broken() {
    echo "check-layers: $1:$2: includes $3: $4" >&2
    status=1
}

# The rule broken by an include of the program's header $2 in file $1, or nothing.
folder_rule() {
    from=${1%%/*}
    to=${2%%/*}
    [ "$from" = "$to" ] && return 0
    case $2 in
    *_internal.h)
        echo "$2 is $to/'s own: only $to/ includes it"
        return 0
        ;;
    esac
    case $from in
    app) ;;
    agenda_db | calendar_file)
        [ "$to" = channel ] || [ "$to" = failure ] || [ "$2" = "$calendar_types" ] ||
            echo "$from/ uses only channel/, failure/ and the calendar/ types ($calendar_types)"
        ;;
    channel | console)
        [ "$to" = host ] || [ "$to" = failure ] || echo "$from/ uses only host/ and failure/"
        ;;
    host) [ "$to" = failure ] || echo "host/ uses only failure/" ;;
    calendar) echo "calendar/ uses no other folder" ;;
    failure) echo "failure/ uses no other folder" ;;
    esac
}

# A file and its header (foo.cpp, foo.h) are one unit. One line an include
# between two units, "includer included", for tsort to find a circle in.
unit_pairs=

files=$(find app console calendar calendar_file agenda_db channel failure host -name '*.cpp' -o -name '*.h' | grep -v '_test\.h$' | grep -v '_test\.cpp$' | sort)
# One line an include: file, line, and the header as written ("a/b.h" or <c.h>).
# shellcheck disable=SC2086
includes=$(grep -nE '^[[:space:]]*#[[:space:]]*include' $files |
    sed -E 's/^([^:]*):([0-9]+):[^<"]*([<"][^>"]*[>"]).*/\1 \2 \3/')

while read -r file line written; do
    header=$(echo "$written" | sed -E 's/^[<"]//; s/[>"]$//; s#^(\.\.?/)+##')
    case $written in
    \"*)
        case $header in
        app/* | console/* | calendar/* | calendar_file/* | agenda_db/* | channel/* | failure/* | host/*)
            rule=$(folder_rule "$file" "$header")
            [ -z "$rule" ] || broken "$file" "$line" "$written" "$rule"
            [ "${file%.*}" = "${header%.*}" ] || unit_pairs="$unit_pairs${file%.*} ${header%.*}
"
            ;;
        esac
        continue
        ;;
    esac
    echo "$header" | grep -qE "$host_headers" || continue
    case $file in
    *_host.cpp | *_host.h | host/signals.cpp) continue ;;
    esac
    case $header in
    unistd.h | csignal | signal.h)
        code=$(sed 's://.*$::' "$file")
        if echo "$code" | grep -qE "$names_only"; then
            call=$(echo "$code" | grep -nE "$system_calls" | head -n 1 | cut -d: -f1)
            [ -z "$call" ] || broken "$file" "$line" "$written" "$host_rule (line $call calls it)"
            continue
        fi
        ;;
    esac
    broken "$file" "$line" "$written" "$host_rule"
done <<EOF
$includes
EOF

# The folders' direction rules out a circle across folders; this finds one
# within a folder too. tsort names the units of the circle it finds.
if ! circle=$(printf '%s' "$unit_pairs" | tsort 2>&1 >/dev/null); then
    echo "check-layers: a circle of includes between these units (a file and its header):" >&2
    echo "$circle" | sed -n 's/^tsort: \([^-].*\)$/    \1/p' >&2
    status=1
fi

[ "$status" -eq 0 ] && echo "check-layers: every include keeps to the folders' direction and the host files, in no circle"
exit "$status"
