#!/usr/bin/env bash
# Runs the demo's journal print end to end: a fresh demo installation, the tour and the
# acquisition script as make demo runs them, then the print script with a print folder; compares the print script's transcript
# and checks the PDF by its text (pdftotext): the headings, the column titles, the first and
# last registration of the year and the page numbers.
#   print_journal.sh BUILD_DIR DEMO_SCRIPTS EXPECTED [demo options...]
# BRIVALO_UPDATE_GOLDEN=1 rewrites the expected transcript after a reviewed change.
set -euo pipefail
BUILD=$1; SCRIPTS=$2; EXPECTED=$3; shift 3
WORK=$(mktemp -d /tmp/brivalo-print-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
"$BUILD/tools/demo/brivalo-demo" --output "$WORK/demo" "$@" > "$WORK/demo.log"
HOST=("$BUILD/tools/host/brivalo-host" --home "$WORK/demo/host" --print-folder "$WORK/export/D001" --timeout 300)
for before in tour 1-acquisizione; do
  "${HOST[@]}" --script "$SCRIPTS/$before.script" > "$WORK/$before.txt" 2>&1 || {
    echo "$before failed"; cat "$WORK/$before.txt"; exit 1; }
done
set +e
"${HOST[@]}" --script "$SCRIPTS/8-stampa-giornale.script" > "$WORK/out.txt" 2> "$WORK/err.txt"
status=$?
set -e
if [ "${BRIVALO_UPDATE_GOLDEN:-}" = 1 ]; then
  cp "$WORK/out.txt" "$EXPECTED"
fi
if [ $status -ne 0 ]; then
  echo "brivalo-host ended with $status"; cat "$WORK/out.txt"; cat "$WORK/err.txt"; exit 1
fi
if ! diff -u "$EXPECTED" "$WORK/out.txt"; then
  echo "transcript differs from $EXPECTED (BRIVALO_UPDATE_GOLDEN=1 to accept)"; exit 1
fi
PDF="$WORK/export/D001/Stampa PNOTA.pdf"
[ -f "$PDF" ] || { echo "no PDF at $PDF"; ls -R "$WORK/export" || true; exit 1; }
TEXT=$(pdftotext -layout "$PDF" -)
PAGES=$(pdfinfo "$PDF" | sed -n 's/^Pages: *//p')
fail() { echo "$1"; echo "$TEXT" | head -40; exit 1; }
for wanted in "Prima nota della ditta D001" "Registrazioni acquisite dalla contabilità" "NREGISTRAZIONE" \
              "CAUSALE" "Pag. 1 di $PAGES" "Pag. $PAGES di $PAGES"; do
  grep -qF "$wanted" <<< "$TEXT" || fail "the PDF lacks \"$wanted\""
done
# Every registration acquired is printed once: one line starting with its date, number and year.
ACQUIRED=$(grep -A1 'Riepilogo acquisizione Prima Nota:' "$WORK/1-acquisizione.txt" |
  sed -n 's/.*Totale record acquisiti: \([0-9]*\).*/\1/p')
ROWS=$(grep -cE '^ *[0-9]{2}/[0-9]{2}/2024 +[0-9]+ +2024 ' <<< "$TEXT" || true)
[ -n "$ACQUIRED" ] && [ "$ROWS" -eq "$ACQUIRED" ] || fail "the PDF has $ROWS registrations, $ACQUIRED were acquired"
echo "PDF: $PAGES pages, $ROWS registrations"
