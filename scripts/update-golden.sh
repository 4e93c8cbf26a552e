#!/usr/bin/env bash
# Regenerates the golden references after a change of a writer's output, for review:
# builds, runs the golden tests (label "golden": tests/golden/ and the scenario transcripts)
# with BRIVALO_UPDATE_GOLDEN=1, which writes each output over its reference, and lists what
# changed. Review the changes with git diff (binary references: cmp -l, xxd) before
# committing them; a reference that should not have changed is a fault of the writer.
#   scripts/update-golden.sh [ctest options, e.g. -R GoldenCsv]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
make build BUILD="$BUILD"
(cd "$BUILD" && BRIVALO_UPDATE_GOLDEN=1 QT_QPA_PLATFORM=offscreen ctest -L golden --output-on-failure "$@")
echo "References changed:"
git status --short -- tests/golden/references tests/scenarios
