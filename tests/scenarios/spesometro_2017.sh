#!/usr/bin/env bash
# Runs the 2017 communication's demo script on a fresh demo installation and compares the
# transcript with the expected one, once the date of today in the proposed file names
# ("20240131_FAT_...") is made stable.
#   spesometro_2017.sh BUILD_DIR SCRIPT EXPECTED [demo options...]
set -euo pipefail
BUILD=$1; SCRIPT=$2; EXPECTED=$3; shift 3
WORK=$(mktemp -d /tmp/brivalo-spe2017-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
"$BUILD/tools/demo/brivalo-demo" --output "$WORK/demo" "$@" > "$WORK/demo.log"
set +e
"$BUILD/tools/host/brivalo-host" --home "$WORK/demo/host" --script "$SCRIPT" --timeout 300 \
  > "$WORK/out.txt" 2> "$WORK/err.txt"
status=$?
set -e
sed -i -E -e "s#$WORK/demo#DEMO#g" -e 's#[0-9]{8}_(CON|CLIFOR|FAT|FATRIEP)_#AAAAMMGG_\1_#g' "$WORK/out.txt"
if [ $status -ne 0 ]; then
  echo "brivalo-host ended with $status"; cat "$WORK/out.txt"; cat "$WORK/err.txt"; exit 1
fi
"$BUILD/tests/golden/brivalo-golden-compare" "$EXPECTED" "$WORK/out.txt" ||
  { diff -u "$EXPECTED" "$WORK/out.txt" | head -60; exit 1; }
