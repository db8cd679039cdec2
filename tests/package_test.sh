#!/bin/sh
# Makes the Debian package from a build folder, unpacks it into a scratch root
# and runs the installed program once.
set -eu
build=$1
command -v dpkg >/dev/null || { echo "dpkg is not installed: skipped"; exit 0; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >/dev/null
deb=$(ls "$scratch"/package/*.deb)
dpkg-deb --field "$deb" Package | grep -qx zeblorin
dpkg -x "$deb" "$scratch/root"
test -x "$scratch/root/usr/bin/zeblorin"
test -s "$scratch/root/usr/share/man/man1/zeblorin.1"

mkdir "$scratch/run"
cd "$scratch/run"
printf '2024\n2024\n' | "$scratch/root/usr/bin/zeblorin" > transcript
test "$(wc -c < OSTERN.ADB)" -eq 375
grep -q "Pfingstmontag" transcript
echo "package installs and runs"
