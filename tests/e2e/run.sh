#!/usr/bin/env bash
# Runs the end-to-end tests: the real program under one Xvfb with openbox, driven by WebDriver.
set -euo pipefail
cd "$(dirname "$0")"
[ -x ../../build/korvi ] || { echo "build/korvi is missing: run make build first" >&2; exit 1; }
npx tsc --noEmit -p tsconfig.json
exec npx vitest run "$@"
