#!/usr/bin/env bash
# Runs every benchmark of the build at its default size; each prints BENCH lines.
#   scripts/run-bench.sh BUILD_DIR [extra arguments for every benchmark]
set -euo pipefail
BUILD=${1:-build}
shift || true
found=0
for bench in $(find "$BUILD/bench" -type f -name 'brivalo-bench-*' -perm -u+x | sort); do
  found=1
  echo "== $(basename "$bench")"
  "$bench" "$@"
done
[ $found = 1 ] || echo "No benchmarks built in $BUILD/bench"
