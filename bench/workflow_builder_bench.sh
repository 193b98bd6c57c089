#!/usr/bin/env bash
# The workflow builder's drag and autosave in the real program (see workflow_builder_bench.ts).
set -euo pipefail
cd "$(dirname "$0")/../tests/e2e"
[ -x ../../build/korvi ] || { echo "build/korvi is missing: run make build first" >&2; exit 1; }
# Only its own file: the other benchmarks of bench/ are plain scripts that run when imported.
exec npx vitest run --config bench.vitest.config.ts workflow_builder_bench "$@"
