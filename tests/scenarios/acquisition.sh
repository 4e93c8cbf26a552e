#!/usr/bin/env bash
# Runs the acquisition scenario: a fresh demo installation, brivalo-host --script on it, and
# a comparison with the expected transcript once the time of each run (the log line
# "Acquisizione dd/mm/yyyy hh:mm:ss") and the paths of the installation are made stable.
#   acquisition.sh BUILD_DIR SCRIPT EXPECTED [demo options...]
# The transcript is a golden file: brivalo-golden-compare compares it byte for byte, and
# rewrites it with BRIVALO_UPDATE_GOLDEN=1 (scripts/update-golden.sh).
set -euo pipefail
BUILD=$1; SCRIPT=$2; EXPECTED=$3; shift 3
WORK=$(mktemp -d /tmp/brivalo-acquisition-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
"$BUILD/tools/demo/brivalo-demo" --output "$WORK/demo" "$@" > "$WORK/demo.log"
set +e
"$BUILD/tools/host/brivalo-host" --home "$WORK/demo/host" --script "$SCRIPT" --timeout 300 \
  > "$WORK/out.txt" 2> "$WORK/err.txt"
status=$?
set -e
sed -i -E -e "s#$WORK/demo#DEMO#g" \
  -e 's#Acquisizione [0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}#Acquisizione GG/MM/AAAA hh:mm:ss#' \
  "$WORK/out.txt"
if [ $status -ne 0 ]; then
  echo "brivalo-host ended with $status"; cat "$WORK/out.txt"; cat "$WORK/err.txt"; exit 1
fi
# The log file holds the last run, in Windows-1252 with CR LF line ends.
LOG="$WORK/demo/host/Log/Acquisizioni.txt"
if ! grep -q $'Riepilogo acquisizione Prima Nota:\r$' "$LOG"; then
  echo "the log file $LOG does not hold the last run with CR LF line ends"; exit 1
fi
"$BUILD/tests/golden/brivalo-golden-compare" "$EXPECTED" "$WORK/out.txt" ||
  { diff -u "$EXPECTED" "$WORK/out.txt" | head -60; exit 1; }
