import { describe, expect, it } from "vitest";
import { Korvi, type ScriptArgument } from "./harness/korvi";
import { run, waitFor } from "./harness/processes";

interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

// Calls a window operation of the page in the window `label`, as that page's own code would.
function callWindows<T = unknown>(korvi: Korvi, label: string, name: string, ...args: ScriptArgument[]): Promise<T> {
  return korvi.evaluate<T>(
    label,
    `const [name, ...rest] = arguments;
     const result = await window.__korviAutomation.registry.windows[name](...rest);
     return result === undefined ? null : result;`,
    name,
    ...args,
  );
}

function nativeCall<T = unknown>(korvi: Korvi, from: string, command: string, args: Record<string, unknown>): Promise<T> {
  return korvi.invoke<T>(from, `plugin:window|${command}`, args);
}

async function labels(korvi: Korvi, from: string): Promise<string[]> {
  return (await nativeCall<string[]>(korvi, from, "get_all_windows", {})).sort();
}

async function outerRect(korvi: Korvi, from: string, label: string): Promise<Rect> {
  const position = await nativeCall<{ x: number; y: number }>(korvi, from, "outer_position", { label });
  const size = await nativeCall<{ width: number; height: number }>(korvi, from, "outer_size", { label });
  return { ...position, ...size };
}

// The launcher page creates `main` in the program; here the test does, from the launcher.
// Main shows the support page: the home page would drop the made-up project "p1" of these
// tests from the tagging records, since no such project is in the database.
async function openMain(korvi: Korvi): Promise<void> {
  await korvi.invoke("launcher", "plugin:webview|create_webview_window", {
    options: {
      label: "main",
      url: "/korvi/support",
      title: "Korvi",
      width: 560,
      height: 760,
      minWidth: 560,
      minHeight: 420,
      maxWidth: 560,
      x: 0,
      y: 160,
      resizable: true,
      focus: true,
      visible: true,
    },
  });
  await korvi.waitForWindow("main");
  await korvi.xWindowId("main");
}

function readRecords(korvi: Korvi, from: string): Promise<Record<string, string>> {
  return korvi.evaluate(
    from,
    `const records = {};
     for (let i = 0; i < localStorage.length; i++) {
       const key = localStorage.key(i);
       if (key.startsWith("korvi.")) records[key] = localStorage.getItem(key);
     }
     return records;`,
  );
}

function writeTaggingRecords(korvi: Korvi, from: string): Promise<unknown> {
  return korvi.evaluate(
    from,
    `localStorage.setItem("korvi.registerFeed.activeSession", JSON.stringify({ projectId: "p1" }));
     localStorage.setItem("korvi.runtimeEditSession", JSON.stringify({ projectId: "p1", workflowId: "w1" }));
     localStorage.setItem("korvi.playbackClock", JSON.stringify({ currentTime: 3 }));
     return null;`,
  );
}

const video = (name: string) => ({ path: `/videos/${name}`, filename: name });

describe("window openers", () => {
  it("opening the matrix twice gives one window, shown and focused", async () => {
    await Korvi.with({}, async (korvi) => {
      await openMain(korvi);
      await callWindows(korvi, "main", "openMatrixWindow", { projectId: "p1" });
      await korvi.xWindowId("matrix-window");
      await nativeCall(korvi, "main", "minimize", { label: "matrix-window" });
      await waitFor("the matrix minimised", () => nativeCall<boolean>(korvi, "main", "is_minimized", { label: "matrix-window" }));
      await nativeCall(korvi, "main", "set_focus", { label: "main" });

      await callWindows(korvi, "main", "openMatrixWindow", { projectId: "p1" });
      expect(await labels(korvi, "main")).toEqual(["launcher", "main", "matrix-window"]);
      await waitFor("the matrix shown and focused", async () => {
        const minimized = await nativeCall<boolean>(korvi, "main", "is_minimized", { label: "matrix-window" });
        const focused = await nativeCall<boolean>(korvi, "main", "is_focused", { label: "matrix-window" });
        return !minimized && focused;
      }, 5000);
      expect(await nativeCall(korvi, "main", "is_visible", { label: "matrix-window" })).toBe(true);
      expect(await korvi.inWindow("matrix-window", "return document.location.pathname")).toBe("/matrix");
      expect(await nativeCall(korvi, "main", "title", { label: "matrix-window" })).toBe("Korvi Matrix");
    });
  });

  // Regression: a remembered outer size used as the inner size grew the window by its frame.
  it("brings a moved and resized window back at the same rectangle after closing", async () => {
    await Korvi.with({}, async (korvi) => {
      await openMain(korvi);
      for (const [opener, label, key] of [
        ["openVideoExportSettingsWindow", "video-export-settings-window", "korvi.videoExportSettings.windowLayout.v1"],
        ["openMatrixWindow", "matrix-window", "korvi.workstation.windowLayout.byProject.v1"],
      ] as const) {
        await callWindows(korvi, "main", opener, { projectId: "p1" });
        const id = await korvi.xWindowId(label);
        await run("xdotool", ["windowsize", "--sync", id, "700", "640"]);
        await run("xdotool", ["windowmove", "--sync", id, "300", "120"]);
        const moved = await outerRect(korvi, "main", label);
        expect(moved.width, "the frame is part of the outer size").toBeGreaterThan(700);
        await waitFor(`${label} remembered`, async () => {
          const stored = (await readRecords(korvi, "main"))[key];
          return stored?.includes(`"width":${moved.width}`) && stored.includes(`"x":${moved.x}`);
        }, 5000);

        for (let round = 0; round < 2; round++) {
          await korvi.closeByUser(label);
          await waitFor(`${label} closed`, async () => !(await labels(korvi, "main")).includes(label));
          await callWindows(korvi, "main", opener, { projectId: "p1" });
          await korvi.xWindowId(label);
          expect(await outerRect(korvi, "main", label)).toEqual(moved);
        }
      }
    });
  });
});

describe("video windows and the end of the workstation", () => {
  it("ends the workstation when the user closes the video window", async () => {
    await Korvi.with({}, async (korvi) => {
      await openMain(korvi);
      await writeTaggingRecords(korvi, "main");
      await callWindows(korvi, "main", "openVideoWindow", video("game.mp4"), { placement: "workstation", projectId: "p1" });
      await callWindows(korvi, "main", "openWorkflowWindow", "w 1", { mode: "preview", projectId: "p1" });
      await callWindows(korvi, "main", "openRegisterFeedWindow", { placement: "workstation", projectId: "p1" });
      await callWindows(korvi, "main", "openMatrixWindow", { projectId: "p1" });
      await callWindows(korvi, "main", "openPlaylistWindow", {});
      const videoLabel = (await labels(korvi, "main")).find((label) => label.startsWith("video-window-"));
      expect(videoLabel).toBeDefined();
      expect(await nativeCall(korvi, "main", "title", { label: videoLabel })).toBe("Korvi Video - game.mp4");
      const before = await readRecords(korvi, "main");
      expect(Object.keys(before).filter((key) => key.startsWith("korvi.videoWindowSession."))).toHaveLength(1);
      await nativeCall(korvi, "main", "hide", { label: "main" });

      await korvi.closeByUser(videoLabel!);
      await waitFor("the workstation closed", async () => (await labels(korvi, "launcher")).join() === "launcher,main", 10_000);
      expect(await nativeCall(korvi, "launcher", "is_visible", { label: "main" })).toBe(true);
      const main = await outerRect(korvi, "launcher", "main");
      expect(main.x).toBe(0);
      const records = await readRecords(korvi, "launcher");
      for (const key of ["korvi.registerFeed.activeSession", "korvi.runtimeEditSession", "korvi.playbackClock"]) {
        expect(records[key], key).toBeUndefined();
      }
      expect(Object.keys(records).filter((key) => key.startsWith("korvi.videoWindowSession."))).toEqual([]);
      expect(korvi.program.child.exitCode).toBeNull();
      expect(await korvi.invoke("main", "app_info")).toEqual({ name: "Korvi", version: "0.4.2" });
    });
  });

  // Regression: a video window replaced by another page's request ended the workstation and
  // closed, among others, the very window that asked for the replacement.
  it("keeps the workstation when another page replaces the video window", async () => {
    await Korvi.with({}, async (korvi) => {
      await openMain(korvi);
      // The playlist window lists the projects and drops tagging records of unknown ones: "p1"
      // must exist for the records to stay.
      await korvi.invoke("main", "run_korvi_database_migrations");
      await korvi.invoke("main", "plugin:sql|load", { db: "sqlite:korvi.db" });
      await korvi.invoke("main", "plugin:sql|execute", {
        db: "sqlite:korvi.db",
        query: "INSERT INTO projects (id, name, video_path, video_filename, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $5)",
        values: ["p1", "Finals", "/videos/game.mp4", "game.mp4", "2026-01-01T10:00:00.000Z"],
      });
      await writeTaggingRecords(korvi, "main");
      await callWindows(korvi, "main", "openVideoWindow", video("game.mp4"), { placement: "workstation", projectId: "p1" });
      await callWindows(korvi, "main", "openRegisterFeedWindow", { placement: "workstation", projectId: "p1" });
      await callWindows(korvi, "main", "openPlaylistWindow", { placement: "presentation" });
      const first = (await labels(korvi, "main")).find((label) => label.startsWith("video-window-"))!;

      // The same file only takes the focus.
      await callWindows(korvi, "playlist-window", "focusOrOpenVideoWindow", video("game.mp4"));
      expect((await labels(korvi, "main")).filter((label) => label.startsWith("video-window-"))).toEqual([first]);

      await callWindows(korvi, "playlist-window", "focusOrOpenVideoWindow", video("review.mp4"));
      const videos = (await labels(korvi, "main")).filter((label) => label.startsWith("video-window-"));
      expect(videos).toHaveLength(1);
      expect(videos[0]).not.toBe(first);
      // Time for a wrongly started end of the workstation to show.
      await new Promise((resolve) => setTimeout(resolve, 1500));
      expect(await labels(korvi, "main")).toEqual(
        ["launcher", "main", "playlist-window", "register-feed-window", videos[0]].sort(),
      );
      const records = await readRecords(korvi, "main");
      expect(records["korvi.playbackClock"]).toBeDefined();
      expect(records["korvi.registerFeed.activeSession"]).toBeDefined();
    });
  });
});
