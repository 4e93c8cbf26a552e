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
if compgen -G "$DEMO/export/*/*.pdf" > /dev/null; then
  echo
  echo "Stampe in PDF:"
  for pdf in "$DEMO"/export/*/*.pdf; do
    echo "  $pdf"
  done
fi
if compgen -G "$DEMO/export/*/*.ecf" > /dev/null; then
  echo
  echo "File telematici:"
  for ecf in "$DEMO"/export/*/*.ecf; do
    echo "  $ecf"
  done
fi
echo
echo "Per aprire il menu delle finestre su un desktop:"
echo "  make gui            (oppure: $BUILD/tools/host/brivalo-host --home $DEMO/host)"
