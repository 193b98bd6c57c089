import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import type { Plugin } from "vite";

// Emits every rendered image into the bundle, also those that no page imports (the family's other
// product tiles). An image that a page imports as well is the same asset and is written once.
export function artworkPlugin(generatedDir: string): Plugin {
  return {
    name: "korvi-artwork",
    apply: "build",
    buildStart() {
      const images = readdirSync(generatedDir).filter((name) => name.endsWith(".png"));
      if (images.length === 0) {
        this.error(`no rendered artwork in ${generatedDir}: run scripts/render-artwork.mjs first`);
      }
      for (const name of images.sort()) {
        this.emitFile({ type: "asset", name, source: readFileSync(join(generatedDir, name)) });
      }
    },
  };
}
