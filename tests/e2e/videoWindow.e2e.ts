import fs from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi, type ScriptArgument } from "./harness/korvi";
import { makeClip } from "./harness/media";
import { run, waitFor } from "./harness/processes";
import { insertProjects } from "./harness/workstation";

const screenshots = path.resolve(__dirname, "../../build/e2e-screenshots/video-window");

// Calls a module function of a page (`windows`, `liveTagging`, `presentations`) as its own code would.
function call<T = unknown>(korvi: Korvi, label: string, area: string, name: string, ...args: ScriptArgument[]): Promise<T> {
  return korvi.evaluate<T>(
    label,
    `const [area, name, ...rest] = arguments;
     const result = await window.__korviAutomation.registry[area][name](...rest);
     return result === undefined ? null : result;`,
    area,
    name,
    ...args,
  );
}

async function openMain(korvi: Korvi, language: "en" | "ru"): Promise<void> {
  await korvi.evaluate("launcher", `localStorage.setItem("korvi.language", arguments[0]); return null;`, language);
  await korvi.invoke("launcher", "plugin:webview|create_webview_window", {
    options: { label: "main", url: "/korvi", title: "Korvi", width: 560, height: 760, x: 0, y: 160, focus: true, visible: true },
  });
  await korvi.waitForWindow("main");
}

async function videoWindowLabel(korvi: Korvi): Promise<string> {
  return waitFor("a video window", async () => {
    const labels = await korvi.invoke<string[]>("main", "plugin:window|get_all_windows", {});
    return labels.find((label) => label.startsWith("video-window-"));
  });
}

interface VideoFacts {
  currentTime: number;
  paused: boolean;
  readyState: number;
  clock: { timestampSeconds: number; isPlaying: boolean } | null;
  review: string | null;
  overlay: string | null;
}

function videoFacts(korvi: Korvi, label: string): Promise<VideoFacts> {
  return korvi.evaluate<VideoFacts>(
    label,
    `const video = document.querySelector("video");
     const clock = localStorage.getItem("korvi.playbackClock");
     const label = document.querySelector(".video-player-review-label");
     const overlay = document.querySelector(".video-player-overlay");
     return {
       currentTime: video ? video.currentTime : -1,
       paused: video ? video.paused : true,
       readyState: video ? video.readyState : -1,
       clock: clock ? JSON.parse(clock) : null,
       review: label ? label.innerText : null,
       overlay: overlay ? overlay.innerText : null,
     };`,
  );
}

// Real pointer input through WebDriver.
async function click(korvi: Korvi, label: string, selector: string): Promise<void> {
  const session = korvi.session;
  if (!session) throw new Error("no WebDriver session");
  await session.switchToWindow(await korvi.waitForWindow(label));
  const element = await waitFor(`${selector} in ${label}`, async () => {
    const found = (await session.findElement("css selector", selector)) as Record<string, string>;
    return Object.values(found)[0] ?? null;
  });
  await session.elementClick(element);
}

async function pressKey(korvi: Korvi, label: string, key: string): Promise<void> {
  const id = await korvi.xWindowId(label);
  await run("xdotool", ["windowactivate", "--sync", id]);
  await run("xdotool", ["key", "--clearmodifiers", key]);
}

const review = {
  id: "r1",
  sequence: 1,
  categoryName: "Rebound",
  categoryColor: "#16a34a",
  descriptorNames: ["Left", "Offensive"],
  timestampSeconds: 6,
  clipStartSeconds: 4,
  clipEndSeconds: 8,
};

const titleCard = {
  type: "title_card",
  id: "card-1",
  listId: "list-1",
  orderIndex: 1,
  placement: "structure",
  structureOrderIndex: 2,
  name: "Second Half",
  durationMs: 5000,
  backgroundColor: "#1e3a8a",
  backgroundImage: null,
  layers: [
    { type: "text", id: "t1", x: 120, y: 130, width: 400, height: 100, rotation: 0, opacity: 1, zIndex: 1,
      text: "Second half\n<b>defence</b>", fontSize: 40, fontFamily: "DejaVu Sans", color: "#ffffff", align: "center" },
  ],
};

describe("the video window", () => {
  for (const language of ["en", "ru"] as const) {
    it(`plays, takes a late seek, seeks, reviews and shows a title card (${language})`, async () => {
      await Korvi.with({}, async (korvi) => {
        const clip = await makeClip(path.join(korvi.home, "Videos", "game one.mp4"), 20);
        await openMain(korvi, language);
        // The workstation's road: a seek just before the window exists reaches its player from storage.
        await call(korvi, "main", "liveTagging", "seekVideo", 11);
        await call(korvi, "main", "windows", "openVideoWindow", { path: clip, filename: "game one.mp4" }, { placement: "workstation", projectId: "p1" });
        const label = await videoWindowLabel(korvi);
        await waitFor("the late seek applied", async () => {
          const facts = await videoFacts(korvi, label);
          return facts.readyState >= 1 && Math.abs(facts.currentTime - 11) < 0.2 && facts.clock && Math.abs(facts.clock.timestampSeconds - 11) < 0.2;
        }, 20_000);

        // A real key press: K plays, the clock follows the video.
        await pressKey(korvi, label, "k");
        await waitFor("playing past 12 s", async () => {
          const facts = await videoFacts(korvi, label);
          return !facts.paused && facts.clock?.isPlaying && facts.clock.timestampSeconds > 12;
        }, 10_000);
        await pressKey(korvi, label, "k");
        await waitFor("paused", async () => (await videoFacts(korvi, label)).paused);

        // A seek from another window, and J from the keyboard.
        await call(korvi, "main", "liveTagging", "seekVideo", 16);
        await waitFor("the seek from main", async () => Math.abs((await videoFacts(korvi, label)).currentTime - 16) < 0.2);
        await pressKey(korvi, label, "j");
        await waitFor("J seeks back 10 s", async () => {
          const facts = await videoFacts(korvi, label);
          return Math.abs(facts.currentTime - 6) < 0.2 && facts.clock !== null && Math.abs(facts.clock.timestampSeconds - 6) < 0.2;
        });

        // A clip review from another window plays bounded and ends paused at its end.
        await call(korvi, "main", "liveTagging", "startClipReview", review);
        await waitFor("the review label", async () => (await videoFacts(korvi, label)).review !== null, 5000);
        const reviewing = await videoFacts(korvi, label);
        expect(reviewing.review).toContain("Rebound / Left, Offensive");
        await korvi.screenshot(label, path.join(screenshots, `review-${language}.png`));
        await waitFor("the review ended at its end", async () => {
          const facts = await videoFacts(korvi, label);
          return facts.paused && facts.review === null && Math.abs(facts.currentTime - 8) < 0.3;
        }, 15_000);
        const state = await korvi.evaluate<{ status: string; item: { id: string } }>(label, `return JSON.parse(localStorage.getItem("korvi.clipReview.state"));`);
        expect(state).toMatchObject({ status: "idle", item: { id: "r1" } });
        await korvi.screenshot(label, path.join(screenshots, `paused-${language}.png`));

        // A title card replaces the player: the clock goes; its text is text, not markup.
        await call(korvi, "main", "presentations", "publishPresentationTitleCard", titleCard);
        await waitFor("the title card", async () =>
          korvi.evaluate<boolean>(label, `return document.querySelector(".title-card-overlay") !== null && document.querySelector("video") === null;`),
        );
        expect(await korvi.evaluate(label, `return document.querySelector(".title-card-text").innerText;`)).toBe("Second half\n<b>defence</b>");
        expect(await korvi.evaluate(label, `return localStorage.getItem("korvi.playbackClock");`)).toBeNull();
        await korvi.screenshot(label, path.join(screenshots, `title-card-${language}.png`));

        // The next clip's review takes the card away and the fresh player resumes it. Its element has
        // had no click or key: a review sent from another window was refused as autoplay with sound.
        await call(korvi, "main", "liveTagging", "startClipReview", { ...review, clipStartSeconds: 12, clipEndSeconds: 19 });
        // Past the clip's start means it played (a refused play stays at 12 s).
        await waitFor("the review resumed and playing in the fresh player", async () => {
          const facts = await videoFacts(korvi, label);
          return facts.readyState >= 1 && facts.currentTime > 12.5;
        }, 15_000);
      });
    });
  }

  it("reviews a register from another window in its project's video, and J forwards the time of the press", async () => {
    await Korvi.with({}, async (korvi) => {
      const clip = await makeClip(path.join(korvi.home, "Videos", "scrimmage.mp4"), 20);
      // Main's home page lists the projects as it opens: an active session of a project missing
      // from korvi.db is dropped, and the second review finds no video.
      await insertProjects(korvi, "launcher", "p1");
      await openMain(korvi, "en");
      await call(korvi, "main", "liveTagging", "writeProjectSession", "p1", "w1", { videoPath: clip, videoFilename: "scrimmage.mp4" });
      const register = {
        id: "reg-1", sequence: 4, categoryId: "c1", categoryName: "Turnover", categoryColor: "#dc2626",
        descriptorIds: [], descriptorNames: [], notes: "", timestampSeconds: 10, preClickTime: 2, postClickTime: 2,
        createdAt: new Date().toISOString(), updatedAt: new Date().toISOString(),
        projectId: "p1", workflowId: "w1", videoPath: null, source: "runtime", isRecording: false,
      };
      await call(korvi, "main", "liveTagging", "reviewRegisterClip", register);
      const label = await videoWindowLabel(korvi);
      await waitFor("the clip played to its end", async () => {
        const facts = await videoFacts(korvi, label);
        return facts.paused && facts.review === null && Math.abs(facts.currentTime - 12) < 0.3;
      }, 25_000);
      // Reviewing again in the same video focuses that window rather than opening another.

      await call(korvi, "main", "liveTagging", "reviewRegisterClip", register);
      await waitFor("the second review", async () => (await videoFacts(korvi, label)).review !== null, 10_000);
      const windows = await korvi.invoke<string[]>("main", "plugin:window|get_all_windows", {});
      expect(windows.filter((name) => name.startsWith("video-window-"))).toEqual([label]);
      await waitFor("the second review ended", async () => (await videoFacts(korvi, label)).review === null, 15_000);

      await korvi.evaluate("main", `window.__shortcuts = []; window.__korviAutomation.registry.liveTagging.subscribeRuntimeShortcut((m) => window.__shortcuts.push(m)); return null;`);
      const before = (await videoFacts(korvi, label)).clock?.timestampSeconds ?? -1;
      await pressKey(korvi, label, "j");
      const forwarded = await waitFor("J forwarded", async () =>
        korvi.evaluate<{ candidates: string[]; clockSeconds: number | null } | null>("main", `return window.__shortcuts[0] || null;`),
      );
      expect(forwarded.candidates).toEqual(["j"]);
      expect(forwarded.clockSeconds).toBeCloseTo(before, 1);
      await waitFor("J seeks back 10 s", async () => Math.abs((await videoFacts(korvi, label)).currentTime - (before - 10)) < 0.3);
      // A, the review key, navigates and is never forwarded.
      await pressKey(korvi, label, "a");
      await pressKey(korvi, label, "k");
      await waitFor("K forwarded", async () => korvi.evaluate<boolean>("main", `return window.__shortcuts.length >= 2;`));
      expect(await korvi.evaluate("main", `return window.__shortcuts.map((m) => m.candidates.join());`)).toEqual(["j", "k"]);

      // A held K repeats under X11: the player toggles once, and pauses once on the next press.
      await korvi.evaluate(label, `window.__repeats = 0; window.addEventListener("keydown", (e) => { if (e.repeat) window.__repeats++; }); return null;`);
      const id = await korvi.xWindowId(label);
      await run("xdotool", ["windowactivate", "--sync", id]);
      await run("xdotool", ["keydown", "k"]);
      await waitFor("the key repeating", async () => (await korvi.evaluate<number>(label, `return window.__repeats;`)) >= 5);
      await run("xdotool", ["keyup", "k"]);
      expect((await videoFacts(korvi, label)).paused).toBe(true);
      // And it is forwarded once: a held key tags once.
      await waitFor("the held K forwarded", async () => korvi.evaluate<boolean>("main", `return window.__shortcuts.length >= 3;`));
      await pressKey(korvi, label, "k");
      await waitFor("the next K forwarded", async () => korvi.evaluate<boolean>("main", `return window.__shortcuts.length >= 4;`));
      expect(await korvi.evaluate("main", `return window.__shortcuts.map((m) => m.candidates.join());`)).toEqual(["j", "k", "k", "k"]);
      await waitFor("playing after one more press", async () => !(await videoFacts(korvi, label)).paused);

      // The buttons by pointer: +5s, then full screen for the whole player and back.
      await pressKey(korvi, label, "k");
      await waitFor("paused", async () => (await videoFacts(korvi, label)).paused);
      const at = (await videoFacts(korvi, label)).currentTime;
      await click(korvi, label, ".video-player-buttons > span:nth-child(4) button");
      await waitFor("+5s", async () => Math.abs((await videoFacts(korvi, label)).currentTime - (at + 5)) < 0.3);
      await click(korvi, label, ".video-player-buttons:last-child button");
      await waitFor("full screen", async () =>
        korvi.evaluate<boolean>(label, `return document.fullscreenElement !== null && document.fullscreenElement.classList.contains("video-player");`),
      );
      await korvi.evaluate(label, `await document.exitFullscreen(); return null;`);
      await waitFor("full screen left", async () => korvi.evaluate<boolean>(label, `return document.fullscreenElement === null;`));
    });
  });

  it("shows why an unreadable file does not play, and a missing session", async () => {
    await Korvi.with({}, async (korvi) => {
      const broken = path.join(korvi.home, "Videos", "broken.mp4");
      fs.mkdirSync(path.dirname(broken), { recursive: true });
      fs.writeFileSync(broken, Buffer.alloc(64 * 1024, "not a video "));
      await openMain(korvi, "en");
      await call(korvi, "main", "windows", "openVideoWindow", { path: broken, filename: "broken.mp4" }, { placement: "workstation", projectId: "p1" });
      const label = await videoWindowLabel(korvi);
      await waitFor("the error overlay", async () => (await videoFacts(korvi, label)).overlay?.includes("Playback unavailable"), 20_000);
      const overlay = (await videoFacts(korvi, label)).overlay ?? "";
      expect(
        [
          "The local video could not be opened. Check that the file is accessible and encoded as a supported MP4/H.264, MOV, or WebM video.",
          "The selected video could not be decoded.",
          "The video could not be loaded.",
        ].some((text) => overlay.includes(text)),
        overlay,
      ).toBe(true);
      expect(await korvi.evaluate(label, `return [...document.querySelectorAll(".video-player-buttons button")].map((b) => b.disabled);`)).toEqual([
        true, true, true, true, true, false,
      ]);
      await korvi.screenshot(label, path.join(screenshots, "unreadable-en.png"));
      // The window follows a language chosen elsewhere; the error text itself is fixed English.
      await korvi.evaluate("main", `localStorage.setItem("korvi.language", "ru"); return null;`);
      await waitFor("the overlay in Russian", async () => (await videoFacts(korvi, label)).overlay?.includes("Воспроизведение недоступно"));
      await korvi.screenshot(label, path.join(screenshots, "unreadable-ru.png"));

      // A register without any video: the fixed alert, and no review.
      const windowsBefore = await korvi.invoke<string[]>("main", "plugin:window|get_all_windows", {});
      const titledKorvi = async () => (await run("xdotool", ["search", "--onlyvisible", "--name", "^Korvi$"]).catch(() => "")).split("\n").filter(Boolean);
      const korviBefore = await titledKorvi();
      await call(korvi, "main", "liveTagging", "reviewRegisterClip", {
        id: "reg-2", sequence: 1, categoryId: null, categoryName: "Steal", categoryColor: null, descriptorIds: [], descriptorNames: [],
        notes: "", timestampSeconds: 30, preClickTime: 3, postClickTime: 3, createdAt: new Date().toISOString(),
        updatedAt: new Date().toISOString(), projectId: null, workflowId: null, videoPath: null, source: "runtime", isRecording: false,
      });
      const dialog = await waitFor("the missing-video alert", async () => (await titledKorvi()).find((id) => !korviBefore.includes(id)));
      await run("xdotool", ["windowactivate", "--sync", dialog]);
      await run("xdotool", ["key", "Return"]);
      expect(await korvi.invoke<string[]>("main", "plugin:window|get_all_windows", {})).toEqual(windowsBefore);
      expect(await korvi.evaluate(label, `return JSON.parse(localStorage.getItem("korvi.clipReview.state") || "null");`)).toBeNull();

      for (const language of ["en", "ru"]) {
        await korvi.evaluate("main", `localStorage.setItem("korvi.language", arguments[0]); return null;`, language);
        const missing = `video-window-missing-${language}`;
        await korvi.invoke("main", "plugin:webview|create_webview_window", {
          options: { label: missing, url: "/video-window/no-such-session", title: "Korvi Video", width: 800, height: 500, visible: true },
        });
        await korvi.waitForWindow(missing);
        const text = await waitFor("the missing-session box", async () =>
          korvi.evaluate<string | null>(missing, `const box = document.querySelector(".video-window-missing-box"); return box ? box.innerText : null;`),
        );
        expect(text).toContain(language === "en" ? "Video session not found" : "Видеосессия не найдена");
        await korvi.screenshot(missing, path.join(screenshots, `missing-session-${language}.png`));
      }
    });
  });
});
