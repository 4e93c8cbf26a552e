#!/usr/bin/env bash
# Builds the Debian package of this build (as `make package` does), unpacks its files into a
# temporary root and runs the programs from there: the installed brivalo-demo makes a demo
# and the installed brivalo-host runs a script on it, loading the installed library and print
# module (not the build's).
#   package-install.sh BUILD_DIR SCRIPT
set -euo pipefail
BUILD=$1; SCRIPT=$2
WORK=$(mktemp -d /tmp/brivalo-package-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "$*"; exit 1; }

cpack --config "$BUILD/CPackConfig.cmake" -B "$WORK/package" > "$WORK/cpack.log" 2>&1 ||
  { cat "$WORK/cpack.log"; fail "cpack failed"; }
DEB=$(ls "$WORK"/package/*.deb)
echo "package: $(basename "$DEB")"

# Its dependencies are Debian packages: the libraries the programs link and what they load.
DEPENDS=$(dpkg-deb -f "$DEB" Depends)
echo "Depends: $DEPENDS"
for p in libc6 libqt6widgets6 libqt6printsupport6 libfbclient2 firebird3.0-server-core qt6-translations-l10n; do
  grep -qE "(^|, )$p( |,|$)" <<< "$DEPENDS" || fail "the package does not depend on $p"
done

dpkg-deb -x "$DEB" "$WORK/root"
USR=$WORK/root/usr
for f in bin/brivalo-host bin/brivalo-demo bin/brivalo-paradox lib/libbrivalo.so.0 lib/libVrCb.so \
         share/doc/brivalo/README.md share/doc/brivalo/host-script.md share/brivalo/demo/tour.script; do
  [ -e "$USR/$f" ] || fail "the package lacks usr/$f"
done
# The headers are read whole first: grep -q stopping early would break the pipe (pipefail).
HEADERS=$(objdump -p "$USR/lib/libbrivalo.so.0")
grep -qE 'SONAME +libbrivalo\.so\.0$' <<< "$HEADERS" || fail "libbrivalo.so.0 does not carry its soname"

"$USR/bin/brivalo-demo" --output "$WORK/demo" --registrations 200 --companies 1 > "$WORK/demo.log"
set +e
LD_DEBUG=files "$USR/bin/brivalo-host" --home "$WORK/demo/host" --script "$SCRIPT" --timeout 120 \
  --print-folder "$WORK/stampe" > "$WORK/out.txt" 2> "$WORK/err.txt"
status=$?
set -e
if [ $status -ne 0 ]; then
  cat "$WORK/out.txt"; grep -v '^ *[0-9]*:' "$WORK/err.txt" || true; fail "brivalo-host ended with $status"
fi
grep -q "file=$USR/lib/libbrivalo.so.0 " "$WORK/err.txt" || fail "the installed host did not load the installed library"
grep -q "file=$USR/lib/libVrCb.so " "$WORK/err.txt" || fail "the print module was not loaded from the installation"
if grep -q "file=$BUILD/" "$WORK/err.txt"; then fail "the installed host loaded a file of the build"; fi
grep -q '^GRID GridClienti rows=' "$WORK/out.txt" || { cat "$WORK/out.txt"; fail "the customers were not shown"; }
[ -s "$WORK/stampe/Stampa PNOTA.pdf" ] || { ls -R "$WORK/stampe" || true; fail "the journal was not printed"; }
echo "installed programs ran from $WORK/root"
