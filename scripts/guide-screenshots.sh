#!/usr/bin/env bash
# Makes the README's first-game pictures again: builds Korvi, plays the coach's game end to end
# under Xvfb and keeps the four pictures it takes on the way in docs/.
set -euo pipefail
cd "$(dirname "$0")/.."

make --no-print-directory build
out="$(pwd)/docs"
mkdir -p "$out"
KORVI_GUIDE_SHOTS="$out" bash tests/e2e/run.sh coachGame.e2e.ts
ls -l "$out"/*.png
