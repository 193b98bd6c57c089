import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { makeClip } from "./harness/media";
import { Pointer } from "./harness/pointer";
import { run, waitFor } from "./harness/processes";

const label = "playlist-window";
const shots = process.env.KORVI_E2E_SHOTS ?? path.join(os.tmpdir(), "korvi-title-card-shots");
const elementKey = "element-6066-11e4-a52e-4f735466cecf";

interface StoredLayer {
  type: string;
  x: number;
  y: number;
  width: number;
  height: number;
  text?: string;
  src?: string;
}

async function makePng(file: string, colour: string): Promise<string> {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  await run("ffmpeg", ["-v", "error", "-y", "-f", "lavfi", "-i", `color=c=${colour}:s=320x180`, "-frames:v", "1", file]);
  return file;
}

function storedCard(korvi: Korvi): Promise<{ id: string; durationMs: number; layers: StoredLayer[] } | null> {
  return korvi.evaluate(
    label,
    `const p = window.__korviAutomation.registry.presentations.getActivePresentation();
     const card = p?.lists.flatMap((list) => list.items).find((item) => item.type === "title_card");
     return card ? { id: card.id, durationMs: card.durationMs, layers: card.layers } : null;`,
  );
}

function editorOpen(korvi: Korvi): Promise<boolean> {
  return korvi.evaluate<boolean>(label, `return !!document.querySelector(".title-card-editor");`);
}

// Chooses files in the editor's file input as the system chooser would hand them over.
async function chooseFiles(korvi: Korvi, files: string[]): Promise<void> {
  const session = korvi.session!;
  await session.switchToWindow(await korvi.waitForWindow(label));
  const input = (await session.findElement("css selector", "[data-testid='title-card-image-input']")) as Record<string, string>;
  await session.elementSendKeys(input[elementKey], files.join("\n"));
}

async function settle(korvi: Korvi): Promise<void> {
  await korvi.evaluate(label, `await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))); return null;`);
}

// Clicks on a card play the presentation on; this test only edits, so the walk is stopped again.
async function stopSequence(korvi: Korvi): Promise<void> {
  await korvi.evaluate(label, `window.__korviAutomation.registry.presentationPlayback?.startSequencedPlayback?.("no-such-list"); return null;`);
}

// The language goes to every window at once; with storage full it is not remembered, which this
// test does not need.
async function setLanguage(korvi: Korvi, language: string): Promise<void> {
  await korvi.evaluate(
    label,
    `try { localStorage.setItem("korvi.language", arguments[0]); } catch {} const channel = new BroadcastChannel("korvi.language"); channel.postMessage(arguments[0]); channel.close(); return null;`,
    language,
  );
}

describe("title-card editor in the real program", () => {
  let home: string;
  let pngs: string[];
  let video: string;

  beforeAll(async () => {
    home = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-e2e-title-card-"));
    fs.mkdirSync(shots, { recursive: true });
    video = await makeClip(path.join(home, "videos", "game.mp4"), 4);
    pngs = [
      await makePng(path.join(home, "images", "crest.png"), "red"),
      await makePng(path.join(home, "images", "team.png"), "0x2060c0"),
    ];
  });

  afterAll(() => {
    fs.rmSync(home, { recursive: true, force: true });
  });

  it("designs a card with text and images, stores it, and keeps it open when storage is full", async () => {
    await Korvi.with({ home }, async (korvi) => {
      await korvi.launcherSettled();
      await korvi.evaluate("launcher", `await window.__korviAutomation.registry.windows.openPlaylistWindow(); return null;`);
      await korvi.waitForWindow(label);
      await korvi.evaluate(label, `window.__korviAutomation.registry.presentations.createPresentation({ name: "Film session" }); return null;`);
      await waitFor("the seeded presentation", async () =>
        korvi.evaluate<boolean>(label, `return !!document.querySelector(".playlist-list-row");`),
      );
      const windowId = await korvi.xWindowId(label);
      await run("xdotool", ["windowsize", "--sync", windowId, "1100", "720"]);
      await run("xdotool", ["windowmove", "--sync", windowId, "0", "0"]);
      let pointer = await Pointer.of(korvi, label);
      await pointer.click('[aria-label="Add title card"]');
      await waitFor("the card row", async () => korvi.evaluate<boolean>(label, `return !!document.querySelector(".playlist-card-row");`));

      const openEditor = async () => {
        await pointer.activate();
        await pointer.doubleClick(".playlist-card-row");
        await stopSequence(korvi);
        await waitFor("the editor", async () => editorOpen(korvi));
        pointer = await Pointer.of(korvi, label);
      };
      // The video window, as the library's Open leaves it, beside this one: it shows the card saved.
      await korvi.evaluate(label, `await window.__korviAutomation.registry.windows.focusOrOpenVideoWindow({ path: arguments[0], filename: "game.mp4" }); return null;`, video);
      const videoLabel = await waitFor("the video window", async () =>
        [...(await korvi.windowsByLabel()).keys()].find((name) => name.startsWith("video-window-")),
      );
      await run("xdotool", ["windowmove", "--sync", await korvi.xWindowId(videoLabel), "1110", "0"]);
      await openEditor();
      // The card's click plays it: the video window takes the focus once it shows the card, so the
      // keys go to this window only after that.
      await waitFor("the card in the video window", async () =>
        korvi.evaluate<boolean>(videoLabel, `return !!document.querySelector(".title-card-overlay");`),
      );
      pointer = await Pointer.of(korvi, label);

      // Text: "Add text", then the words typed into its field.
      await pointer.click(".title-card-editor-action", 1);
      await pointer.click(".title-card-editor-controls textarea");
      await pointer.key("ctrl+a");
      await pointer.type("Defence drills");
      // The duration typed out of range shows as typed and saves clamped.
      await pointer.click(".title-card-editor-duration input");
      await pointer.key("ctrl+a");
      await pointer.type("75");
      expect(await korvi.evaluate<string>(label, `return document.querySelector(".title-card-editor-duration input").value;`)).toBe("75");

      // Two PNGs at once: both become layers, stepped from the corner, the first selected.
      await chooseFiles(korvi, pngs);
      await waitFor("no text field once the first image is selected", async () =>
        korvi.evaluate<boolean>(label, `return !document.querySelector(".title-card-editor-controls textarea");`),
      );
      await settle(korvi);
      const canvas = await pointer.centre(".title-card-editor-canvas");
      // The canvas is 640 x 360 drawn at 1:1; its top-left corner in window pixels.
      const origin = { x: canvas.x - 320, y: canvas.y - 180 };
      await korvi.screenshot(label, path.join(shots, "01-editor-en.png"));

      // Drag the second image (on top, at 68,68 .. 288,192) by its middle to the right and down.
      await pointer.activate();
      await pointer.drag({ x: origin.x + 200, y: origin.y + 150 }, { x: origin.x + 300, y: origin.y + 200 });
      await settle(korvi);
      // Then select it and pull its bottom-right handle outwards.
      await pointer.moveTo({ x: origin.x + 300, y: origin.y + 200 });
      await run("xdotool", ["click", "1"]);
      await settle(korvi);
      await pointer.drag({ x: origin.x + 68 + 100 + 220, y: origin.y + 68 + 50 + 124 }, { x: origin.x + 68 + 100 + 280, y: origin.y + 68 + 50 + 158 });
      await settle(korvi);
      await korvi.screenshot(label, path.join(shots, "02-dragged-resized.png"));
      const selectedLayer = () => korvi.evaluate<string>(label, `return document.querySelector("[data-testid='title-card-canvas']").dataset.selectedLayer;`);
      expect(await selectedLayer()).not.toBe("");
      // A press on the background, outside every layer, clears the selection.
      await pointer.moveTo({ x: origin.x + 600, y: origin.y + 20 });
      await run("xdotool", ["click", "1"]);
      await waitFor("no layer selected", async () => (await selectedLayer()) === "");

      await pointer.click(".title-card-editor-save");
      await waitFor("the editor closed after Save", async () => !(await editorOpen(korvi)));
      const saved = await storedCard(korvi);
      expect(saved?.durationMs).toBe(60000);
      expect(saved?.layers.map((layer) => layer.type)).toEqual(["text", "image", "image"]);
      expect(saved?.layers[0].text).toBe("Defence drills");
      expect(saved?.layers.every((layer) => layer.type === "text" || layer.src?.startsWith("data:image/png;base64,"))).toBe(true);
      await waitFor("the video window showing the new card", async () =>
        korvi.evaluate<boolean>(videoLabel, `return (document.querySelector("[data-testid='title-card-overlay']")?.textContent ?? "").includes("Defence drills");`),
      );
      await korvi.screenshot(videoLabel, path.join(shots, "02b-video-window.png"));
      const [, first, second] = saved!.layers;
      expect([first.x, first.y, first.width, first.height]).toEqual([48, 48, 220, 124]);
      // Moved by 100 x 50, then grown with its aspect ratio kept by the corner handle.
      expect(Math.round(second.x)).toBe(168);
      expect(Math.round(second.y)).toBe(118);
      expect(second.width).toBeGreaterThan(240);
      expect(second.width / second.height).toBeCloseTo(220 / 124, 1);

      // Storage nearly full: Save keeps the editor and its work, and says why.
      await korvi.evaluate(
        label,
        `let low = 0, high = 6000000;
         while (high - low > 8) {
           const size = Math.floor((low + high) / 2);
           try { localStorage.setItem("korvi.test.filler", "x".repeat(size)); low = size; } catch { high = size; }
         }
         localStorage.setItem("korvi.test.filler", "x".repeat(low));
         return null;`,
      );
      await openEditor();
      await chooseFiles(korvi, [pngs[0]]);
      await waitFor("the third image", async () =>
        korvi.evaluate<boolean>(label, `return !document.querySelector(".title-card-editor-controls textarea");`),
      );
      await pointer.click(".title-card-editor-save");
      await waitFor("the message", async () =>
        (await korvi.evaluate<string>(label, `return document.querySelector(".title-card-editor-error")?.textContent ?? "";`)) ===
        "The title card could not be saved. Try smaller images.",
      );
      expect(await editorOpen(korvi)).toBe(true);
      expect((await storedCard(korvi))?.layers).toHaveLength(3);
      await korvi.screenshot(label, path.join(shots, "03-not-saved-en.png"));

      // Russian, in the playlist window's smallest size: Save stays on screen.
      await setLanguage(korvi, "ru");
      await waitFor("the Russian message", async () =>
        (await korvi.evaluate<string>(label, `return document.querySelector(".title-card-editor-error")?.textContent ?? "";`)) ===
        "Не удалось сохранить титр. Попробуйте изображения поменьше.",
      );
      await korvi.screenshot(label, path.join(shots, "04-not-saved-ru.png"));
      await run("xdotool", ["windowsize", "--sync", windowId, "640", "300"]);
      await waitFor("the small window", async () => korvi.evaluate<boolean>(label, `return innerWidth <= 660 && innerHeight <= 320;`));
      const save = await korvi.evaluate<{ bottom: number; right: number; height: number; width: number }>(
        label,
        `const rect = document.querySelector(".title-card-editor-save").getBoundingClientRect();
         return { bottom: rect.bottom, right: rect.right, height: innerHeight, width: innerWidth };`,
      );
      expect(save.bottom).toBeLessThanOrEqual(save.height);
      expect(save.right).toBeLessThanOrEqual(save.width);
      await korvi.screenshot(label, path.join(shots, "05-small-window-ru.png"));

      // Room again: the same Save now stores the card with the third image and closes.
      await korvi.evaluate(label, `localStorage.removeItem("korvi.test.filler"); return null;`);
      pointer = await Pointer.of(korvi, label);
      await pointer.click(".title-card-editor-save");
      await waitFor("the editor closed", async () => !(await editorOpen(korvi)));
      expect((await storedCard(korvi))?.layers).toHaveLength(4);
      expect(await korvi.evaluate<string>(label, `return document.querySelector(".playlist-status")?.textContent ?? "";`)).toBe("");
      await korvi.screenshot(label, path.join(shots, "06-saved-ru.png"));
      await setLanguage(korvi, "en");
    });
  });
});
