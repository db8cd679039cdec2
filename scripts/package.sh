#!/bin/sh
# Builds the Debian package as a packager would and checks it: lintian on the
# .changes with no error and no warning, and the installed-package test on the
# package's own program. dpkg-buildpackage writes its results beside the tree it
# builds and fills debian/ with its work, so the build runs on a copy of the
# source tree in build/deb/src; the .deb files, the .changes and the log end up
# in build/deb. DEB_BUILD_OPTIONS is passed on (nocheck when the tests have run
# already).
set -eu
cd "$(dirname "$0")/.."
out=build/deb
rm -rf "$out"
mkdir -p "$out/src"

# The files git knows of or would take, as the work tree has them now; one that
# was deleted and not yet committed stays out, as it would from a commit.
git ls-files -z --cached --others --exclude-standard |
    xargs -0 sh -c 'for f; do [ -e "$f" ] || [ -L "$f" ] && printf "%s\0" "$f"; done' sh |
    xargs -0 cp -P --parents -t "$out/src"

(cd "$out/src" && dpkg-buildpackage -us -uc -b) >"$out/build.log" 2>&1 ||
    { tail -n 60 "$out/build.log"; echo "package: dpkg-buildpackage failed, see $out/build.log"; exit 1; }

changes=$(ls "$out"/*.changes)
lintian_status=0
# lintian leaves folders of its own behind in its temporary folder (mldbm-*):
# they go into the package's build folder, not the machine's /tmp.
mkdir -p "$out/tmp"
TMPDIR="$PWD/$out/tmp" lintian --fail-on error,warning "$changes" >"$out/lintian.log" 2>&1 || lintian_status=$?
rm -rf "$out/tmp"
# Whatever it says but its note on being run as root.
grep -v '^running with root privileges' "$out/lintian.log" || true
[ "$lintian_status" -eq 0 ] || { echo "package: lintian finds an error or a warning"; exit 1; }

deb=$(ls "$out"/zeblorin_*.deb)
dpkg-deb -x "$deb" "$out/root"
PATH="$PWD/$out/root/usr/bin:$PATH" debian/tests/holidays-file
echo "package: $(basename "$deb"), $(wc -c <"$deb") bytes, $(dpkg-deb -f "$deb" Installed-Size) KiB installed"
