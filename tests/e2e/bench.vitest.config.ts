import path from "node:path";
import { fileURLToPath } from "node:url";
import { defineConfig } from "vitest/config";

const e2e = path.dirname(fileURLToPath(import.meta.url));
const bench = path.join(e2e, "..", "..", "bench");

// Benchmarks of bench/ that drive the real program on this harness: one Xvfb with openbox,
// WebDriver. They import vitest from here.
export default defineConfig({
  root: e2e,
  server: { fs: { allow: [e2e, bench] } },
  resolve: { alias: { vitest: path.join(e2e, "node_modules", "vitest") } },
  test: {
    include: [path.join(bench, "*_bench.ts")],
    globalSetup: [path.join(e2e, "harness", "globalSetup.ts")],
    testTimeout: 600_000,
    hookTimeout: 60_000,
    pool: "forks",
    poolOptions: { forks: { singleFork: true } },
  },
});
