#!/bin/sh
# The manual page breaks no word at a hyphen of its own at any width from 40 to
# 120 columns: German words split by English rules would read wrong. Read as
# man-db reads it (groff's man macros, which switch hyphenation on again after
# every example unless told otherwise) and as mandoc does. Exit 77 (the test's
# skip status) where neither is installed.
set -eu
page="$1"
export LC_ALL=C.UTF-8
readers=0
broken=0
check() {
    # groff and mandoc mark a break they made inside a word with U+2010.
    found=$("$@" 2>/dev/null | grep -n '[[:alpha:]]‐$' || true)
    if [ -n "$found" ]; then
        echo "broken at a hyphen (${MANWIDTH:+MANWIDTH=$MANWIDTH }$*):"
        echo "$found"
        broken=1
    fi
}
if command -v man >/dev/null 2>&1; then
    readers=$((readers + 1))
    width=40
    while [ "$width" -le 120 ]; do
        MANWIDTH=$width check man -P cat -l "$page"
        width=$((width + 1))
    done
fi
if command -v mandoc >/dev/null 2>&1; then
    readers=$((readers + 1))
    width=40
    while [ "$width" -le 120 ]; do
        check mandoc -T utf8 -O width=$width "$page"
        width=$((width + 1))
    done
fi
[ "$readers" -gt 0 ] || { echo "neither man nor mandoc is installed: skipped"; exit 77; }
[ "$broken" -eq 0 ] || exit 1
echo "no word of the manual page is broken at a hyphen"
