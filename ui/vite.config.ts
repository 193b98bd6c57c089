import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import { defineConfig } from "vitest/config";
import { artworkPlugin } from "./scripts/artworkPlugin";

const root = fileURLToPath(new URL(".", import.meta.url));

export default defineConfig({
  root,
  base: "/",
  plugins: [react(), artworkPlugin(fileURLToPath(new URL("./assets/generated", import.meta.url)))],
  build: {
    outDir: "../dist",
    emptyOutDir: true,
    // Every image stays a file of its own: the program serves them from its asset table.
    assetsInlineLimit: 0,
    // The web view is WebKitGTK 2.50.
    target: "safari16",
    modulePreload: false,
    cssCodeSplit: false,
    rollupOptions: {
      output: {
        // One script bundle for every page of every window.
        inlineDynamicImports: true,
        // Asset keys carry an eight-character code.
        entryFileNames: "assets/index-[hash:8].js",
        // The one stylesheet is named after the entry, like the script.
        assetFileNames: (asset) =>
          asset.names.some((name) => name.endsWith(".css"))
            ? "assets/index-[hash:8][extname]"
            : "assets/[name]-[hash:8][extname]",
      },
    },
  },
  test: {
    environment: "jsdom",
    // The canvas library's Node entry needs a native canvas package; the pages use its browser
    // entry, which also runs under jsdom.
    alias: [
      { find: /^konva$/, replacement: "konva/lib/index.js" },
      { find: /^react-konva$/, replacement: "react-konva/es/ReactKonva.js" },
    ],
    server: { deps: { inline: [/react-konva/, /konva/] } },
    include: ["**/*.test.ts", "**/*.test.tsx"],
    exclude: ["node_modules/**"],
    setupFiles: ["./testing/setup.ts"],
    // A budget for a loaded machine, not a measure of speed: no test asserts on time.
    testTimeout: 20_000,
  },
});
