#!/usr/bin/env bash
# Runs one host scenario end to end: a fresh demo installation, brivalo-host --script on it,
# and a byte comparison of what the host printed with the expected transcript.
#   run-scenario.sh BUILD_DIR SCRIPT EXPECTED [demo options...]
# BRIVALO_UPDATE_GOLDEN=1 rewrites the expected transcript after a reviewed change.
set -euo pipefail
BUILD=$1; SCRIPT=$2; EXPECTED=$3; shift 3
WORK=$(mktemp -d /tmp/brivalo-scenario-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
"$BUILD/tools/demo/brivalo-demo" --output "$WORK/demo" "$@" > "$WORK/demo.log"
set +e
"$BUILD/tools/host/brivalo-host" --home "$WORK/demo/host" --script "$SCRIPT" --timeout 120 \
  --define demo="$WORK/demo" > "$WORK/out.txt" 2> "$WORK/err.txt"
status=$?
set -e
# Paths of the temporary installation are replaced so the transcript is stable.
sed -i "s#$WORK/demo#DEMO#g" "$WORK/out.txt"
if [ "${BRIVALO_UPDATE_GOLDEN:-}" = 1 ]; then
  cp "$WORK/out.txt" "$EXPECTED"
fi
if [ $status -ne 0 ]; then
  echo "brivalo-host ended with $status"; cat "$WORK/out.txt"; cat "$WORK/err.txt"; exit 1
fi
if ! diff -u "$EXPECTED" "$WORK/out.txt"; then
  echo "transcript differs from $EXPECTED (BRIVALO_UPDATE_GOLDEN=1 to accept)"; exit 1
fi
