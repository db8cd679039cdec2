#!/bin/sh
# Installs a build folder into a scratch root, as the Debian package's build
# does, and checks what arrives: the program, which runs once, and the manual
# page, whose title line names this version and its date.
set -eu
build=$1
version=$2
date=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

DESTDIR="$scratch/root" cmake --install "$build" --prefix /usr >/dev/null
test -x "$scratch/root/usr/bin/zeblorin"
manual="$scratch/root/usr/share/man/man1/zeblorin.1"
title=$(head -n 1 "$manual")
expected=".TH ZEBLORIN 1 $date \"zeblorin $version\" \"Benutzerbefehle\""
[ "$title" = "$expected" ] || { echo "manual title: $title, not $expected"; exit 1; }

mkdir "$scratch/run"
cd "$scratch/run"
printf '2024\n2024\n' | "$scratch/root/usr/bin/zeblorin" > transcript
test "$(wc -c < OSTERN.ADB)" -eq 375
grep -q "Pfingstmontag" transcript
"$scratch/root/usr/bin/zeblorin" --version | grep -qx "zeblorin $version"
echo "installs the program and its manual page"
