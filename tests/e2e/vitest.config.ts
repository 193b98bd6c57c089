import { defineConfig } from "vitest/config";

// The real program under one Xvfb for the whole run; programs run one after another.
export default defineConfig({
  test: {
    include: ["**/*.e2e.ts"],
    exclude: ["node_modules/**"],
    globalSetup: ["./harness/globalSetup.ts"],
    testTimeout: 120_000,
    hookTimeout: 60_000,
    fileParallelism: false,
    // A failed test runs once more from a fresh home: on a loaded machine a WebDriver command can
    // hang while windows come and go. The output marks every test that needed it ("retry x1").
    retry: 1,
    pool: "forks",
    poolOptions: { forks: { singleFork: true } },
  },
});
