import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { run, waitFor } from "./harness/processes";

const playlistLabel = "playlist-window";
const modeLabel = "presentation-mode-window";
const shots = process.env.KORVI_E2E_SHOTS ?? path.join(os.tmpdir(), "korvi-presentation-shots");

// Three five-second pictures of their own colour, so a screenshot tells the clips apart.
async function makeColourVideo(file: string): Promise<string> {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  await run("ffmpeg", [
    "-nostdin", "-loglevel", "error", "-y",
    "-f", "lavfi", "-i", "color=c=red:s=320x240:r=25:d=5",
    "-f", "lavfi", "-i", "color=c=green:s=320x240:r=25:d=5",
    "-f", "lavfi", "-i", "color=c=blue:s=320x240:r=25:d=5",
    "-filter_complex", "[0:v][1:v][2:v]concat=n=3:v=1:a=0[v]",
    "-map", "[v]", "-c:v", "libx264", "-pix_fmt", "yuv420p", file,
  ]);
  return file;
}

function clip(id: string, start: number, end: number, videoPath: string, notes = "") {
  return {
    clipId: `playlist-${id}`,
    registerId: id,
    projectId: null,
    workflowId: null,
    videoPath,
    timestampSeconds: start + 1,
    clipStartSeconds: start,
    clipEndSeconds: end,
    durationSeconds: end - start,
    categoryName: id === "r1" ? "Drive" : "Post",
    categoryColor: null,
    descriptorNames: [],
    isVisible: true,
    orderIndex: 1,
    addedAt: "2026-01-01T00:00:00.000Z",
    clipName: `Clip ${id}`,
    clipColor: "blue",
    notes,
  };
}

// List A (red clip), the card "Defence" of 2 s, list B (green clip, blue clip): clip, card, clip, clip.
function presentation(videoPath: string) {
  const clipItem = (listId: string, clipId: string, orderIndex: number) => ({ type: "clip", id: `${listId}:clip:${clipId}`, listId, clipId, orderIndex });
  return {
    presentationId: "pres-1",
    name: "Film session",
    projectId: null,
    storageLocation: "",
    clips: [clip("r1", 0.5, 4.5, videoPath, "Box out first"), clip("r2", 5.5, 7.5, videoPath), clip("r3", 10.5, 12.5, videoPath, "Weak side help")],
    lists: [
      {
        listId: "A", presentationId: "pres-1", name: "Offence", orderIndex: 1, clipIds: ["playlist-r1"],
        items: [
          clipItem("A", "playlist-r1", 1),
          {
            type: "title_card", id: "card-1", listId: "A", orderIndex: 2, placement: "structure", structureOrderIndex: 2,
            name: "Defence", durationMs: 2000, backgroundColor: "#1e3a8a", backgroundImage: null,
            layers: [
              { id: "t1", type: "text", x: 40, y: 120, width: 560, height: 120, rotation: 0, opacity: 1, zIndex: 1, text: "DEFENCE\nsecond half", fontSize: 48, fontFamily: "sans-serif", color: "#facc15", align: "center" },
            ],
          },
        ],
      },
      {
        listId: "B", presentationId: "pres-1", name: "Defence clips", orderIndex: 3, clipIds: ["playlist-r2", "playlist-r3"],
        items: [clipItem("B", "playlist-r2", 1), clipItem("B", "playlist-r3", 2)],
      },
    ],
    activeListId: "A",
    createdAt: "2026-01-01T00:00:00.000Z",
    updatedAt: "2026-01-01T00:00:00.000Z",
  };
}

async function centre(korvi: Korvi, label: string, selector: string): Promise<{ x: number; y: number }> {
  return waitFor(`${selector} in ${label}`, () =>
    korvi.evaluate<{ x: number; y: number } | null>(
      label,
      `const element = document.querySelector(arguments[0]);
       if (!element) return null;
       const rect = element.getBoundingClientRect();
       return { x: Math.round(rect.left + rect.width / 2), y: Math.round(rect.top + rect.height / 2) };`,
      selector,
    ),
  );
}

// A real click through the X server.
async function click(korvi: Korvi, label: string, selector: string): Promise<void> {
  const id = await korvi.xWindowId(label);
  await run("xdotool", ["windowactivate", "--sync", id]);
  const point = await centre(korvi, label, selector);
  await run("xdotool", ["mousemove", "--window", id, String(point.x), String(point.y)]);
  await run("xdotool", ["click", "1"]);
}

async function key(korvi: Korvi, label: string, name: string): Promise<void> {
  const id = await korvi.xWindowId(label);
  await run("xdotool", ["windowactivate", "--sync", id]);
  await run("xdotool", ["key", name]);
}

// What the video window is told and shows: review starts, cards, clears, and the overlay drawn.
const recorder = `
  window.__seen = [];
  const reviews = new BroadcastChannel("korvi-clip-review");
  reviews.onmessage = (event) => { if (event.data.type === "clip-review:start") window.__seen.push("clip:" + event.data.item.id); };
  const cards = new BroadcastChannel("korvi-presentation-playback");
  cards.onmessage = (event) => window.__seen.push(event.data.type === "presentation-playback:title-card" ? "card:" + event.data.titleCard.name : "clear");
  let shown = false;
  new MutationObserver(() => {
    const now = document.querySelector("[data-testid=title-card-overlay]") !== null;
    if (now && !shown) window.__seen.push("overlay");
    shown = now;
  }).observe(document.body, { childList: true, subtree: true });
  window.__keep = [reviews, cards];
  return null;`;

function seen(korvi: Korvi, label: string): Promise<string[]> {
  return korvi.evaluate<string[]>(label, "return window.__seen || [];");
}

// Repeats collapse: a start reaches the window once per player and sender.
function steps(events: string[]): string[] {
  return events.filter((event, index) => event !== events[index - 1]);
}

async function settle(korvi: Korvi, label: string): Promise<void> {
  await korvi.evaluate(label, `await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))); return null;`);
}

async function isFullscreen(korvi: Korvi): Promise<boolean> {
  return korvi.invoke<boolean>(modeLabel, "plugin:window|is_fullscreen", { label: modeLabel });
}

describe("presentation playback", () => {
  let home: string;
  let video: string;

  beforeAll(async () => {
    home = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-e2e-presenting-"));
    fs.mkdirSync(shots, { recursive: true });
    video = await makeColourVideo(path.join(home, "videos", "game.mp4"));
  });

  afterAll(() => {
    fs.rmSync(home, { recursive: true, force: true });
  });

  it("plays a presentation in the video window and in presentation mode to its last step", async () => {
    await Korvi.with({ home }, async (korvi) => {
      await korvi.launcherSettled();
      const stored = await korvi.evaluate<string | null>(
        "launcher",
        `const { presentations } = window.__korviAutomation.registry;
         const saved = presentations.savePresentation(arguments[0]);
         presentations.activatePresentation(saved.presentationId, null);
         return presentations.getActivePresentation()?.presentationId ?? null;`,
        presentation(video),
      );
      expect(stored).toBe("pres-1");
      // Kept in the shared key: the presentation belongs to no project.
      expect(await korvi.evaluate<boolean>("launcher", `return localStorage.getItem("korvi.presentations.snapshot")?.includes("pres-1") ?? false;`)).toBe(true);

      await korvi.evaluate("launcher", `await window.__korviAutomation.registry.windows.openVideoWindow({ path: arguments[0], filename: "game.mp4" }); return null;`, video);
      const videoLabel = await waitFor("a video window", async () => [...(await korvi.windowsByLabel()).keys()].find((label) => label.startsWith("video-window-")));
      await waitFor("the video ready", () => korvi.evaluate<boolean>(videoLabel, `const v = document.querySelector("video"); return !!v && v.readyState >= 2;`));
      await korvi.evaluate("launcher", `await window.__korviAutomation.registry.windows.openPlaylistWindow(); return null;`);
      await waitFor("the stored presentation in the playlist window", async () =>
        (await korvi.evaluate<string>(playlistLabel, `return document.querySelector(".playlist-title")?.textContent ?? "";`)) === "Film session",
      );
      const timeline = await korvi.evaluate<string[]>(
        playlistLabel,
        `const { presentations, presentationPlayback } = window.__korviAutomation.registry;
         return presentationPlayback.buildPlaybackTimeline(presentations.getActivePresentation()).map((step) => step.id);`,
      );
      expect(timeline).toEqual(["A:clip:playlist-r1", "card-1", "B:clip:playlist-r2", "B:clip:playlist-r3"]);

      // A click on list A plays clip, card, clip in the video window.
      await korvi.evaluate(videoLabel, recorder);
      await click(korvi, playlistLabel, ".playlist-list-row[data-list-id=A]");
      await waitFor("clip, card, clip in the video window", async () => steps(await seen(korvi, videoLabel)).includes("clip:r2"), 30_000);
      await korvi.screenshot(videoLabel, path.join(shots, "video-window-after-card.png"));
      const played = steps(await seen(korvi, videoLabel));
      expect(played.slice(0, played.indexOf("clip:r2") + 1)).toEqual(["clear", "clip:r1", "card:Defence", "overlay", "clear", "clip:r2"]);
      await waitFor("the sequence at its end", async () => (await korvi.evaluate<unknown>(playlistLabel, "return window.__korviAutomation.registry.presentationPlayback.sequenceCursor();")) === null, 20_000);

      // Delete on the playing card: the sequence goes on with the clip after it.
      await korvi.evaluate(videoLabel, "window.__seen = []; return null;");
      await click(korvi, playlistLabel, ".playlist-card-row");
      await waitFor("the card in the video window", async () => (await seen(korvi, videoLabel)).includes("overlay"));
      await korvi.screenshot(videoLabel, path.join(shots, "video-window-card.png"));
      await key(korvi, playlistLabel, "Delete");
      await waitFor("the card deleted", async () =>
        korvi.evaluate<boolean>(playlistLabel, `return document.querySelector(".playlist-card-row") === null;`),
      );
      await waitFor("the clip after the card", async () => (await seen(korvi, videoLabel)).includes("clip:r2"), 15_000);
      const afterDelete = steps(await seen(korvi, videoLabel));
      expect(afterDelete.slice(afterDelete.indexOf("clip:r2") - 1, afterDelete.indexOf("clip:r2") + 1)).toEqual(["clear", "clip:r2"]);
      expect(afterDelete).not.toContain("clip:r1");
      await waitFor("the sequence at its end", async () => (await korvi.evaluate<unknown>(playlistLabel, "return window.__korviAutomation.registry.presentationPlayback.sequenceCursor();")) === null, 20_000);

      // A plain click on a clip row plays on from that clip.
      await click(korvi, playlistLabel, ".playlist-list-row[data-list-id=B]");
      await waitFor("list B current", () => korvi.evaluate<boolean>(playlistLabel, `return document.querySelector(".playlist-table [data-clip-id=playlist-r3]") !== null;`));
      await korvi.evaluate(videoLabel, "window.__seen = []; return null;");
      await click(korvi, playlistLabel, ".playlist-table [data-clip-id=playlist-r3]");
      await waitFor("the clicked clip in the video window", async () => (await seen(korvi, videoLabel)).includes("clip:r3"), 15_000);
      expect(
        await korvi.evaluate<{ stepId: string } | null>(playlistLabel, "return window.__korviAutomation.registry.presentationPlayback.sequenceCursor();"),
      ).toMatchObject({ stepId: "B:clip:playlist-r3" });
      await waitFor("the frame of the clicked clip", () => korvi.evaluate<boolean>(videoLabel, `const v = document.querySelector("video"); return !!v && v.currentTime > 10.7 && !v.seeking;`));
      await settle(korvi, videoLabel);
      await korvi.screenshot(videoLabel, path.join(shots, "video-window-clicked-clip.png"));
      await waitFor("the sequence at its end", async () => (await korvi.evaluate<unknown>(playlistLabel, "return window.__korviAutomation.registry.presentationPlayback.sequenceCursor();")) === null, 20_000);

      // The card back, then presentation mode with the video window open.
      await korvi.evaluate("launcher", `window.__korviAutomation.registry.presentations.savePresentation(arguments[0]); return null;`, presentation(video));
      await waitFor("the card back in the playlist window", async () => korvi.evaluate<boolean>(playlistLabel, `return document.querySelector(".playlist-card-row") !== null;`));
      await click(korvi, playlistLabel, ".playlist-mode-switch input");
      await korvi.waitForWindow(modeLabel);
      expect(await korvi.evaluate<string>(modeLabel, "return document.title;")).toBe("Presentation Mode");
      await korvi.evaluate(
        modeLabel,
        `window.__steps = [];
         const note = () => {
           const current = document.querySelector(".presentation-mode-step.is-current");
           const index = [...document.querySelectorAll(".presentation-mode-step")].indexOf(current);
           if (window.__steps[window.__steps.length - 1] !== index) window.__steps.push(index);
         };
         note();
         new MutationObserver(note).observe(document.body, { subtree: true, attributes: true, childList: true });
         window.__pauses = 0;
         document.querySelector("video")?.addEventListener("pause", () => (window.__pauses += 1));
         return null;`,
      );
      await waitFor("the first clip playing in presentation mode", () =>
        korvi.evaluate<boolean>(modeLabel, `const v = document.querySelector("video"); return !!v && !v.paused && v.currentTime > 0.8 && v.currentTime < 3;`),
        20_000,
      );
      // Space twice, as real keys: pause, then resume within the clip's bound.
      await key(korvi, modeLabel, "space");
      await waitFor("paused by Space", () => korvi.evaluate<boolean>(modeLabel, `return window.__pauses >= 1;`));
      await key(korvi, modeLabel, "space");
      await waitFor("resumed by Space", () => korvi.evaluate<boolean>(modeLabel, `const v = document.querySelector("video"); return !!v && !v.paused;`));
      await settle(korvi, modeLabel);
      await korvi.screenshot(modeLabel, path.join(shots, "presentation-mode-clip-en.png"));
      await waitFor(
        "presentation mode at its last step",
        async () => {
          const state = await korvi.evaluate<{ steps: number[]; time: number; paused: boolean } | null>(
            modeLabel,
            `const v = document.querySelector("video"); return v ? { steps: window.__steps, time: v.currentTime, paused: v.paused } : null;`,
          );
          return state !== null && state.steps[state.steps.length - 1] === 3 && state.paused && Math.abs(state.time - 12.5) < 0.3;
        },
        40_000,
      );
      expect(await korvi.evaluate<number[]>(modeLabel, "return window.__steps;")).toEqual([0, 1, 2, 3]);
      expect(await korvi.evaluate<string>(modeLabel, `return document.querySelector(".presentation-mode-notes-text").textContent;`)).toBe("Weak side help");
      // The video window played along and did not end presentation mode's clips.
      expect(steps(await seen(korvi, videoLabel))).toEqual(expect.arrayContaining(["clip:r1", "clip:r2", "clip:r3"]));
      await korvi.screenshot(modeLabel, path.join(shots, "presentation-mode-end-en.png"));

      // Fullscreen on and off: the window manager's state answers each press.
      await click(korvi, modeLabel, '.presentation-mode-button[aria-label="Fullscreen"]');
      await waitFor("fullscreen on", () => isFullscreen(korvi));
      await korvi.screenshot(modeLabel, path.join(shots, "presentation-mode-fullscreen.png"));
      await click(korvi, modeLabel, '.presentation-mode-button[aria-label="Fullscreen"]');
      await waitFor("fullscreen off", async () => !(await isFullscreen(korvi)));

      // The playhead dragged with the real pointer into the card's segment (4 s to 6 s of 10 s):
      // the card shows while the pointer is over it and its countdown starts on release.
      const bar = await korvi.evaluate<{ left: number; width: number; y: number }>(
        modeLabel,
        `const r = document.querySelector(".presentation-mode-bar").getBoundingClientRect(); return { left: r.left, width: r.width, y: r.top + r.height / 2 };`,
      );
      const modeWindow = await korvi.xWindowId(modeLabel);
      await run("xdotool", ["windowactivate", "--sync", modeWindow]);
      const head = await centre(korvi, modeLabel, "[data-testid=presentation-mode-playhead]");
      await run("xdotool", ["mousemove", "--window", modeWindow, String(head.x), String(head.y)]);
      await run("xdotool", ["mousedown", "1"]);
      const target = Math.round(bar.left + bar.width * 0.5);
      for (let step = 1; step <= 10; step += 1) {
        await run("xdotool", ["mousemove", "--window", modeWindow, String(Math.round(head.x + ((target - head.x) * step) / 10)), String(Math.round(bar.y))]);
      }
      await waitFor("the card under the pointer", () => korvi.evaluate<boolean>(modeLabel, `return document.querySelector("[data-testid=title-card-view]") !== null;`));
      await run("xdotool", ["mouseup", "1"]);
      await waitFor("the card on the stage", () => korvi.evaluate<boolean>(modeLabel, `return document.querySelector("[data-testid=title-card-view]") !== null;`));
      expect(await korvi.evaluate<string>(modeLabel, `return document.querySelector(".presentation-mode-step.is-current").getAttribute("aria-label");`)).toBe("Play clip 2");
      await korvi.screenshot(modeLabel, path.join(shots, "presentation-mode-card-en.png"));
      await korvi.evaluate("launcher", `localStorage.setItem("korvi.language", "ru"); return null;`);
      await waitFor("Russian texts", () => korvi.evaluate<boolean>(modeLabel, `return document.querySelector('[aria-label="Предыдущий"]') !== null;`));
      await click(korvi, modeLabel, '.presentation-mode-step[aria-label="Воспроизвести клип 1"]');
      await waitFor("the first clip again", () =>
        korvi.evaluate<boolean>(modeLabel, `const v = document.querySelector("video"); return !!v && v.currentTime > 1 && v.currentTime < 4;`),
        20_000,
      );
      await korvi.screenshot(modeLabel, path.join(shots, "presentation-mode-clip-ru.png"));
      await korvi.screenshot(playlistLabel, path.join(shots, "playlist-window-ru.png"));
      await korvi.evaluate("launcher", `localStorage.setItem("korvi.language", "en"); return null;`);

      // The switch closes it.
      await click(korvi, playlistLabel, ".playlist-mode-switch input");
      await waitFor("presentation mode closed", async () => !(await korvi.windowsByLabel()).has(modeLabel), 20_000);
      expect(await korvi.evaluate<boolean>(playlistLabel, `return document.querySelector(".playlist-mode-switch input").checked;`)).toBe(false);
    });
  }, 240_000);
});
