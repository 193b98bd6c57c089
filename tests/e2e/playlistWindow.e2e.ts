import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { makeClip } from "./harness/media";
import { run, waitFor } from "./harness/processes";

const label = "playlist-window";
const second = "register-feed-window";
const shots = process.env.KORVI_E2E_SHOTS ?? path.join(os.tmpdir(), "korvi-playlist-shots");

interface Point {
  x: number;
  y: number;
}

// The real pointer and keyboard through the X server, as a coach would use them.
class Pointer {
  constructor(
    private readonly korvi: Korvi,
    private readonly windowId: string,
  ) {}

  static async of(korvi: Korvi, windowLabel: string): Promise<Pointer> {
    const id = await korvi.xWindowId(windowLabel);
    await run("xdotool", ["windowactivate", "--sync", id]);
    return new Pointer(korvi, id);
  }

  async centre(selector: string, index = 0): Promise<Point> {
    return waitFor(`${selector} on screen`, async () =>
      this.korvi.evaluate<Point | null>(
        label,
        `const element = document.querySelectorAll(arguments[0])[arguments[1]];
         if (!element) return null;
         const outside = (r) => r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight;
         if (outside(element.getBoundingClientRect())) element.scrollIntoView({ block: "nearest", inline: "nearest" });
         const rect = element.getBoundingClientRect();
         return { x: Math.round(rect.left + rect.width / 2), y: Math.round(rect.top + rect.height / 2) };`,
        selector,
        index,
      ),
    );
  }

  async moveTo(point: Point): Promise<void> {
    await run("xdotool", ["mousemove", "--window", this.windowId, String(point.x), String(point.y)]);
  }

  async click(selector: string, index = 0, modifiers: string[] = []): Promise<void> {
    await this.focusWindow();
    await this.moveTo(await this.centre(selector, index));
    for (const key of modifiers) await run("xdotool", ["keydown", key]);
    await run("xdotool", ["click", "1"]);
    for (const key of modifiers) await run("xdotool", ["keyup", key]);
    await this.stopSequence();
  }

  async doubleClick(selector: string, index = 0): Promise<void> {
    await this.focusWindow();
    await this.moveTo(await this.centre(selector, index));
    await run("xdotool", ["click", "--repeat", "2", "--delay", "80", "1"]);
    await this.stopSequence();
  }

  // Clicks on lists, cards and clips play the presentation on through the video window; this test
  // arranges the presentation, so the sequence is stopped again at once (a start that finds no step
  // stops it).
  private async stopSequence(): Promise<void> {
    await this.korvi.evaluate(label, `window.__korviAutomation.registry.presentationPlayback?.startSequencedPlayback?.("no-such-list"); return null;`);
  }

  // Without clearing modifiers: that would also let go of a held mouse button.
  // A click that plays the presentation brings the video window forward; the pointer and the keys
  // are meant for this window.
  private async focusWindow(): Promise<void> {
    await run("xdotool", ["windowactivate", "--sync", this.windowId]);
  }

  async key(...keys: string[]): Promise<void> {
    await this.focusWindow();
    await run("xdotool", ["key", ...keys]);
  }

  async type(text: string): Promise<void> {
    await this.focusWindow();
    await run("xdotool", ["type", "--delay", "20", text]);
  }

  // Presses on `from`, moves in small steps to `to` and, unless told to hold, releases there.
  async drag(from: Point, to: Point, { hold = false, steps = 12 } = {}): Promise<void> {
    await this.focusWindow();
    await this.moveTo(from);
    await run("xdotool", ["mousedown", "1"]);
    for (let step = 1; step <= steps; step += 1) {
      await this.moveTo({
        x: Math.round(from.x + ((to.x - from.x) * step) / steps),
        y: Math.round(from.y + ((to.y - from.y) * step) / steps),
      });
    }
    if (!hold) await this.release();
  }

  async release(): Promise<void> {
    await run("xdotool", ["mouseup", "1"]);
  }
}

function clip(index: number, videoPath: string, projectId: string | null) {
  const start = index;
  return {
    clipId: `playlist-r${index}`,
    registerId: `r${index}`,
    projectId,
    workflowId: null,
    videoPath,
    timestampSeconds: start + 1,
    clipStartSeconds: start,
    clipEndSeconds: start + 2,
    durationSeconds: 2,
    categoryName: index % 2 === 0 ? "Drive" : "Post",
    categoryColor: null,
    descriptorNames: index === 1 ? ["Left", "Help late"] : [],
    isVisible: true,
    orderIndex: index,
    addedAt: "2026-01-01T00:00:00.000Z",
    clipName: `Clip ${index}`,
    clipColor: ["blue", "green", "red", "yellow", "purple"][index % 5],
    notes: index === 2 ? "Late rotation" : "",
  };
}

// The clip ids of the table rows, top to bottom.
function tableOrder(korvi: Korvi): Promise<string[]> {
  return korvi.evaluate<string[]>(label, `return [...document.querySelectorAll(".playlist-table [data-clip-id]")].map((row) => row.dataset.clipId);`);
}

// The clip ids of the stored active list.
function storedOrder(korvi: Korvi): Promise<string[]> {
  return korvi.evaluate<string[]>(
    label,
    `const p = window.__korviAutomation.registry.presentations.getActivePresentation();
     const list = p.lists.find((entry) => entry.listId === p.activeListId);
     return list.clipIds;`,
  );
}

// The structure rows' names, top to bottom, as shown and as stored.
function structureShown(korvi: Korvi): Promise<string[]> {
  return korvi.evaluate<string[]>(label, `return [...document.querySelectorAll(".playlist-structure-row .playlist-structure-name")].map((cell) => cell.textContent.replace(/^T/, "T:"));`);
}

function structureStored(korvi: Korvi): Promise<string[]> {
  return korvi.evaluate<string[]>(
    label,
    `const p = window.__korviAutomation.registry.presentations.getActivePresentation();
     const entries = [
       ...p.lists.map((list) => [list.name, list.orderIndex]),
       ...p.lists.flatMap((list) => list.items.filter((item) => item.type === "title_card").map((card) => ["T:" + card.name, card.structureOrderIndex])),
     ];
     return entries.sort((a, b) => a[1] - b[1]).map((entry) => entry[0]);`,
  );
}

function selected(korvi: Korvi): Promise<string[]> {
  return korvi.evaluate<string[]>(label, `return [...document.querySelectorAll(".playlist-table [data-clip-id].is-selected")].map((row) => row.dataset.clipId);`);
}

async function settle(korvi: Korvi): Promise<void> {
  // Two animation frames: the page has painted what the last event changed.
  await korvi.evaluate(label, `await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))); return null;`);
}

describe("playlist window", () => {
  let home: string;
  let video: string;

  beforeAll(async () => {
    home = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-e2e-playlist-"));
    fs.mkdirSync(shots, { recursive: true });
    video = await makeClip(path.join(home, "videos", "game.mp4"), 10);
  });

  afterAll(() => {
    fs.rmSync(home, { recursive: true, force: true });
  });

  it("is arranged with the real pointer, and the table and the store agree after each step", async () => {
    let finalStructure: string[] = [];
    let finalOrder: string[] = [];
    await Korvi.with({ home }, async (korvi) => {
      await korvi.launcherSettled();
      await korvi.evaluate("launcher", `await window.__korviAutomation.registry.windows.openPlaylistWindow(); return null;`);
      await korvi.waitForWindow(label);
      await waitFor("the empty playlist window", async () =>
        (await korvi.evaluate<string>(label, `return document.querySelector(".playlist-title")?.textContent ?? "";`)) === "No Presentation Open",
      );
      expect(await korvi.evaluate<string>(label, "return document.title;")).toBe("Presentation Mode");
      expect(
        await korvi.evaluate<boolean[]>(label, `return ["Add title card", "Delete List"].map((name) => document.querySelector('[aria-label="' + name + '"]').disabled);`),
      ).toEqual([true, true]);
      await korvi.screenshot(label, path.join(shots, "01-empty.png"));

      // A project in the database: a window that lists projects forgets sessions of unknown ones.
      const projectId = await korvi.evaluate<string>(
        label,
        `const registry = window.__korviAutomation.registry;
         const project = await registry.projects.createProject({ name: "Game A", videoPath: arguments[0], videoFilename: "game.mp4" });
         registry.liveTagging.writeProjectSession(project.id, null, { videoPath: arguments[0], videoFilename: "game.mp4" });
         return project.id;`,
        video,
      );
      await korvi.evaluate(
        label,
        `window.__korviAutomation.registry.presentations.createPresentation({ name: "Film session", clips: arguments[0] }); return null;`,
        [1, 2, 3, 4, 5, 6].map((index) => clip(index, video, projectId)),
      );
      await waitFor("the seeded presentation", async () => (await tableOrder(korvi)).length === 6);
      const pointer = await Pointer.of(korvi, label);
      await korvi.screenshot(label, path.join(shots, "02-seeded.png"));

      // "T" twice, then "+": the new list goes after both cards and the first list.
      await pointer.click('[aria-label="Add title card"]');
      await pointer.click('[aria-label="Add title card"]');
      await pointer.click('[aria-label="Add presentation list"]');
      await waitFor("the new list's name field", async () =>
        korvi.evaluate<boolean>(label, `return document.activeElement?.classList.contains("playlist-inline-input") ?? false;`),
      );
      await pointer.key("ctrl+a");
      await pointer.type("Defence");
      await pointer.key("Return");
      await waitFor("the renamed list", async () => (await structureShown(korvi)).includes("Defence"));
      expect(await structureShown(korvi)).toEqual(["T:Title Card", "T:Title Card", "Selected Clips", "Defence"]);
      expect(await structureStored(korvi)).toEqual(await structureShown(korvi));
      await korvi.screenshot(label, path.join(shots, "03-cards-and-list.png"));

      // A second window reads the store as every receiver does.
      await korvi.invoke("launcher", "plugin:webview|create_webview_window", {
        options: { label: second, url: "/playlist", title: second, width: 1100, height: 600, visible: true },
      });
      await korvi.waitForWindow(second);
      // Side by side, so that the real pointer never lands on the second window.
      await run("xdotool", ["windowmove", "--sync", await korvi.xWindowId(label), "0", "0"]);
      await run("xdotool", ["windowmove", "--sync", await korvi.xWindowId(second), "0", "560"]);
      const secondShows = async (expected: string[]) =>
        waitFor(`the second window showing ${expected.join(", ")}`, async () => {
          const shown = await korvi.evaluate<string[]>(second, `return [...document.querySelectorAll(".playlist-structure-row .playlist-structure-name")].map((cell) => cell.textContent.replace(/^T/, "T:"));`);
          return JSON.stringify(shown) === JSON.stringify(expected) ? true : undefined;
        });
      const secondTable = async (expected: string[]) =>
        waitFor(`the second window's table ${expected.join(", ")}`, async () => {
          const shown = await korvi.evaluate<string[]>(second, `return [...document.querySelectorAll(".playlist-table [data-clip-id]")].map((row) => row.dataset.clipId);`);
          return JSON.stringify(shown) === JSON.stringify(expected) ? true : undefined;
        });
      await secondShows(["T:Title Card", "T:Title Card", "Selected Clips", "Defence"]);
      await run("xdotool", ["windowactivate", "--sync", await korvi.xWindowId(label)]);

      // Structure drag: the new list onto the first card takes its place.
      await pointer.drag(await pointer.centre(".playlist-list-row", 1), await pointer.centre(".playlist-card-row", 0));
      try {
        await waitFor("the list moved first", async () => (await structureShown(korvi))[0] === "Defence");
      } catch (error) {
        await korvi.screenshot(label, path.join(shots, "debug-structure.png"));
        console.log("DEBUG", JSON.stringify(await structureShown(korvi)), JSON.stringify(await structureStored(korvi)));
        throw error;
      }
      expect(await structureShown(korvi)).toEqual(["Defence", "T:Title Card", "T:Title Card", "Selected Clips"]);
      expect(await structureStored(korvi)).toEqual(await structureShown(korvi));
      await secondShows(["Defence", "T:Title Card", "T:Title Card", "Selected Clips"]);

      // The clip list becomes current; its clips count from 3, after the two cards stored in it.
      await pointer.click(".playlist-list-row", 1);
      await waitFor("the clips of the list", async () => (await tableOrder(korvi)).length === 6);
      const ids = (n: number[]) => n.map((index) => `playlist-r${index}`);
      expect(await korvi.evaluate<string[]>(label, `return [...document.querySelectorAll(".playlist-cell-order")].map((cell) => cell.textContent);`)).toEqual(["3", "4", "5", "6", "7", "8"]);

      // Ctrl selections, then clip 1 dragged onto clip 6, held mid-drag for a look.
      await pointer.click(".playlist-clip-row .playlist-cell-time", 0);
      await pointer.click(".playlist-clip-row .playlist-cell-time", 2, ["ctrl"]);
      await pointer.click(".playlist-clip-row .playlist-cell-time", 4, ["ctrl"]);
      expect(await selected(korvi)).toEqual(ids([1, 3, 5]));
      await pointer.drag(await pointer.centre(".playlist-clip-row .playlist-cell-time", 0), await pointer.centre(".playlist-clip-row .playlist-cell-time", 5), { hold: true });
      await waitFor("the drop band", async () => korvi.evaluate<boolean>(label, `return document.querySelector(".playlist-clip-placeholder")?.textContent === "Drop 3 clips";`));
      await korvi.screenshot(label, path.join(shots, "04-clip-drag.png"));
      await pointer.release();
      await waitFor("the new clip order", async () => JSON.stringify(await tableOrder(korvi)) === JSON.stringify(ids([2, 4, 6, 1, 3, 5])));
      expect(await storedOrder(korvi)).toEqual(ids([2, 4, 6, 1, 3, 5]));
      // The release's click did not change the selection.
      expect(await selected(korvi)).toEqual(ids([1, 3, 5]));
      await secondTable(ids([2, 4, 6, 1, 3, 5]));

      // Escape in the middle of a drag changes nothing.
      await pointer.drag(await pointer.centre(".playlist-clip-row .playlist-cell-time", 0), await pointer.centre(".playlist-clip-row .playlist-cell-time", 4), { hold: true });
      await pointer.key("Escape");
      await pointer.release();
      await settle(korvi);
      expect(await tableOrder(korvi)).toEqual(ids([2, 4, 6, 1, 3, 5]));
      expect(await storedOrder(korvi)).toEqual(ids([2, 4, 6, 1, 3, 5]));

      // A Shift range (2, 4, 6) dragged onto the other list moves there.
      await pointer.click(".playlist-clip-row .playlist-cell-time", 0);
      await pointer.click(".playlist-clip-row .playlist-cell-time", 2, ["shift"]);
      expect(await selected(korvi)).toEqual(ids([2, 4, 6]));
      await pointer.drag(await pointer.centre(".playlist-clip-row .playlist-cell-time", 1), await pointer.centre(".playlist-list-row", 0), { hold: true });
      await waitFor("the target list outlined", async () => korvi.evaluate<boolean>(label, `return document.querySelector(".playlist-list-row.is-clip-drop-target") !== null;`));
      await pointer.release();
      await waitFor("the clips moved away", async () => JSON.stringify(await tableOrder(korvi)) === JSON.stringify(ids([1, 3, 5])));
      expect(await storedOrder(korvi)).toEqual(ids([1, 3, 5]));
      expect(await selected(korvi)).toEqual([]);
      expect(
        await korvi.evaluate<string[]>(label, `const p = window.__korviAutomation.registry.presentations.getActivePresentation(); return p.lists.find((list) => list.name === "Defence").clipIds;`),
      ).toEqual(ids([2, 4, 6]));
      await secondTable(ids([1, 3, 5]));

      // A column dragged far below its minimum stops there, and the width is kept.
      const handle = await pointer.centre('[aria-label="Resize Notes column"]');
      await pointer.drag(handle, { x: handle.x - 300, y: handle.y });
      expect(await korvi.evaluate<number>(label, `return JSON.parse(localStorage.getItem("korvi.playlist.columnWidths")).notes;`)).toBe(140);
      expect(await korvi.evaluate<number>(label, `return document.querySelectorAll(".playlist-resize-handle").length;`)).toBe(9);

      // Delete on a selected card removes it; Backspace in a rename field only edits the text.
      await pointer.click(".playlist-card-row", 0);
      await pointer.doubleClick(".playlist-list-row .playlist-structure-name", 1);
      await waitFor("the rename field", async () => korvi.evaluate<boolean>(label, `return document.activeElement?.classList.contains("playlist-inline-input") ?? false;`));
      await pointer.key("End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "Return");
      await waitFor("the list renamed", async () => (await structureShown(korvi)).includes("Selected"));
      expect((await structureShown(korvi)).filter((name) => name.startsWith("T:"))).toHaveLength(2);
      await pointer.click(".playlist-card-row", 0);
      await pointer.key("Delete");
      await waitFor("one card left", async () => (await structureShown(korvi)).filter((name) => name.startsWith("T:")).length === 1);
      expect(await structureStored(korvi)).toEqual(await structureShown(korvi));
      await secondShows(await structureShown(korvi));
      await korvi.screenshot(label, path.join(shots, "05-arranged.png"));
      await korvi.screenshot(second, path.join(shots, "05-second-window.png"));

      // Storage near its quota: a change that no longer fits is not shown anywhere and is said so.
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
      const before = await structureStored(korvi);
      await pointer.doubleClick(".playlist-list-row .playlist-structure-name", 0);
      await waitFor("the rename field", async () => korvi.evaluate<boolean>(label, `return document.activeElement?.classList.contains("playlist-inline-input") ?? false;`));
      await pointer.key("End");
      await pointer.type(" in transition after turnovers");
      await pointer.key("Return");
      await waitFor("the status line", async () =>
        (await korvi.evaluate<string>(label, `return document.querySelector(".playlist-status")?.textContent ?? "";`)) === "The change could not be stored.",
      );
      expect(await structureShown(korvi)).toEqual(before);
      expect(await structureStored(korvi)).toEqual(before);
      await secondShows(before);
      await korvi.screenshot(label, path.join(shots, "06-not-stored.png"));
      await korvi.evaluate(label, `localStorage.removeItem("korvi.test.filler"); return null;`);

      // ▶ plays the clip in the video window; the review is short, so the row's mark is recorded.
      await korvi.evaluate(
        label,
        `window.__reviewed = [];
         window.__clipReviews = [];
         const reviews = new BroadcastChannel("korvi-clip-review");
         reviews.onmessage = (event) => { if (event.data?.type === "clip-review:start") window.__clipReviews.push("playlist-" + event.data.item.id); };
         new MutationObserver(() => {
           const row = document.querySelector(".playlist-clip-row.is-reviewing");
           if (row) window.__reviewed.push(row.dataset.clipId);
         }).observe(document.body, { subtree: true, attributes: true, attributeFilter: ["class"] });
         return null;`,
      );
      const reviewedClip = await korvi.evaluate<string>(label, `return document.querySelectorAll(".playlist-table [data-clip-id]")[1].dataset.clipId;`);
      await pointer.click(".playlist-clip-row .playlist-cell-play button", 1);
      const videoLabel = await waitFor("the video window", async () =>
        [...(await korvi.windowsByLabel()).keys()].find((name) => name.startsWith("video-window-")),
      );
      await waitFor("the clip playing in the video window", async () =>
        korvi.evaluate<boolean>(videoLabel, `const video = document.querySelector("video"); return !!video && video.currentTime >= 2 && video.currentTime <= 8.5;`),
      );
      // A running sequence may review other clips meanwhile; the clicked one is among the reviews.
      await waitFor("the review of the clicked clip", async () =>
        korvi.evaluate<boolean>(label, "return window.__clipReviews.includes(arguments[0]);", reviewedClip),
      );
      // The row of the clip under review is marked, whichever review came last.
      const marks = await korvi.evaluate<{ reviewed: string[]; reviews: string[] }>(label, "return { reviewed: window.__reviewed, reviews: window.__clipReviews };");
      expect(marks.reviewed.length).toBeGreaterThan(0);
      expect(marks.reviewed.every((clipId) => marks.reviews.includes(clipId) || clipId === reviewedClip)).toBe(true);
      await korvi.screenshot(videoLabel, path.join(shots, "07-video-window.png"));

      // Russian: headers that do not fit are clipped inside their column.
      await korvi.evaluate(label, `localStorage.setItem("korvi.language", "ru"); const channel = new BroadcastChannel("korvi.language"); channel.postMessage("ru"); channel.close(); return null;`);
      await waitFor("the Russian headers", async () =>
        (await korvi.evaluate<string>(label, `return document.querySelectorAll(".playlist-header-text")[1]?.textContent ?? "";`)) === "Воспроизвести",
      );
      const playHeader = await korvi.evaluate<{ cell: number; text: number; right: number; next: number }>(
        label,
        `const cells = document.querySelectorAll(".playlist-header-cell");
         const text = cells[1].querySelector(".playlist-header-text");
         return { cell: cells[1].getBoundingClientRect().width, text: text.scrollWidth, right: text.getBoundingClientRect().right, next: cells[2].getBoundingClientRect().left };`,
      );
      expect(playHeader.cell).toBe(44);
      expect(playHeader.text).toBeGreaterThan(44);
      expect(playHeader.right).toBeLessThanOrEqual(playHeader.next);
      await korvi.evaluate(label, `document.querySelector(".playlist-table-panel").scrollLeft = 0; return null;`);
      await settle(korvi);
      await korvi.screenshot(label, path.join(shots, "08-russian.png"));
      await korvi.evaluate(label, `localStorage.setItem("korvi.language", "en"); const channel = new BroadcastChannel("korvi.language"); channel.postMessage("en"); channel.close(); return null;`);
      finalStructure = await structureStored(korvi);
      finalOrder = await storedOrder(korvi);
    });

    // A restart keeps everything.
    await Korvi.with({ home }, async (korvi) => {
      await korvi.launcherSettled();
      await korvi.evaluate("launcher", `await window.__korviAutomation.registry.windows.openPlaylistWindow(); return null;`);
      await korvi.waitForWindow(label);
      await waitFor("the stored presentation", async () => (await tableOrder(korvi)).length === finalOrder.length);
      expect(await structureShown(korvi)).toEqual(finalStructure);
      expect(await tableOrder(korvi)).toEqual(finalOrder);
      expect(await korvi.evaluate<number>(label, `return document.querySelector('[aria-label="Resize Notes column"]').parentElement.getBoundingClientRect().width;`)).toBe(140);
    });
  });

  // Fault: a presentation made without a game was copied into the game picked later; the playlist
  // window kept the shared copy and its next edit saved over what the matrix had added.
  it("keeps one copy of a presentation without a project when a game is picked", async () => {
    await Korvi.with({}, async (korvi) => {
      await korvi.launcherSettled();
      // The game exists before the window opens: the window lists the games once, at its start.
      await korvi.evaluate(
        "launcher",
        `await window.__korviAutomation.registry.projects.createProject({ name: "Game B", videoPath: arguments[0], videoFilename: "game.mp4" });
         await window.__korviAutomation.registry.windows.openPlaylistWindow();
         return null;`,
        video,
      );
      await korvi.waitForWindow(label);
      const presentationId = await korvi.evaluate<string>(
        label,
        `return window.__korviAutomation.registry.presentations.createPresentation({ name: "Library film", clips: arguments[0] }).presentationId;`,
        [1, 2].map((index) => clip(index, video, null)),
      );
      await waitFor("the library presentation", async () => (await tableOrder(korvi)).length === 2);
      const pointer = await Pointer.of(korvi, label);

      // The presentation names no project, so the picker offers every game.
      await pointer.click('[aria-label="Matrix"]');
      await pointer.click(".playlist-project-option", 0);
      const gameId = await waitFor("the picked game", async () =>
        korvi.evaluate<string | null>(label, `return window.__korviAutomation.registry.liveTagging.readActiveSession()?.projectId ?? null;`),
      );

      // The matrix, with the game open, adds a list of the game's clips to it.
      await korvi.evaluate(
        "launcher",
        `window.__korviAutomation.registry.presentations.addPresentationList("From the matrix", arguments[0]); return null;`,
        [clip(7, video, gameId)],
      );
      await waitFor("the matrix's list in the window", async () => (await structureShown(korvi)).includes("From the matrix"));

      // The window's next edit keeps it.
      await run("xdotool", ["windowactivate", "--sync", await korvi.xWindowId(label)]);
      await pointer.click('[aria-label="Add title card"]');
      await waitFor("the card", async () => (await structureShown(korvi)).some((name) => name.startsWith("T:")));
      const stored = await korvi.evaluate<{ shared: { presentationId: string; lists: { name: string }[] }[]; game: string | null; playlist: string[] }>(
        label,
        `const shared = JSON.parse(localStorage.getItem("korvi.presentations.snapshot")).presentations;
         const registry = window.__korviAutomation.registry;
         return {
           shared,
           game: localStorage.getItem("korvi.presentations.project." + arguments[0]),
           playlist: registry.playlist.readPlaylist(arguments[0]).clips.map((entry) => entry.clipId),
         };`,
        gameId,
      );
      expect(stored.game).toBeNull();
      expect(stored.shared.map((entry) => entry.presentationId)).toEqual([presentationId]);
      expect(stored.shared[0].lists.map((list) => list.name)).toEqual(["Selected Clips", "From the matrix"]);
      // Mirrored into the playlist of the game that is open.
      expect(stored.playlist).toEqual(["playlist-r7"]);
      await korvi.screenshot(label, path.join(shots, "09-library-presentation.png"));
    });
  });
});
