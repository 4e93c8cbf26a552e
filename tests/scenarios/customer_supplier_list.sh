#!/usr/bin/env bash
# Runs the list scenario: a fresh demo installation, the demo's tour and acquisition scripts,
# then the demo's script of the customer and supplier list, whose transcript is compared with the
# expected one once the time of the run and the paths of the installation are made stable.
# The file it writes must be records of 1,800 bytes, each ending with "A" and CR LF.
#   customer_supplier_list.sh BUILD_DIR DEMO_SCRIPTS EXPECTED [demo options...]
set -euo pipefail
BUILD=$1; SCRIPTS=$2; EXPECTED=$3; shift 3
WORK=$(mktemp -d /tmp/brivalo-list-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
"$BUILD/tools/demo/brivalo-demo" --output "$WORK/demo" "$@" > "$WORK/demo.log"
# What make demo runs before: the tour (which upgrades the archive once) and the acquisition.
for before in tour 1-acquisizione; do
  "$BUILD/tools/host/brivalo-host" --home "$WORK/demo/host" --script "$SCRIPTS/$before.script" \
    --timeout 300 > "$WORK/$before.txt" 2>&1 || { cat "$WORK/$before.txt"; exit 1; }
done
set +e
"$BUILD/tools/host/brivalo-host" --home "$WORK/demo/host" --script "$SCRIPTS/3-elenco-clienti-fornitori.script" \
  --timeout 300 > "$WORK/out.txt" 2> "$WORK/err.txt"
status=$?
set -e
# The installation's paths (also in the host's form, with backslashes) and the time of the run.
python3 - "$WORK/out.txt" "$WORK/demo" <<'PY'
import re, sys
path, demo = sys.argv[1], sys.argv[2]
text = open(path, encoding='utf-8').read()
text = text.replace(demo, 'DEMO').replace(demo.replace('/', '\\'), 'DEMO')
text = re.sub(r'Consolidamento \d{2}/\d{2}/\d{4} \d{2}:\d{2}:\d{2}', 'Consolidamento GG/MM/AAAA hh:mm:ss', text)
open(path, 'w', encoding='utf-8').write(text)
PY
if [ $status -ne 0 ]; then
  echo "brivalo-host ended with $status"; cat "$WORK/out.txt"; cat "$WORK/err.txt"; exit 1
fi
FILES=("$WORK"/demo/export/D001/*_ECF00.ecf)
[ ${#FILES[@]} -eq 1 ] && [ -f "${FILES[0]}" ] || { echo "no telematic file in export/D001"; exit 1; }
python3 - "${FILES[0]}" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
assert data and len(data) % 1800 == 0, f"size {len(data)} is not a multiple of 1800"
for at in range(0, len(data), 1800):
    record = data[at:at + 1800]
    assert record[-3:] == b'A\r\n' and b'\n' not in record[:-1], f"record at {at}"
assert data[0:1] == b'0' and data[-1800:-1799] == b'9' and data[-3600:-3599] == b'3'
PY
"$BUILD/tests/golden/brivalo-golden-compare" "$EXPECTED" "$WORK/out.txt" ||
  { diff -u "$EXPECTED" "$WORK/out.txt" | head -60; exit 1; }
# The year's printout (the demo's list print script) as a PDF: the declarant's page, one
# page per counterpart of the consolidated year and the totals' page.
"$BUILD/tools/host/brivalo-host" --home "$WORK/demo/host" --print-folder "$WORK/stampe" \
  --script "$SCRIPTS/8-stampa-elenco.script" --timeout 300 > "$WORK/print.txt" 2>&1 ||
  { echo "the list print script failed"; cat "$WORK/print.txt"; exit 1; }
PDF="$WORK/stampe/Stampa elenco clienti fornitori.pdf"
[ -f "$PDF" ] || { echo "no PDF at $PDF"; cat "$WORK/print.txt"; exit 1; }
PAGES=$(pdfinfo "$PDF" | sed -n 's/^Pages: *//p')
TEXT=$(pdftotext -layout "$PDF" -)
COUNTERPARTS=$(grep -cE '^ *(CLIENTE|FORNITORE) *$' <<< "$TEXT" || true)
[ "$PAGES" -eq $((COUNTERPARTS + 2)) ] && [ "$COUNTERPARTS" -gt 0 ] ||
  { echo "the print has $PAGES pages for $COUNTERPARTS counterparts"; exit 1; }
for wanted in "SOGGETTO CUI SI RIFERISCE LA COMUNICAZIONE" "DATI RIEPILOGATIVI" "Pagina $PAGES di $PAGES"; do
  grep -qF "$wanted" <<< "$TEXT" || { echo "the print lacks \"$wanted\""; exit 1; }
done
echo "Stampa: $PAGES pagine, $COUNTERPARTS clienti e fornitori"
