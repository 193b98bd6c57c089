// The gap between two clips of a presentation: from the end of one clip to the first painted
// frame of the next, over 20 jumps between distant ranges of the one-hour 1080p file, measured
//   sequence  the playlist window's sequence playing in the video window: from the moment the
//             sequence asks for the next clip (its slot is wall-clock time) to the first frame
//   mode      presentation mode's own player: from the pause at a clip's end to the first frame
//             of the next clip; and from a title card's end to the first frame of the clip after
//             it (the player is mounted again after a card)
//   bare      one <video> in a page of the same program, through the same asset source: pause at
//             the clip's end, seek, play, first frame
// all in one run. Frames are taken from requestVideoFrameCallback where the web view has it, else
// from the first animation frame after `seeked`.
//
// Runs the real program under an Xvfb and openbox of its own, through the end-to-end harness:
//   cd tests/e2e && npx vite-node --root ../.. ../../bench/presentation_gap_bench.ts
// The file is the seek benchmark's (~/.cache/korvi-bench or $KORVI_BENCH_CACHE; bench/run makes
// it). Prints medians, p95 and the ratios to bare; it reports and does not assert.

import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { setup, teardown } from "../tests/e2e/harness/globalSetup";
import { Korvi } from "../tests/e2e/harness/korvi";
import { assetUrl } from "../tests/e2e/harness/media";
import { waitFor } from "../tests/e2e/harness/processes";

const cache = process.env.KORVI_BENCH_CACHE ?? path.join(os.homedir(), ".cache", "korvi-bench");
const cachedFile = path.join(cache, "hour-1080p-h264-aac.mp4");
// The program reads local files inside its home folder only: the run gets a home in the cache
// and the file a hard link in it.
let file = cachedFile;
const clipSeconds = 1.5;
const jumps = 20;

// Distant starts across the hour, the same in every run.
function clipStarts(count: number): number[] {
  let seed = 1234567;
  const next = () => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed / 2147483648;
  };
  const starts: number[] = [];
  for (let index = 0; index < count; index += 1) {
    const half = index % 2 === 0 ? 60 : 1800;
    starts.push(Math.round((half + next() * 1600) * 10) / 10);
  }
  return starts;
}

function clip(index: number, start: number) {
  return {
    clipId: `playlist-b${index}`, registerId: `b${index}`, projectId: null, workflowId: null, videoPath: file,
    timestampSeconds: start, clipStartSeconds: start, clipEndSeconds: start + clipSeconds, durationSeconds: clipSeconds,
    categoryName: "Jump", categoryColor: null, descriptorNames: [], isVisible: true, orderIndex: index + 1,
    addedAt: "2026-01-01T00:00:00.000Z", clipName: `Jump ${index + 1}`, clipColor: "blue", notes: "",
  };
}

// One list of clips, or (withCards) a one-second card before every list of one clip.
function presentation(starts: number[], withCards: boolean) {
  const clips = starts.map((start, index) => clip(index, start));
  const lists = withCards
    ? clips.map((entry, index) => ({
        listId: `L${index}`, presentationId: "bench", name: `List ${index + 1}`, orderIndex: index * 2 + 2, clipIds: [entry.clipId],
        items: [
          { type: "clip", id: `L${index}:clip:${entry.clipId}`, listId: `L${index}`, clipId: entry.clipId, orderIndex: 1 },
          { type: "title_card", id: `T${index}`, listId: `L${index}`, orderIndex: 2, placement: "structure", structureOrderIndex: index * 2 + 1, name: `Card ${index + 1}`, durationMs: 1000, backgroundColor: "#111111", backgroundImage: null, layers: [] },
        ],
      }))
    : [{
        listId: "L", presentationId: "bench", name: "Jumps", orderIndex: 1, clipIds: clips.map((entry) => entry.clipId),
        items: clips.map((entry, index) => ({ type: "clip", id: `L:clip:${entry.clipId}`, listId: "L", clipId: entry.clipId, orderIndex: index + 1 })),
      }];
  return {
    presentationId: "bench", name: "Gap bench", projectId: null, storageLocation: "", clips, lists,
    activeListId: lists[0].listId, createdAt: "2026-01-01T00:00:00.000Z", updatedAt: "2026-01-01T00:00:00.000Z",
  };
}

// In a page: every painted frame of every <video> (now and later), the requests of clip reviews,
// the pauses, and the moments a title card leaves the stage, all on the wall clock.
const recorder = `
  window.__frames = []; window.__requests = []; window.__pauses = []; window.__cardEnds = [];
  const watch = (video) => {
    if (video.__watched) return;
    video.__watched = true;
    video.addEventListener("pause", () => window.__pauses.push({ t: Date.now(), media: video.currentTime }));
    if (typeof video.requestVideoFrameCallback === "function") {
      const onFrame = (now, meta) => { window.__frames.push({ t: Date.now(), media: meta.mediaTime }); video.requestVideoFrameCallback(onFrame); };
      video.requestVideoFrameCallback(onFrame);
    } else {
      video.addEventListener("seeked", () => requestAnimationFrame(() => window.__frames.push({ t: Date.now(), media: video.currentTime })));
    }
  };
  document.querySelectorAll("video").forEach(watch);
  // A card ends when its view leaves; its name ("Card N") tells which clip comes after it.
  const cardName = () => { const view = document.querySelector("[data-testid=title-card-view]"); return view ? view.textContent : null; };
  let card = cardName();
  new MutationObserver(() => {
    document.querySelectorAll("video").forEach(watch);
    const now = cardName();
    if (card !== null && now !== card) window.__cardEnds.push({ t: Date.now(), name: card });
    card = now;
  }).observe(document.body, { childList: true, subtree: true, characterData: true });
  const reviews = new BroadcastChannel("korvi-clip-review");
  reviews.onmessage = (event) => {
    if (event.data.type === "clip-review:start") window.__requests.push({ t: Date.parse(event.data.requestedAt), start: event.data.item.clipStartSeconds });
  };
  window.__keep = reviews;
  window.__rvfc = typeof HTMLVideoElement.prototype.requestVideoFrameCallback === "function";
  return null;`;

// In a page: one <video> on the asset URL, played from the first start; at every clip end it is
// paused, sent to the next start and played again, and the gap runs to the next start's first
// painted frame. The result lands in window.__bare.
const bareJumps = `
  const [src, starts, length] = arguments;
  window.__bare = { gaps: null, failure: null };
  const video = document.createElement("video");
  video.preload = "auto"; video.src = src;
  video.style.cssText = "position:fixed;left:0;top:0;width:320px;height:180px;z-index:99";
  document.body.append(video);
  const frame = (start) => new Promise((resolve) => {
    if (typeof video.requestVideoFrameCallback === "function") {
      const onFrame = (now, meta) => (Math.abs(meta.mediaTime - start) < 0.4 ? resolve(Date.now()) : video.requestVideoFrameCallback(onFrame));
      video.requestVideoFrameCallback(onFrame);
    } else video.addEventListener("seeked", () => requestAnimationFrame(() => resolve(Date.now())), { once: true });
    setTimeout(() => resolve(Number.NaN), 10000);
  });
  const clipEnd = (end) => new Promise((resolve) => {
    const onTime = () => { if (video.currentTime >= end) { video.removeEventListener("timeupdate", onTime); resolve(); } };
    video.addEventListener("timeupdate", onTime);
    setTimeout(() => { video.removeEventListener("timeupdate", onTime); resolve(); }, 15000);
  });
  (async () => {
    if (video.readyState < 1) await new Promise((resolve, reject) => {
      video.addEventListener("loadedmetadata", resolve, { once: true });
      video.addEventListener("error", () => reject(new Error("bare video: error " + (video.error && video.error.code))), { once: true });
      setTimeout(() => reject(new Error("bare video: no metadata in 60 s")), 60000);
    });
    const first = frame(starts[0]);
    video.currentTime = starts[0];
    await video.play();
    if (!Number.isFinite(await first)) throw new Error("bare video: no frame at the first start");
    const gaps = [];
    for (let index = 1; index < starts.length; index += 1) {
      await clipEnd(starts[index - 1] + length);
      video.pause();
      const ended = Date.now();
      const painted = frame(starts[index]);
      video.currentTime = starts[index];
      void video.play();
      const gap = (await painted) - ended;
      if (Number.isFinite(gap)) gaps.push(gap);
    }
    video.pause(); video.removeAttribute("src"); video.load(); video.remove();
    window.__bare.gaps = gaps;
  })().catch((failure) => { window.__bare.failure = String(failure && failure.message || failure); });
  return null;`;

interface Mark {
  t: number;
}
interface Frame extends Mark {
  media: number;
}

function firstFrameAfter(frames: Frame[], after: number, start: number): number | null {
  const frame = frames.find((entry) => entry.t >= after && Math.abs(entry.media - start) < 0.4);
  return frame ? frame.t - after : null;
}

function summary(name: string, values: number[], bare?: number[]) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (share: number) => sorted[Math.min(sorted.length - 1, Math.ceil(share * sorted.length) - 1)] ?? Number.NaN;
  const median = at(0.5);
  const p95 = at(0.95);
  let line = `${name.padEnd(22)} n=${String(values.length).padStart(2)}  median ${median.toFixed(0).padStart(4)} ms  p95 ${p95.toFixed(0).padStart(4)} ms`;
  if (bare && bare.length > 0) {
    const bareSorted = [...bare].sort((a, b) => a - b);
    const bareMedian = bareSorted[Math.floor((bareSorted.length - 1) / 2)];
    const bareP95 = bareSorted[Math.min(bareSorted.length - 1, Math.ceil(0.95 * bareSorted.length) - 1)];
    line += `  ratio to bare: median ${(median / bareMedian).toFixed(2)}, p95 ${(p95 / bareP95).toFixed(2)}`;
  }
  console.log(line);
  return { median, p95 };
}

async function main(): Promise<void> {
  if (!fs.existsSync(cachedFile)) {
    console.log(`${cachedFile} is missing: bench/run makes it (the seek benchmark).`);
    return;
  }
  const starts = clipStarts(jumps + 1);
  const home = fs.mkdtempSync(path.join(cache, "gap-home-"));
  await setup();
  fs.mkdirSync(path.join(home, "Videos"));
  file = path.join(home, "Videos", "hour.mp4");
  fs.linkSync(cachedFile, file);
  try {
    await Korvi.with({ home }, async (korvi) => {
      await korvi.launcherSettled();
      const registry = "window.__korviAutomation.registry";
      const store = async (withCards: boolean) =>
        korvi.evaluate("launcher", `const p = ${registry}.presentations.savePresentation(arguments[0]); ${registry}.presentations.activatePresentation(p.presentationId, null); return null;`, presentation(withCards ? starts.slice(0, 6) : starts, withCards));

      // The playlist window's sequence in the video window.
      await store(false);
      await korvi.evaluate("launcher", `await ${registry}.windows.openVideoWindow({ path: arguments[0], filename: "hour.mp4" }); return null;`, file);
      const videoLabel = await waitFor("a video window", async () => [...(await korvi.windowsByLabel()).keys()].find((label) => label.startsWith("video-window-")));
      await waitFor("the hour loaded", () => korvi.evaluate<boolean>(videoLabel, `const v = document.querySelector("video"); return !!v && v.readyState >= 1;`), 60_000);
      await korvi.evaluate("launcher", `await ${registry}.windows.openPlaylistWindow(); return null;`);
      await waitFor("the presentation in the playlist window", () => korvi.evaluate<boolean>("playlist-window", `return document.querySelector(".playlist-list-row") !== null;`));
      // Bare: one <video> over the playlist window's page, through the same asset URL. The jumps run
      // in the page on their own (a WebDriver script may last 30 s only) and are polled.
      await korvi.evaluate("playlist-window", bareJumps, assetUrl(file), starts, clipSeconds);
      const bare = await waitFor(
        "the bare jumps",
        async () => {
          const state = await korvi.evaluate<{ gaps: number[] | null; failure: string | null }>("playlist-window", "return window.__bare;");
          if (state.failure) throw new Error(state.failure);
          return state.gaps ?? undefined;
        },
        180_000,
        500,
      );
      await korvi.evaluate(videoLabel, recorder);
      const rvfc = await korvi.evaluate<boolean>(videoLabel, "return window.__rvfc;");
      await korvi.evaluate("playlist-window", `document.querySelector(".playlist-list-row").click(); return null;`);
      const cursor = `return ${registry}.presentationPlayback.sequenceCursor();`;
      await waitFor("the sequence running", async () => (await korvi.evaluate<unknown>("playlist-window", cursor)) !== null, 20_000, 100);
      await waitFor("the sequence at its end", async () => (await korvi.evaluate<unknown>("playlist-window", `return ${registry}.presentationPlayback.sequenceCursor();`)) === null, 180_000, 500);
      const inWindow = await korvi.evaluate<{ frames: Frame[]; requests: Array<Mark & { start: number }> }>(videoLabel, "return { frames: window.__frames, requests: window.__requests };");
      console.log("sequence", inWindow.requests.length, "requests", inWindow.frames.length, "frames");
      const sequenceGaps = inWindow.requests.slice(1).flatMap((request) => {
        const gap = firstFrameAfter(inWindow.frames, request.t, request.start);
        return gap === null ? [] : [gap];
      });

      // Presentation mode (the video window stays open, as it plays along).
      const modeRun = async (withCards: boolean) => {
        await store(withCards);
        await korvi.evaluate("playlist-window", `document.querySelector(".playlist-mode-switch input").click(); return null;`);
        await korvi.waitForWindow("presentation-mode-window");
        await korvi.evaluate("presentation-mode-window", recorder);
        const last = withCards ? 11 : jumps;
        await waitFor(
          "presentation mode at its last step",
          () => korvi.evaluate<boolean>("presentation-mode-window", `const steps = [...document.querySelectorAll(".presentation-mode-step")]; const v = document.querySelector("video"); return steps.length > 0 && steps.indexOf(document.querySelector(".presentation-mode-step.is-current")) === ${last} && !!v && v.paused && window.__pauses.length > 0;`),
          240_000,
          500,
        );
        const record = await korvi.evaluate<{ frames: Frame[]; pauses: Frame[]; cardEnds: Array<Mark & { name: string }> }>("presentation-mode-window", "return { frames: window.__frames, pauses: window.__pauses, cardEnds: window.__cardEnds };");
        await korvi.evaluate("playlist-window", `document.querySelector(".playlist-mode-switch input").click(); return null;`);
        await waitFor("presentation mode closed", async () => !(await korvi.windowsByLabel()).has("presentation-mode-window"), 20_000);
        return record;
      };
      const clips = await modeRun(false);
      // Each jump runs from the last pause before the next clip's first frame (the player may
      // already be seeking to the next start when its pause event is seen) to that frame.
      const modeGaps: number[] = [];
      let since = 0;
      for (const start of starts) {
        const frame = clips.frames.find((entry) => entry.t >= since && Math.abs(entry.media - start) < 0.4);
        if (!frame) continue;
        const pause = clips.pauses.filter((entry) => entry.t >= since && entry.t <= frame.t).at(-1);
        if (since > 0 && pause) modeGaps.push(frame.t - pause.t);
        since = frame.t;
      }
      console.log("mode", clips.pauses.length, "pauses", clips.frames.length, "frames");
      const cards = await modeRun(true);
      const cardGaps = cards.cardEnds.flatMap((ended) => {
        const index = Number(/Card (\d+)/.exec(ended.name)?.[1]) - 1;
        const gap = index >= 0 ? firstFrameAfter(cards.frames, ended.t, starts[index]) : null;
        return gap === null ? [] : [gap];
      });

      // The figures are wall-clock times on a shared machine: the load goes with them.
      console.log(`load average ${os.loadavg().map((value) => value.toFixed(1)).join(" ")} on ${os.cpus().length} cores`);
      console.log(`gap between two clips, ${jumps} jumps on ${path.basename(file)}; frames from ${rvfc ? "requestVideoFrameCallback" : "seeked + animation frame"}`);
      summary("bare <video>", bare);
      summary("playlist sequence", sequenceGaps, bare);
      summary("presentation mode", modeGaps, bare);
      summary("mode: card to clip", cardGaps);
    });
  } finally {
    await teardown();
    fs.rmSync(home, { recursive: true, force: true });
  }
}

await main();
