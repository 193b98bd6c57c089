import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { run, waitFor } from "./harness/processes";
import { call, feed, feedOf, feedWindowLabel, feedWindowRows, openMain, openWorkstation, playAt, pressKey, videoTime } from "./harness/workstation";

const screenshots = path.resolve(__dirname, "../../build/e2e-screenshots/runtime-dashboard");

describe("runtime dashboard in the real program", () => {
  it("tags by key in the workflow window and from the video window, a held key once, J at the press's time", async () => {
    await Korvi.with({}, async (korvi) => {
      await openMain(korvi);
      const ws = await openWorkstation(korvi);
      await playAt(korvi, ws.videoLabel, 20);

      const before = await videoTime(korvi, ws.videoLabel);
      await pressKey(korvi, ws.workflowLabel, "k");
      const after = await videoTime(korvi, ws.videoLabel);
      let items = await feedOf(korvi, ws.projectId, 1);
      expect(items[0]).toMatchObject({ categoryName: "Shot", videoPath: ws.clip });
      await waitFor("the register in the feed window", async () => ((await feedWindowRows(korvi)).includes(items[0].id) ? true : undefined));
      expect(items[0].timestampSeconds!).toBeGreaterThanOrEqual(before - 0.5);
      expect(items[0].timestampSeconds!).toBeLessThanOrEqual(after + 0.5);
      await pressKey(korvi, ws.workflowLabel, "l");
      await waitFor("the descriptor", async () => ((await feed(korvi, ws.projectId))[0]?.descriptorIds.length === 1 ? true : undefined));
      fs.mkdirSync(screenshots, { recursive: true });
      await korvi.screenshot(ws.workflowLabel, path.join(screenshots, "tagging.png"));

      // From the video window and from the feed window: forwarded to the dashboard.
      await pressKey(korvi, ws.videoLabel, "k");
      items = await feedOf(korvi, ws.projectId, 2);
      await pressKey(korvi, feedWindowLabel, "k");
      items = await feedOf(korvi, ws.projectId, 3);
      await korvi.screenshot(feedWindowLabel, path.join(screenshots, "feed-window.png"));

      // A held key repeats under X11; it tags once. The page counts the repeats, so the test
      // knows they came; a later single press marks the end of what the hold produced.
      await korvi.evaluate(ws.workflowLabel, `window.__repeats = 0; window.addEventListener("keydown", (e) => { if (e.repeat) window.__repeats += 1; }); return null;`);
      const id = await korvi.xWindowId(ws.workflowLabel);
      await run("xdotool", ["windowactivate", "--sync", id]);
      await run("xdotool", ["keydown", "k"]);
      await waitFor("repeats of the held key", async () => ((await korvi.evaluate<number>(ws.workflowLabel, "return window.__repeats;")) >= 5 ? true : undefined));
      await run("xdotool", ["keyup", "k"]);
      await pressKey(korvi, ws.workflowLabel, "k");
      items = await feedOf(korvi, ws.projectId, 5);
      expect(await feed(korvi, ws.projectId)).toHaveLength(5);

      // J in the video window seeks back 10 s; the tag is at the time of the press.
      const atJ = await videoTime(korvi, ws.videoLabel);
      await pressKey(korvi, ws.videoLabel, "j");
      items = await feedOf(korvi, ws.projectId, 6);
      expect(items[0].categoryName).toBe("Jump");
      expect(items[0].timestampSeconds!).toBeGreaterThanOrEqual(atJ - 0.5);
      expect(items[0].timestampSeconds!).toBeLessThanOrEqual(atJ + 1.5);
    });
  });

  it("a recording closed by Alt+F4 leaves the feed; a shown register survives a kill", async () => {
    const home = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-e2e-runtime-"));
    try {
      let projectId = "";
      const first = await Korvi.start({ home });
      try {
        await openMain(first);
        const ws = await openWorkstation(first);
        projectId = ws.projectId;
        await playAt(first, ws.videoLabel, 5);
        await pressKey(first, ws.workflowLabel, "k", "g");
        const items = await feedOf(first, projectId, 2);
        expect(items.map((item) => item.isRecording)).toEqual([true, false]);
        await first.closeByUser(ws.workflowLabel);
        await waitFor("the recording gone", async () => ((await feed(first, projectId)).length === 1 ? true : undefined));

        await call(first, "main", "windows", "openWorkflowWindow", ws.workflowId, { mode: "preview", projectId });
        await waitFor("the runtime dashboard again", () =>
          first.evaluate<boolean>(ws.workflowLabel, `return document.querySelector("[data-testid=runtime-dashboard] button") !== null;`),
        );
        await pressKey(first, ws.workflowLabel, "k");
        // Killed as soon as the feed window shows the register, with no pause to let writes settle.
        await waitFor("the register in the feed window", async () => ((await feedWindowRows(first)).length === 2 ? true : undefined), 20_000, 0);
        first.program.child.kill("SIGKILL");
        await first.program.exited;
      } finally {
        await first.stop();
      }
      await Korvi.with({ home }, async (second) => {
        expect(await feed(second, projectId, "launcher")).toHaveLength(2);
      });
    } finally {
      fs.rmSync(home, { recursive: true, force: true });
    }
  });
});

// Fills local storage to the last few characters, as every project's records together can.
async function fillStorage(korvi: Korvi, label: string): Promise<void> {
  await korvi.evaluate(
    label,
    `let size = 1 << 20; let count = 0;
     while (size >= 1) {
       try { localStorage.setItem("korvi.test.filler." + count, "x".repeat(size)); count += 1; }
       catch { size = size >> 1; }
     }
     return null;`,
  );
}

async function freeStorage(korvi: Korvi, label: string): Promise<void> {
  await korvi.evaluate(label, `for (const key of Object.keys(localStorage)) if (key.startsWith("korvi.test.filler.")) localStorage.removeItem(key); return null;`);
}

function stripText(korvi: Korvi, label: string): Promise<string | null> {
  return korvi.evaluate<string | null>(label, `const strip = document.querySelector("[data-testid=runtime-feed-not-saved]"); return strip ? strip.textContent : null;`);
}

describe("runtime dashboard's hard cases in the real program", () => {
  it.each([
    ["en", "Tags are not being saved: local storage is full."],
    ["ru", "Теги не сохраняются: локальное хранилище заполнено."],
  ] as const)("storage full (%s): the strip shows, and once room is made both tags are stored", async (language, text) => {
    await Korvi.with({}, async (korvi) => {
      await openMain(korvi, language);
      const ws = await openWorkstation(korvi);
      await playAt(korvi, ws.videoLabel, 10);
      // Other windows remove records of their own now and then (the clock, a review), which can
      // make room again: the storage is topped up before each press until one is refused.
      // The snapshot is posted even when it was not stored: its size tells the press was applied.
      await korvi.evaluate(
        "main",
        `window.__shownCount = 0;
         window.__korviAutomation.registry.liveTagging.subscribeRegisterFeedSnapshot((snapshot) => { window.__shownCount = snapshot.items.length; }, arguments[0]);
         return null;`,
        ws.projectId,
      );
      let pressed = 0;
      while ((await stripText(korvi, ws.workflowLabel)) !== text) {
        if (pressed === 5) throw new Error("no press was refused by the full storage");
        await fillStorage(korvi, "main");
        await pressKey(korvi, ws.workflowLabel, "k");
        pressed += 1;
        await waitFor("the press applied", async () => ((await korvi.evaluate<number>("main", "return window.__shownCount;")) === pressed ? true : undefined));
      }
      expect((await feed(korvi, ws.projectId)).length).toBeLessThan(pressed);
      fs.mkdirSync(screenshots, { recursive: true });
      await korvi.screenshot(ws.workflowLabel, path.join(screenshots, `storage-full-${language}.png`));
      await freeStorage(korvi, "main");
      await pressKey(korvi, ws.workflowLabel, "k");
      await feedOf(korvi, ws.projectId, pressed + 1);
      await waitFor("the strip gone", async () => ((await stripText(korvi, ws.workflowLabel)) === null ? true : undefined));
    });
  });

  it("a recording ends with the workstation and with Edit; another project's writes change nothing of the project tagged", async () => {
    await Korvi.with({}, async (korvi) => {
      await openMain(korvi);
      const ws = await openWorkstation(korvi);
      await playAt(korvi, ws.videoLabel, 5);

      // Another project becomes active and its feed is written (the playlist window's picker,
      // a notes edit in its presentation): the dashboard's project keeps its own video and rows.
      await korvi.evaluate(
        "main",
        `const { liveTagging } = window.__korviAutomation.registry;
         liveTagging.writeProjectSession("other", null, { videoPath: "/elsewhere/other.mp4", videoFilename: "other.mp4" });
         liveTagging.writeRegisterFeed([], null, [], [], "other");
         return null;`,
      );
      await pressKey(korvi, ws.workflowLabel, "k");
      let items = await feedOf(korvi, ws.projectId, 1);
      expect(items[0].videoPath).toBe(ws.clip);
      expect(await feed(korvi, "other")).toHaveLength(0);

      // Edit during a recording: the recording leaves the feed.
      await pressKey(korvi, ws.workflowLabel, "g");
      await feedOf(korvi, ws.projectId, 2);
      await korvi.screenshot(ws.workflowLabel, path.join(screenshots, "recording.png"));
      await korvi.evaluate(ws.workflowLabel, `document.querySelector(".workflow-window-switch").click(); return null;`);
      items = await feedOf(korvi, ws.projectId, 1);
      expect(items[0].isRecording).toBe(false);

      // Back to tagging, record again, and close the video window: the workstation ends.
      await korvi.evaluate(ws.workflowLabel, `document.querySelector(".workflow-window-switch").click(); return null;`);
      await waitFor("the runtime dashboard again", () =>
        korvi.evaluate<boolean>(ws.workflowLabel, `return document.querySelector("[data-testid=runtime-dashboard] button") !== null;`),
      );
      await pressKey(korvi, ws.workflowLabel, "g");
      await feedOf(korvi, ws.projectId, 2);
      await korvi.closeByUser(ws.videoLabel);
      items = await feedOf(korvi, ws.projectId, 1);
      expect(items.map((item) => item.isRecording)).toEqual([false]);
    });
  });
});
