#!/usr/bin/env bash
# Creates the demo installation and runs the scripted tour through the stand-in host.
# Usage: scripts/run-demo.sh BUILD_DIR DEMO_DIR
set -euo pipefail
BUILD=${1:-build}
DEMO=${2:-demo}
HERE=$(cd "$(dirname "$0")" && pwd)

"$BUILD/tools/demo/brivalo-demo" --output "$DEMO"
echo
echo "== Giro delle finestre (brivalo-host --script) =="
"$BUILD/tools/host/brivalo-host" --home "$DEMO/host" --script "$HERE/demo/tour.script"
# The numbered scripts work as user 1, whose company is D001: what they print goes to
# export/D001 as PDF files.
EXPORT="$DEMO/export/D001"
for extra in "$HERE"/demo/[0-9]*.script; do
  [ -e "$extra" ] || continue
  echo
  echo "== $(basename "$extra" .script) =="
  "$BUILD/tools/host/brivalo-host" --home "$DEMO/host" --print-folder "$EXPORT" --script "$extra"
done
# What the scripts wrote into the export folders: the prints and the telematic files.
list_files() { # list_files EXTENSION TITLE
  compgen -G "$DEMO/export/*/*.$1" > /dev/null || return 0
  echo
  echo "$2"
  for file in "$DEMO"/export/*/*."$1"; do
    echo "  $file"
  done
}
list_files pdf "Stampe in PDF:"
list_files ecf "File telematici:"
list_files CSV "File della comunicazione dati fatture 2017:"
list_files xlsx "Esportazioni delle query:"
list_files png "Grafici:"
list_files nsp "Comunicazioni polivalenti:"
echo
echo "Per aprire il menu delle finestre su un desktop:"
echo "  make gui            (oppure: $BUILD/tools/host/brivalo-host --home $DEMO/host)"
