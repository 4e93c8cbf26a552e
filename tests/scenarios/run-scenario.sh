#!/usr/bin/env bash
# Runs one host scenario end to end: a fresh demo installation, brivalo-host --script on it,
# and a byte comparison of what the host printed with the expected transcript.
#   run-scenario.sh BUILD_DIR SCRIPT EXPECTED [demo options...]
# The host must end with exit code 0, or with BRIVALO_SCENARIO_EXIT when the scenario is
# meant to stop at a step the host refuses.
# BRIVALO_SCENARIO_BEFORE may name scripts (blank-separated paths) that run first on the same
# installation, as `make demo` runs the scripts before a numbered one; their output is not compared.
# The transcript is a golden file: brivalo-golden-compare compares it byte for byte, and
# rewrites it with BRIVALO_UPDATE_GOLDEN=1 (scripts/update-golden.sh).
set -euo pipefail
BUILD=$1; SCRIPT=$2; EXPECTED=$3; shift 3
WORK=$(mktemp -d /tmp/brivalo-scenario-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
"$BUILD/tools/demo/brivalo-demo" --output "$WORK/demo" "$@" > "$WORK/demo.log"
for before in ${BRIVALO_SCENARIO_BEFORE:-}; do
  "$BUILD/tools/host/brivalo-host" --home "$WORK/demo/host" --script "$before" --timeout 300 \
    > "$WORK/before.txt" 2>&1 || { echo "$before failed"; cat "$WORK/before.txt"; exit 1; }
done
set +e
"$BUILD/tools/host/brivalo-host" --home "$WORK/demo/host" --script "$SCRIPT" --timeout 120 \
  --define demo="$WORK/demo" > "$WORK/out.txt" 2> "$WORK/err.txt"
status=$?
set -e
# Paths of the temporary installation are replaced so the transcript is stable.
sed -i "s#$WORK/demo#DEMO#g" "$WORK/out.txt"
if [ $status -ne "${BRIVALO_SCENARIO_EXIT:-0}" ]; then
  echo "brivalo-host ended with $status"; cat "$WORK/out.txt"; cat "$WORK/err.txt"; exit 1
fi
"$BUILD/tests/golden/brivalo-golden-compare" "$EXPECTED" "$WORK/out.txt" ||
  { diff -u "$EXPECTED" "$WORK/out.txt" | head -60; exit 1; }
# Runs on the offscreen platform keep no window positions: the archives hold none afterwards.
for archive in "$WORK"/demo/archivi/*/archivio.fdb; do
  rows=$(echo "SELECT COUNT(*) FROM STOPOS1 WHERE COALESCE(POSX, POSY, DIMX, DIMY) IS NOT NULL;" | isql-fb -user SYSDBA -q "$archive" | grep -Eo '^ *[0-9]+ *$' | tr -d ' ')
  [ "$rows" = "0" ] || { echo "$archive holds $rows window positions after an offscreen run"; exit 1; }
done
