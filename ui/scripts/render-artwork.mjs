// Renders the SVG artwork to the PNG images the pages ship: 8-bit RGB without alpha, at the
// sizes the asset table promises. Runs before the page build; skips images that are up to date.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const ui = join(dirname(fileURLToPath(import.meta.url)), "..");
const sourceDir = join(ui, "assets", "artwork");
const outputDir = join(ui, "assets", "generated");

// Tiles are drawn with transparent corners; they are flattened onto black, the colour of their frame.
const images = [
  { name: "zantrove-logo", width: 1774, height: 887 },
  { name: "korvi-icon", width: 1254, height: 1254 },
  { name: "pivot-icon", width: 1254, height: 1254 },
  { name: "crest-icon", width: 1254, height: 1254 },
];

function modified(path) {
  try {
    return statSync(path).mtimeMs;
  } catch {
    return -1;
  }
}

const scriptTime = modified(fileURLToPath(import.meta.url));
mkdirSync(outputDir, { recursive: true });
const work = mkdtempSync(join(tmpdir(), "korvi-artwork-"));
try {
  for (const { name, width, height } of images) {
    const svg = join(sourceDir, `${name}.svg`);
    const png = join(outputDir, `${name}.png`);
    const built = modified(png);
    if (built > modified(svg) && built > scriptTime) continue;
    const rendered = join(work, `${name}.png`);
    execFileSync("rsvg-convert", ["-w", String(width), "-h", String(height), "-b", "#000000", "-o", rendered, svg], {
      stdio: "inherit",
    });
    execFileSync("ffmpeg", ["-nostdin", "-loglevel", "error", "-y", "-i", rendered, "-pix_fmt", "rgb24", png], {
      stdio: "inherit",
    });
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
