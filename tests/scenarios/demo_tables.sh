#!/usr/bin/env bash
# Runs the numbered demo script of the tables acquisition as `make demo` does: on a fresh
# demo installation, after the tour of the windows and the journal acquisition, whose output
# is not compared; the transcript of the tables script is compared with the expected one.
#   demo_tables.sh BUILD_DIR SCRIPT EXPECTED [demo options...]
# The transcript is a golden file (brivalo-golden-compare; BRIVALO_UPDATE_GOLDEN=1 rewrites it).
set -euo pipefail
BUILD=$1; SCRIPT=$2; EXPECTED=$3; shift 3
HERE=$(cd "$(dirname "$0")" && pwd)
DEMO_SCRIPTS="$HERE/../../scripts/demo"
WORK=$(mktemp -d /tmp/brivalo-tables-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
"$BUILD/tools/demo/brivalo-demo" --output "$WORK/demo" "$@" > "$WORK/demo.log"
for before in "$DEMO_SCRIPTS/tour.script" "$DEMO_SCRIPTS/1-acquisizione.script"; do
  "$BUILD/tools/host/brivalo-host" --home "$WORK/demo/host" --script "$before" --timeout 300 \
    > "$WORK/before.txt" 2>&1 || { echo "$before failed"; cat "$WORK/before.txt"; exit 1; }
done
set +e
"$BUILD/tools/host/brivalo-host" --home "$WORK/demo/host" --script "$SCRIPT" --timeout 300 \
  > "$WORK/out.txt" 2> "$WORK/err.txt"
status=$?
set -e
sed -i "s#$WORK/demo#DEMO#g" "$WORK/out.txt"
if [ $status -ne 0 ]; then
  echo "brivalo-host ended with $status"; cat "$WORK/out.txt"; cat "$WORK/err.txt"; exit 1
fi
"$BUILD/tests/golden/brivalo-golden-compare" "$EXPECTED" "$WORK/out.txt" ||
  { diff -u "$EXPECTED" "$WORK/out.txt" | head -60; exit 1; }
