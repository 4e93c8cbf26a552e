#!/usr/bin/env bash
# Runs the demo's 2017 export end to end: a fresh demo installation, script 6 as make demo
# runs it, then script 7; compares script 7's transcript and checks the four files it wrote
# into export/D002: one of each kind, an empty first line, CR LF line ends, every record
# ending with ";", the number of fields of each kind, and each document's rows in CF_FATRIEP
# adding up to its amount in CF_FAT (to minus the amount for a credit note).
#   spesometro_2017_files.sh BUILD_DIR DEMO_SCRIPTS EXPECTED [demo options...]
# The transcript is a golden file (BRIVALO_UPDATE_GOLDEN=1 rewrites it after a reviewed change).
set -euo pipefail
BUILD=$1; SCRIPTS=$2; EXPECTED=$3; shift 3
WORK=$(mktemp -d /tmp/brivalo-spe2017-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
"$BUILD/tools/demo/brivalo-demo" --output "$WORK/demo" "$@" > "$WORK/demo.log"
HOST=("$BUILD/tools/host/brivalo-host" --home "$WORK/demo/host" --timeout 300)
"${HOST[@]}" --script "$SCRIPTS/6-spesometro2017.script" > "$WORK/6.txt" 2>&1 || {
  echo "script 6 failed"; cat "$WORK/6.txt"; exit 1; }
"${HOST[@]}" --script "$SCRIPTS/7-file-spesometro2017.script" > "$WORK/out.txt" 2> "$WORK/err.txt" || {
  echo "script 7 failed"; cat "$WORK/out.txt" "$WORK/err.txt"; exit 1; }
# The window shows the folder as the host writes it, with backslashes.
sed -i -E -e "s#$WORK/demo#DEMO#g" -e 's#\\tmp\\brivalo-spe2017-[A-Za-z0-9]+\\demo#DEMO#g' "$WORK/out.txt"
"$BUILD/tests/golden/brivalo-golden-compare" "$EXPECTED" "$WORK/out.txt" ||
  { diff -u "$EXPECTED" "$WORK/out.txt" | head -60; exit 1; }
FOLDER="$WORK/demo/export/D002"
fail() { echo "$1"; ls -l "$FOLDER"; exit 1; }
declare -A FILE FIELDS=([CON]=55 [CLIFOR]=34 [FAT]=22 [FATRIEP]=15)
for kind in CON CLIFOR FAT FATRIEP; do
  files=("$FOLDER"/[0-9]*_${kind}_*.CSV)
  [ ${#files[@]} -eq 1 ] && [ -f "${files[0]}" ] || fail "expected one ${kind} file"
  file=${files[0]}
  [ "$(head -c 2 "$file" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$file does not open with an empty line"
  records=$(tail -n +2 "$file" | wc -l)
  [ "$records" -ge 1 ] || fail "$file has no record"
  bad=$(tail -n +2 "$file" | awk -v n="${FIELDS[$kind]}" '!/;\r$/ || gsub(/;/, ";") != n' | wc -l)
  [ "$bad" -eq 0 ] || fail "$file: $bad records without ${FIELDS[$kind]} fields, \";\" and CR LF"
  FILE[$kind]=$file
  echo "$kind: $records records"
done
# Field 7 is the document, field 16 the amount of CF_FAT; fields 9 and 10 the taxable and
# tax of a CF_FATRIEP row. Amounts have two decimals: compare in cents.
MISMATCH=$(awk -F';' '
  FNR == 1 { next }
  FILENAME == ARGV[1] { split($16, p, "."); c = p[1] * 100 + (substr($16, 1, 1) == "-" ? -p[2] : p[2]);
                        amount[$6 $7] = (c < 0 ? -c : c); next }
  { split($9, t, "."); split($10, x, ".");
    rows[$6 $7] += t[1] * 100 + (substr($9, 1, 1) == "-" ? -t[2] : t[2]) + x[1] * 100 + (substr($10, 1, 1) == "-" ? -x[2] : x[2]) }
  END { for (d in amount) if (amount[d] != rows[d] + 0) print d, amount[d], rows[d] }' "${FILE[FAT]}" "${FILE[FATRIEP]}")
[ -z "$MISMATCH" ] || fail "documents whose rows do not add up: $MISMATCH"
