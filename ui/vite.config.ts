import react from "@vitejs/plugin-react";
import { defineConfig } from "vite";

export default defineConfig({
  root: __dirname,
  base: "/",
  plugins: [react()],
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
        entryFileNames: "assets/index-[hash].js",
        assetFileNames: "assets/[name]-[hash][extname]",
      },
    },
  },
  test: {
    environment: "jsdom",
    include: ["**/*.test.ts", "**/*.test.tsx"],
    exclude: ["node_modules/**"],
  },
});
