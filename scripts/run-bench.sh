#!/usr/bin/env bash
# Runs every benchmark of the build at its default size; each prints BENCH lines.
#   scripts/run-bench.sh BUILD_DIR [extra arguments for every benchmark]
# A benchmark that fails does not stop the others: every run prints the BENCH lines of all
# benchmarks that finished, gathered again at the end, and exits with 1 when one failed.
set -uo pipefail
BUILD=${1:-build}
shift || true
output=$(mktemp)
trap 'rm -f "$output"' EXIT
benches=$(find "$BUILD/bench" -type f -name 'brivalo-bench-*' -perm -u+x 2>/dev/null | sort)
if [ -z "$benches" ]; then
  echo "No benchmarks built in $BUILD/bench"
  exit 0
fi
failed=()
for bench in $benches; do
  name=$(basename "$bench")
  echo "== $name"
  "$bench" "$@" | tee -a "$output"
  status=${PIPESTATUS[0]}
  if [ "$status" != 0 ]; then
    echo "!! $name ended with status $status"
    failed+=("$name")
  fi
done
echo "== summary"
grep '^BENCH ' "$output"
if [ ${#failed[@]} -gt 0 ]; then
  echo "!! failed: ${failed[*]}"
  exit 1
fi
