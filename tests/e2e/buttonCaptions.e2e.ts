import fs from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { waitFor } from "./harness/processes";
import { call, openMain } from "./harness/workstation";

const screenshots = path.resolve(__dirname, "../../build/e2e-screenshots/button-captions");

// Each caption's own width against the room its button gives it, in fractional pixels.
const measureCaptions = `
  const [selector] = arguments;
  return [...document.querySelectorAll(selector)].map((caption) => {
    const room = caption.getBoundingClientRect().width;
    caption.style.flexShrink = "0";
    const content = caption.getBoundingClientRect().width;
    caption.style.flexShrink = "";
    return { text: caption.textContent, room, content, fontSize: getComputedStyle(caption).fontSize };
  });`;

interface Measured {
  text: string;
  room: number;
  content: number;
  fontSize: string;
}

describe("captions of new buttons", () => {
  // New buttons are 100 x 20 at 13 px: "DRIVE (G)" showed as "DRIVE (…" in the builder and in
  // the dashboard, a fraction of a pixel too wide for its room.
  it("show a short name with its hotkey whole in the builder and in the dashboard", async () => {
    await Korvi.with({}, async (korvi) => {
      await openMain(korvi);
      const [builderId, previewId] = await korvi.evaluate<string[]>(
        "main",
        `const { dashboards } = window.__korviAutomation.registry;
         const ids = [];
         for (const name of ["Builder", "Preview"]) {
           const b = (type, label, hotkey, x, y) => ({ ...dashboards.makeButton(type), name: label, hotkey, x, y });
           const bundle = await dashboards.createDashboardTemplate({ name, sport: "basketball", width: 600, height: 300, gridVisible: false,
             buttons: [b("category", "Drive", "G", 20, 20), b("category", "Three", "V", 140, 20), b("category", "Post", "H", 260, 20),
                       b("descriptor", "Left", "Z", 20, 80), b("descriptor", "Right", "X", 140, 80), b("descriptor", "Block", "C", 260, 80)] });
           ids.push(bundle.template.id);
         }
         return ids;`,
      );
      await call(korvi, "main", "windows", "openWorkflowWindow", builderId);
      await call(korvi, "main", "windows", "openWorkflowWindow", previewId, { mode: "preview", projectId: "captions" });
      fs.mkdirSync(screenshots, { recursive: true });
      for (const [id, selector, name] of [
        [builderId, ".builder-button-caption", "builder"],
        [previewId, ".korvi-runtime-button-label", "dashboard"],
      ] as const) {
        const label = `workflow-window-${id}`;
        let seen: Measured[] = [];
        await waitFor(`six ${name} captions`, async () => {
          seen = await korvi.evaluate<Measured[]>(label, measureCaptions, selector);
          return seen.length === 6 && seen.every((caption) => caption.room > 0);
        }, 30_000).catch((error: Error) => {
          throw new Error(`${error.message}; last seen ${JSON.stringify(seen)}`);
        });
        await korvi.screenshot(label, path.join(screenshots, `${name}.png`));
        for (const caption of seen) {
          expect(caption.content, `${name}: ${JSON.stringify(caption)}`).toBeLessThanOrEqual(caption.room + 0.01);
          expect(caption.text).toMatch(/^\w+ \([A-Z]\)$/);
        }
      }
    });
  }, 120_000);
});
