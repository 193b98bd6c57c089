import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { pickFolderInDialog } from "./harness/folderDialog";
import { Korvi } from "./harness/korvi";
import { Pointer } from "./harness/pointer";
import { run, waitFor } from "./harness/processes";
import { call, feedWindowLabel, feedWindowRows, openMain, openWorkstation, type Workstation } from "./harness/workstation";

const clipEditorLabel = "clip-editor-window";
const matrixLabel = "matrix-window";
const playlistLabel = "playlist-window";
const shots = process.env.KORVI_E2E_SHOTS ?? path.join(os.tmpdir(), "korvi-clip-matrix-shots");

interface Range {
  clipStartSeconds: number;
  clipEndSeconds: number;
}

function register(ws: Workstation, id: string, sequence: number, fields: Record<string, unknown>) {
  const at = new Date(Date.UTC(2026, 0, 1, 0, 0, sequence)).toISOString();
  return {
    id, sequence, categoryId: null, categoryName: null, categoryColor: null, descriptorIds: [], descriptorNames: [], notes: "",
    timestampSeconds: sequence * 10, preClickTime: 2, postClickTime: 3, createdAt: at, updatedAt: at,
    projectId: ws.projectId, workflowId: ws.workflowId, videoPath: ws.clip, source: "runtime", isRecording: false, ...fields,
  };
}

const drive = { categoryId: "cat-drive", categoryName: "Drive", categoryColor: "#2563eb" };
const post = { categoryId: "cat-post", categoryName: "Post", categoryColor: "#facc15" };

// The four registers of the counting rules, newest first as the feed stores them.
function fourRegisters(ws: Workstation) {
  return [
    register(ws, "r4", 4, { descriptorIds: ["left"], descriptorNames: ["Left"] }),
    register(ws, "r3", 3, post),
    register(ws, "r2", 2, { ...drive, descriptorIds: ["left"], descriptorNames: ["Left"] }),
    register(ws, "r1", 1, { ...drive, descriptorIds: ["left", "zone"], descriptorNames: ["Left", "Zone"] }),
  ];
}

// The runtime dashboard keeps the feed it answers the feed window's messages from, and reads the
// stored one as its page starts: the feed is written while its window is closed.
async function writeFeed(korvi: Korvi, ws: Workstation, items: unknown[]): Promise<void> {
  await call(korvi, "main", "windows", "closeWorkflowWindow", ws.workflowId);
  await waitFor("the workflow window closed", async () => !(await windowLabels(korvi)).includes(ws.workflowLabel));
  await korvi.evaluate(
    "main",
    `const [items, projectId] = arguments;
     window.__korviAutomation.registry.liveTagging.writeRegisterFeed(items, null, [], [], projectId);
     window.__korviAutomation.registry.playlist.replacePlaylistClips([], projectId);
     return null;`,
    items,
    ws.projectId,
  );
  await call(korvi, "main", "windows", "openWorkflowWindow", ws.workflowId, { mode: "preview", projectId: ws.projectId });
  await waitFor("the runtime dashboard again", () =>
    korvi.evaluate<boolean>(ws.workflowLabel, `return document.querySelector("[data-testid=runtime-dashboard] button") !== null;`),
  );
  await waitFor("the feed window's rows", async () => (await feedWindowRows(korvi)).length === items.length);
}

function playlistClips(korvi: Korvi, ws: Workstation): Promise<({ clipId: string; registerId: string } & Range)[]> {
  return korvi.evaluate("main", `return window.__korviAutomation.registry.playlist.readPlaylist(arguments[0]).clips;`, ws.projectId);
}

function isVisible(korvi: Korvi, label: string): Promise<boolean> {
  return korvi.invoke<boolean>("main", "plugin:window|is_visible", { label });
}

async function windowLabels(korvi: Korvi): Promise<string[]> {
  return korvi.invoke<string[]>("main", "plugin:window|get_all_windows", {});
}

function time(korvi: Korvi, label: string): Promise<number> {
  return korvi.evaluate<number>(label, `return document.querySelector("video").currentTime;`);
}

async function switchLanguage(korvi: Korvi, language: "en" | "ru"): Promise<void> {
  await korvi.evaluate(
    "main",
    `localStorage.setItem("korvi.language", arguments[0]);
     const channel = new BroadcastChannel("korvi.language"); channel.postMessage(arguments[0]); channel.close();
     return null;`,
    language,
  );
}

describe("clip editor and matrix in the real program", () => {
  it("opens a clip by double-click, trims it with the real pointer and returns the player", async () => {
    await Korvi.with({}, async (korvi) => {
      await openMain(korvi);
      const ws = await openWorkstation(korvi);
      await writeFeed(korvi, ws, fourRegisters(ws));
      // The main window stands over the lower left of the feed window.
      await call(korvi, "main", "windows", "minimizeMainWindow");
      const feedPointer = await Pointer.of(korvi, feedWindowLabel);

      await feedPointer.activate();

      await feedPointer.doubleClick(`[data-register-id="r2"] > :first-child`);
      await korvi.waitForWindow(clipEditorLabel);
      await waitFor("the clip in the editor", () =>
        korvi.evaluate<boolean>(clipEditorLabel, `return document.querySelector(".clip-editor-title") !== null;`),
      );
      await feedPointer.activate();
      await feedPointer.doubleClick(`[data-register-id="r2"] > :first-child`);
      await new Promise((resolve) => setTimeout(resolve, 500));
      expect((await playlistClips(korvi, ws)).map((clip) => clip.registerId)).toEqual(["r2"]);
      expect((await windowLabels(korvi)).filter((label) => label === clipEditorLabel)).toHaveLength(1);

      // The editor reviews its clip (18..23 s) once its video is ready; then both players are paused
      // where they are, as a coach stops to trim.
      await waitFor("the editor's review under way", () =>
        korvi.evaluate<boolean>(clipEditorLabel, `const v = document.querySelector("video"); return !!v && v.readyState >= 2 && v.currentTime > 18.5;`),
      30_000);
      for (const label of [clipEditorLabel, ws.videoLabel]) {
        await korvi.evaluate(label, `document.querySelector("video").pause(); return null;`);
      }
      await new Promise((resolve) => setTimeout(resolve, 300));
      // The restore time is this player's time at the press.
      const before = await time(korvi, clipEditorLabel);
      const editor = await Pointer.of(korvi, clipEditorLabel);
      const stored = async () => (await playlistClips(korvi, ws))[0];

      const startHandle = await editor.centre(`[aria-label="Trim clip start"]`);
      await editor.activate();
      await editor.drag(startHandle, { x: startHandle.x - 60, y: startHandle.y });
      const trimmedStart = await waitFor("a trimmed start", async () => {
        const clip = await stored();
        return clip.clipStartSeconds < 17.5 ? clip : undefined;
      });
      expect(trimmedStart.clipEndSeconds).toBe(23);
      await waitFor("the player back at its time", async () => Math.abs((await time(korvi, clipEditorLabel)) - before) < 0.3);

      const endHandle = await editor.centre(`[aria-label="Trim clip end"]`);
      await editor.activate();
      await editor.drag(endHandle, { x: endHandle.x + 60, y: endHandle.y });
      const trimmedEnd = await waitFor("a trimmed end", async () => {
        const clip = await stored();
        return clip.clipEndSeconds > 23.5 ? clip : undefined;
      });
      expect(trimmedEnd.clipStartSeconds).toBeCloseTo(trimmedStart.clipStartSeconds, 5);

      // Pressed away from the playhead, which lies over the box.
      const box = await korvi.evaluate<{ x: number; y: number }>(
        clipEditorLabel,
        `const box = document.querySelector(".clip-timeline-box").getBoundingClientRect();
         const head = document.querySelector(".clip-timeline-playhead").getBoundingClientRect();
         const candidates = [box.left + box.width * 0.2, box.left + box.width * 0.8];
         const x = candidates.sort((a, b) => Math.abs(b - head.left) - Math.abs(a - head.left))[0];
         return { x: Math.round(x), y: Math.round(box.top + box.height / 2) };`,
      );
      await editor.activate();
      await editor.drag(box, { x: box.x + 40, y: box.y });
      const moved = await waitFor("a moved clip", async () => {
        const clip = await stored();
        return clip.clipStartSeconds > trimmedEnd.clipStartSeconds + 0.5 ? clip : undefined;
      });
      expect(moved.clipEndSeconds - moved.clipStartSeconds).toBeCloseTo(trimmedEnd.clipEndSeconds - trimmedEnd.clipStartSeconds, 3);
      await waitFor("the player back after the move", async () => Math.abs((await time(korvi, clipEditorLabel)) - before) < 0.3);
      // The register itself keeps its rolls.
      const registerStart = await korvi.evaluate<number>(
        "main",
        `const feed = window.__korviAutomation.registry.liveTagging.readRegisterFeed(arguments[0]);
         return window.__korviAutomation.registry.liveTagging.registerClipRange(feed.items.find((item) => item.id === "r2")).clipStartSeconds;`,
        ws.projectId,
      );
      expect(registerStart).toBe(18);

      await editor.activate();

      await editor.click(`[aria-label="Purple"]`);
      await waitFor("the colour stored", async () => ((await stored()) as unknown as { clipColor: string }).clipColor === "purple");
      await editor.activate();
      await editor.click(`#clip-editor-notes`);
      await run("xdotool", ["type", "--delay", "20", "Late help"]);
      await waitFor("the notes reaching the register", () =>
        korvi.evaluate<boolean>(
          "main",
          `const feed = window.__korviAutomation.registry.liveTagging.readRegisterFeed(arguments[0]);
           return feed.items.find((item) => item.id === "r2").notes === "Late help";`,
          ws.projectId,
        ),
      );
      await korvi.screenshot(clipEditorLabel, path.join(shots, "clip-editor-en.png"));

      // Export: a cancelled folder dialog, a blank file name, then an MP4 of the clip's length.
      const status = () => korvi.evaluate<string>(clipEditorLabel, `return document.querySelector(".clip-editor-status")?.textContent ?? "";`);
      const exports = path.join(korvi.home, "exports");
      fs.mkdirSync(exports, { recursive: true });
      await editor.activate();
      await editor.click(`.clip-editor-header .clip-editor-primary`);
      await pickFolderInDialog(null);
      await waitFor("the cancelled export", async () => (await status()) === "Export cancelled.");
      await editor.activate();
      await editor.click(`.clip-editor-header .clip-editor-primary`);
      await pickFolderInDialog(exports);
      await waitFor("the export dialog", () => korvi.evaluate<boolean>(clipEditorLabel, `return document.querySelector(".export-dialog-input") !== null;`));
      await editor.activate();
      await run("xdotool", ["key", "ctrl+a", "BackSpace", "Return"]);
      await waitFor("the file name's error", () =>
        korvi.evaluate<boolean>(clipEditorLabel, `return document.querySelector(".export-dialog-error")?.textContent === "Enter a file name.";`),
      );
      await korvi.screenshot(clipEditorLabel, path.join(shots, "clip-editor-export-error-en.png"));
      await run("xdotool", ["type", "--delay", "20", "Trimmed"]);
      await run("xdotool", ["key", "Return"]);
      const outcome = await waitFor("the export's end", async () => {
        const text = await status();
        return text === "Export completed" || text.startsWith("Export failed") ? text : undefined;
      }, 90_000);
      expect(outcome).toBe("Export completed");
      const exported = await stored();
      const duration = Number(await run("ffprobe", ["-v", "error", "-show_entries", "format=duration", "-of", "default=noprint_wrappers=1:nokey=1", path.join(exports, "Trimmed.mp4")]));
      expect(Math.abs(duration - (exported.clipEndSeconds - exported.clipStartSeconds))).toBeLessThan(0.3);
      await editor.activate();
      await editor.click(`[aria-label="Add Descriptors"]`);
      await waitFor("the add panel", () => korvi.evaluate<boolean>(clipEditorLabel, `return document.querySelector(".clip-editor-add-panel") !== null;`));
      await korvi.screenshot(clipEditorLabel, path.join(shots, "clip-editor-add-en.png"));
      await switchLanguage(korvi, "ru");
      await waitFor("Russian in the editor", () =>
        korvi.evaluate<boolean>(clipEditorLabel, `return document.querySelector(".clip-timeline-label").textContent !== "Local Clip Timeline";`),
      );
      await korvi.screenshot(clipEditorLabel, path.join(shots, "clip-editor-add-ru.png"));
    });
  });

  // A trim that did not stick in the whole workstation: with the video, dashboard, feed and matrix
  // open and the video playing, the editor's player stood on the clip's edge (at the end once its
  // review had played, at the start while one began) and the playhead lay over that trim handle:
  // a press on the handle scrubbed, the range stayed and nothing was stored.
  it("trims at the player's edge in the whole workstation, and its review ends paused", async () => {
    await Korvi.with({}, async (korvi) => {
      await openMain(korvi);
      const ws = await openWorkstation(korvi);
      await writeFeed(korvi, ws, fourRegisters(ws));
      await call(korvi, "main", "windows", "minimizeMainWindow");
      const feedPointer = await Pointer.of(korvi, feedWindowLabel);
      await feedPointer.activate();
      await feedPointer.click(`.register-feed-tool[aria-label="Open matrix analysis"]`);
      await korvi.waitForWindow(matrixLabel);
      await waitFor("the matrix grid", () => korvi.evaluate<boolean>(matrixLabel, `return document.querySelector(".matrix-grid") !== null;`));
      await korvi.evaluate(ws.videoLabel, `const v = document.querySelector("video"); v.muted = true; await v.play(); return null;`);

      await feedPointer.activate();
      await feedPointer.doubleClick(`[data-register-id="r2"] > :first-child`);
      await korvi.waitForWindow(clipEditorLabel);
      const editorVideo = () =>
        korvi.evaluate<{ time: number; paused: boolean; playhead: number; end: number }>(
          clipEditorLabel,
          `const v = document.querySelector("video");
           const head = document.querySelector(".clip-timeline-playhead")?.getBoundingClientRect();
           const end = document.querySelector('[aria-label="Trim clip end"]')?.getBoundingClientRect();
           return { time: v?.currentTime ?? -1, paused: v?.paused ?? true, playhead: head ? head.left + head.width / 2 : -1, end: end ? end.left + end.width / 2 : -1 };`,
        );
      // The editor reviews 18..23 s once its video is ready, and stops at the end.
      await waitFor("the editor's review under way", async () => (await editorVideo()).time > 18.5, 30_000);
      let last: unknown = null;
      const ended = await waitFor("the editor's review ended", async () => {
        const state = await editorVideo();
        last = state;
        return state.paused && state.time >= 22.9 ? state : undefined;
      }, 30_000).catch((error) => {
        throw new Error(`${error}; last seen ${JSON.stringify(last)}`);
      });
      // Ended means stopped: the video is paused and stays where it stopped.
      await new Promise((resolve) => setTimeout(resolve, 700));
      const later = await editorVideo();
      expect(later.paused, `the editor's video after its review: ${JSON.stringify(later)}`).toBe(true);
      expect(Math.abs(later.time - ended.time)).toBeLessThan(0.05);
      expect(await korvi.evaluate<string>(clipEditorLabel, `return document.querySelector(".video-player-play").textContent;`)).toBe("Play");
      expect(Math.abs(later.playhead - later.end), `the playhead over the end handle: ${JSON.stringify(later)}`).toBeLessThan(6);

      const stored = async () => (await playlistClips(korvi, ws)).find((clip) => clip.registerId === "r2");
      const editor = await Pointer.of(korvi, clipEditorLabel);
      const endHandle = await editor.centre(`[aria-label="Trim clip end"]`);
      await editor.activate();
      await editor.drag(endHandle, { x: endHandle.x + 60, y: endHandle.y });
      const trimmedEnd = await waitFor("the end trimmed under the playhead", async () => {
        const clip = await stored();
        return clip && clip.clipEndSeconds > 23.5 ? clip : undefined;
      }, 10_000).catch(async (error) => {
        throw new Error(`${error}; stored ${JSON.stringify(await stored())}, editor ${JSON.stringify(await editorVideo())}`);
      });
      expect(trimmedEnd.clipStartSeconds).toBe(18);

      // The player sent to the clip's start, as a review begins: the start handle under the playhead.
      await korvi.evaluate("main", `window.__korviAutomation.registry.liveTagging.seekVideo(18); return null;`);
      await waitFor("the editor's player at the start", async () => Math.abs((await editorVideo()).time - 18) < 0.05);
      const startHandle = await editor.centre(`[aria-label="Trim clip start"]`);
      await editor.activate();
      await editor.drag(startHandle, { x: startHandle.x - 60, y: startHandle.y });
      const trimmedStart = await waitFor("the start trimmed under the playhead", async () => {
        const clip = await stored();
        return clip && clip.clipStartSeconds < 17.5 ? clip : undefined;
      }, 10_000).catch(async (error) => {
        throw new Error(`${error}; stored ${JSON.stringify(await stored())}, editor ${JSON.stringify(await editorVideo())}`);
      });
      expect(trimmedStart.clipEndSeconds).toBeCloseTo(trimmedEnd.clipEndSeconds, 5);
      // No other window's snapshot takes the trim back.
      await new Promise((resolve) => setTimeout(resolve, 1000));
      expect(await stored()).toMatchObject({ clipStartSeconds: trimmedStart.clipStartSeconds, clipEndSeconds: trimmedStart.clipEndSeconds });
      const shown = await korvi.evaluate<string>(clipEditorLabel, `return document.querySelector(".clip-timeline-range").textContent;`);
      expect(shown).not.toBe("00:18 → 00:23");
      await korvi.screenshot(clipEditorLabel, path.join(shots, "clip-editor-workstation-trim-en.png"));
    });
  });

  it("hides the workflow window, counts, selects, creates a presentation and brings the dashboard back", async () => {
    await Korvi.with({}, async (korvi) => {
      await openMain(korvi);
      const ws = await openWorkstation(korvi);
      await writeFeed(korvi, ws, fourRegisters(ws));
      const feedPointer = await Pointer.of(korvi, feedWindowLabel);
      const openMatrix = `.register-feed-tool[aria-label="Open matrix analysis"]`;

      await feedPointer.activate();

      await feedPointer.click(openMatrix);
      await korvi.waitForWindow(matrixLabel);
      await waitFor("the workflow window hidden", async () => !(await isVisible(korvi, ws.workflowLabel)));
      // Opened again while open: the same matrix is shown again (it never ends, so nothing brings
      // the dashboard back) and the workflow window stays hidden.
      const memory = () => korvi.evaluate<string | null>("main", `return localStorage.getItem("korvi.matrixWindow.replacedWorkflow");`);
      let firstMemory: string | null = null;
      await waitFor("the hidden workflow window remembered", async () => (firstMemory = await memory()) !== null);
      await korvi.evaluate(matrixLabel, `window.__firstMatrixPage = true; return null;`);
      await feedPointer.activate();
      await feedPointer.click(openMatrix);
      await waitFor("the second Open matrix done", async () => {
        const now = await memory();
        return now !== null && now !== firstMemory;
      });
      expect(await korvi.evaluate<boolean>(matrixLabel, `return window.__firstMatrixPage === true;`)).toBe(true);
      expect(await isVisible(korvi, ws.workflowLabel)).toBe(false);
      expect((await windowLabels(korvi)).filter((label) => label === matrixLabel)).toHaveLength(1);

      const count = (name: string) => korvi.evaluate<string>(matrixLabel, `return document.querySelector(\`[aria-label="\${arguments[0]}"]\`).textContent;`, name);
      await waitFor("the matrix grid", () => korvi.evaluate<boolean>(matrixLabel, `return document.querySelector(".matrix-grid") !== null;`));
      expect(await count("Drive / Left")).toBe("2");
      expect(await count("Drive / Zone")).toBe("1");
      expect(await count("Post / Left")).toBe("");
      expect(await count("Post / Total")).toBe("0");
      expect(await count("Drive / Total")).toBe("3");
      expect(await count("Total / Left")).toBe("2");

      const matrix = await Pointer.of(korvi, matrixLabel);
      await matrix.activate();
      await matrix.click(`[aria-label="Total / Left"]`);
      await waitFor("three discovered", () => korvi.evaluate<boolean>(matrixLabel, `return document.querySelectorAll(".matrix-discovery-row").length === 3;`));
      await matrix.activate();
      await matrix.click(`[aria-label="Drive / Left"]`);
      await waitFor("two discovered", () => korvi.evaluate<boolean>(matrixLabel, `return document.querySelectorAll(".matrix-discovery-row").length === 2;`));
      await korvi.screenshot(matrixLabel, path.join(shots, "matrix-en.png"));
      await matrix.activate();
      await matrix.click(`.matrix-discovery-tools .matrix-button`);
      await waitFor("two clips in the playlist", async () => (await playlistClips(korvi, ws)).length === 2);
      expect((await playlistClips(korvi, ws)).map((clip) => clip.registerId)).toEqual(["r1", "r2"]);

      await matrix.activate();

      await matrix.click(`[aria-label="Presentation actions"]`);
      await waitFor("the menu", () => korvi.evaluate<boolean>(matrixLabel, `return document.querySelector(".matrix-menu") !== null;`));
      await korvi.screenshot(matrixLabel, path.join(shots, "matrix-menu-en.png"));
      await matrix.activate();
      await matrix.click(`.matrix-menu .matrix-menu-entry`, 1);
      await waitFor("the new view", () => korvi.evaluate<boolean>(matrixLabel, `return document.querySelector(".matrix-menu .matrix-input") !== null;`));
      await korvi.screenshot(matrixLabel, path.join(shots, "matrix-new-en.png"));
      await matrix.activate();
      await matrix.click(`.matrix-menu .matrix-button-primary`);
      await korvi.waitForWindow(playlistLabel);
      const presentations = await korvi.evaluate<{ name: string; lists: { clipIds: string[] }[] }[]>(
        "main",
        `return window.__korviAutomation.registry.presentations.readProjectPresentations(arguments[0]).presentations;`,
        ws.projectId,
      );
      expect(presentations.map((entry) => entry.name)).toEqual(["Scouting Presentation"]);
      expect(presentations[0].lists[0].clipIds).toHaveLength(2);

      await switchLanguage(korvi, "ru");
      await waitFor("Russian in the matrix", () =>
        korvi.evaluate<boolean>(matrixLabel, `return document.querySelector(".matrix-title").textContent !== "Tactical clip discovery";`),
      );
      await korvi.screenshot(matrixLabel, path.join(shots, "matrix-ru.png"));
      await matrix.activate();
      await matrix.click(`.matrix-actions-anchor button`);
      await waitFor("the menu in Russian", () => korvi.evaluate<boolean>(matrixLabel, `return document.querySelector(".matrix-menu") !== null;`));
      await korvi.screenshot(matrixLabel, path.join(shots, "matrix-menu-ru.png"));
      await matrix.activate();
      await matrix.click(`.matrix-header .matrix-button-primary`);
      await waitFor("the matrix closed", async () => !(await windowLabels(korvi)).includes(matrixLabel));
      await waitFor("the workflow window back", () => isVisible(korvi, ws.workflowLabel));
    });
  });

  // Another project's feed shown and overwritten: a matrix took every project's snapshots, so a
  // tag in one game replaced the registers of the game it was opened for.
  it("keeps the matrix on its own project's feed, and shows another project when opened again for it", async () => {
    await Korvi.with({}, async (korvi) => {
      await openMain(korvi);
      const ws = await openWorkstation(korvi);
      await writeFeed(korvi, ws, fourRegisters(ws));
      await call(korvi, "main", "windows", "minimizeMainWindow");
      const feedPointer = await Pointer.of(korvi, feedWindowLabel);
      await feedPointer.activate();
      await feedPointer.click(`.register-feed-tool[aria-label="Open matrix analysis"]`);
      await korvi.waitForWindow(matrixLabel);
      const count = (name: string) =>
        korvi.evaluate<string | null>(matrixLabel, `return document.querySelector(\`[aria-label="\${arguments[0]}"]\`)?.textContent ?? null;`, name);
      await waitFor("the matrix of this game", async () => (await count("Drive / Left")) === "2");

      // Last week's game becomes active and its feed is written.
      await korvi.evaluate(
        "main",
        `const [clip, items] = arguments;
         const live = window.__korviAutomation.registry.liveTagging;
         live.writeProjectSession("last-week", null, { videoPath: clip, videoFilename: "game.mp4" });
         live.writeRegisterFeed(items, null, [], [], "last-week");
         return null;`,
        ws.clip,
        [register(ws, "q1", 1, { ...post, projectId: "last-week", descriptorIds: ["left"], descriptorNames: ["Left"] })],
      );
      await new Promise((resolve) => setTimeout(resolve, 1000));
      expect(await count("Drive / Left")).toBe("2");
      expect(await count("Post / Left")).toBe("");

      // Opened again from the playlist window's way, for last week's game.
      await call(korvi, "main", "windows", "openMatrixWindow", { projectId: "last-week" });
      await waitFor("the matrix of last week's game", async () => (await count("Post / Left")) === "1");
      expect(await count("Drive / Left")).toBeNull();
      await korvi.screenshot(matrixLabel, path.join(shots, "matrix-other-project-en.png"));

      // Moved now, the matrix keeps its place under last week's game, not under this one.
      const places = () =>
        korvi.evaluate<Record<string, { matrix?: { x: number; y: number } }>>(
          "main",
          `return JSON.parse(localStorage.getItem("korvi.workstation.windowLayout.byProject.v1") || "{}");`,
        );
      await run("xdotool", ["windowmove", await korvi.xWindowId(matrixLabel), "140", "90"]);
      let seen: Awaited<ReturnType<typeof places>> = {};
      await waitFor("the matrix's place under last week's game", async () => {
        seen = await places();
        const place = seen["last-week"]?.matrix;
        return place !== undefined && Math.abs(place.x - 140) <= 40 && Math.abs(place.y - 90) <= 60;
      }).catch((error) => {
        throw new Error(`${String(error)}; stored places: ${JSON.stringify(seen)}`);
      });
      const own = seen[ws.projectId]?.matrix;
      expect(own === undefined || Math.abs(own.x - 140) > 40 || Math.abs(own.y - 90) > 60).toBe(true);
    });
  });
});
