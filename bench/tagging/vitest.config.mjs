// The tag road benchmark runs the real program like the end-to-end tests: one Xvfb with openbox,
// programs one after another, with the same harness (run from tests/e2e, whose packages it uses).
export default {
  // The harness and its packages lie outside this folder.
  server: { fs: { strict: false } },
  // Run records stay out of the sources.
  cacheDir: "../../build/bench-vitest-cache",
  test: {
    include: ["*.e2e.ts"],
    globalSetup: ["../../tests/e2e/harness/globalSetup.ts"],
    testTimeout: 600_000,
    hookTimeout: 60_000,
    fileParallelism: false,
    pool: "forks",
    poolOptions: { forks: { singleFork: true } },
  },
};
