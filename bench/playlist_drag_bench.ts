// A reorder of a 500-clip list by the real pointer: from the release until a second window, which
// re-reads the store as every receiver does, holds the new order; also until the playlist window
// has painted it. Baseline in the same run: the same stored text written to local storage and
// posted on a bare BroadcastChannel, read in the second window on its storage event.
//
// Runs the real program under an Xvfb and openbox of its own, through the end-to-end harness:
//   cd tests/e2e && npx vite-node --root ../.. ../../bench/playlist_drag_bench.ts [-- --rounds 20]
// Prints the medians, the 95th percentiles and the stored size; it reports and does not assert.

import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { setup, teardown } from "../tests/e2e/harness/globalSetup";
import { Korvi } from "../tests/e2e/harness/korvi";
import { run, waitFor } from "../tests/e2e/harness/processes";

const roundsArgument = process.argv.indexOf("--rounds");
const rounds = roundsArgument > 0 ? Number(process.argv[roundsArgument + 1]) : 20;
const label = "playlist-window";
const second = "register-feed-window";
const clipCount = 500;

function percentile(values: number[], share: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(share * sorted.length) - 1)];
}

function clip(index: number, projectId: string) {
  return {
    clipId: `playlist-register-${String(index).padStart(4, "0")}-${"x".repeat(8)}`,
    registerId: `register-${String(index).padStart(4, "0")}-${"x".repeat(8)}`,
    projectId,
    workflowId: "workflow-benchmark",
    videoPath: "/home/coach/games/2026-01-01 final against the visitors.mp4",
    timestampSeconds: index * 3 + 1,
    clipStartSeconds: index * 3,
    clipEndSeconds: index * 3 + 5,
    durationSeconds: 5,
    categoryName: ["Drive", "Post up", "Transition", "Pick and roll"][index % 4],
    categoryColor: "#16a34a",
    descriptorNames: ["Left side", "Help late"],
    isVisible: true,
    orderIndex: index,
    addedAt: "2026-01-01T00:00:00.000Z",
    clipName: `Clip ${index}`,
    clipColor: "blue",
    notes: "Late rotation, bad help defense",
  };
}

// Both windows take their times on one clock: the time origin plus the page's own time.
const clock = "performance.timeOrigin + performance.now()";

async function main(): Promise<void> {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-bench-playlist-"));
  await setup();
  try {
    await Korvi.with({ home }, async (korvi) => {
      await korvi.launcherSettled();
      const projectId = await korvi.evaluate<string>(
        "launcher",
        `const registry = window.__korviAutomation.registry;
         const project = await registry.projects.createProject({ name: "Benchmark", videoPath: "/tmp/benchmark.mp4", videoFilename: "benchmark.mp4" });
         registry.liveTagging.writeProjectSession(project.id, null, { videoPath: "/tmp/benchmark.mp4", videoFilename: "benchmark.mp4" });
         await registry.windows.openPlaylistWindow();
         return project.id;`,
      );
      await korvi.waitForWindow(label);
      const clips = Array.from({ length: clipCount }, (_, index) => clip(index + 1, projectId));
      await korvi.evaluate(label, `window.__korviAutomation.registry.presentations.createPresentation({ name: "Benchmark", clips: arguments[0] }); return null;`, clips);
      await waitFor("the 500 rows", async () => (await korvi.evaluate<number>(label, `return document.querySelectorAll(".playlist-table [data-clip-id]").length;`)) === clipCount);

      await korvi.invoke("launcher", "plugin:webview|create_webview_window", {
        options: { label: second, url: "/playlist", title: second, width: 900, height: 400, visible: true },
      });
      await korvi.waitForWindow(second);
      await run("xdotool", ["windowmove", "--sync", await korvi.xWindowId(label), "0", "0"]);
      await run("xdotool", ["windowsize", "--sync", await korvi.xWindowId(label), "1200", "760"]);
      await run("xdotool", ["windowmove", "--sync", await korvi.xWindowId(second), "0", "800"]);

      const sizes = await korvi.evaluate<{ presentations: number; playlist: number; all: number }>(
        label,
        `let all = 0;
         for (let i = 0; i < localStorage.length; i++) { const key = localStorage.key(i); if (key.startsWith("korvi.")) all += key.length + localStorage.getItem(key).length; }
         return { presentations: localStorage.getItem("korvi.presentations.project." + arguments[0]).length, playlist: localStorage.getItem("korvi.playlist.project." + arguments[0]).length, all };`,
        projectId,
      );

      // The second window: a receiver that re-reads the store on every change signal and notes when
      // it held which order.
      const orderKey = `(ids) => { let h = 0; const text = ids.join("|"); for (let i = 0; i < text.length; i++) h = (h * 31 + text.charCodeAt(i)) | 0; return String(h); }`;
      await korvi.evaluate(
        second,
        `const registry = window.__korviAutomation.registry.presentations;
         const key = ${orderKey};
         window.__held = [];
         registry.subscribePresentations(() => {
           const active = registry.getActivePresentation();
           const list = active && active.lists.find((entry) => entry.listId === active.activeListId);
           if (list) window.__held.push([${clock}, key(list.clipIds)]);
         });
         window.addEventListener("storage", (event) => {
           if (event.key !== "korvi.bench.baseline" || window.__baselineSeen !== null) return;
           const text = localStorage.getItem("korvi.bench.baseline");
           if (text && text.endsWith(window.__baselineMark)) window.__baselineSeen = ${clock};
         });
         return null;`,
      );
      // The playlist window: the release and each frame's order of the table rows.
      await korvi.evaluate(
        label,
        `const key = ${orderKey};
         window.__release = null;
         window.__painted = [];
         window.addEventListener("pointerup", () => { window.__release = ${clock}; }, true);
         new MutationObserver(() => {
           requestAnimationFrame(() => {
             const rows = [...document.querySelectorAll(".playlist-table [data-clip-id]")].map((row) => row.dataset.clipId);
             window.__painted.push([${clock}, key(rows)]);
           });
         }).observe(document.querySelector(".playlist-table"), { childList: true, subtree: true });
         return null;`,
      );

      const windowId = await korvi.xWindowId(label);
      await run("xdotool", ["windowactivate", "--sync", windowId]);
      const rowCentre = (index: number) =>
        korvi.evaluate<{ x: number; y: number }>(label, `const rect = document.querySelectorAll(".playlist-clip-row .playlist-cell-time")[arguments[0]].getBoundingClientRect(); return { x: Math.round(rect.left + rect.width / 2), y: Math.round(rect.top + rect.height / 2) };`, index);
      const dragRow = async (from: number, to: number) => {
        const start = await rowCentre(from);
        const end = await rowCentre(to);
        await run("xdotool", ["mousemove", "--window", windowId, String(start.x), String(start.y)]);
        await run("xdotool", ["mousedown", "1"]);
        for (let step = 1; step <= 8; step += 1) {
          const y = Math.round(start.y + ((end.y - start.y) * step) / 8);
          await run("xdotool", ["mousemove", "--window", windowId, String(start.x), String(y)]);
        }
        // A hand rests a moment on the target before it lets go.
        await new Promise((resolve) => setTimeout(resolve, 150));
        await run("xdotool", ["mouseup", "1"]);
      };

      const toSecond: number[] = [];
      const toPaint: number[] = [];
      const baseline: number[] = [];
      let offTarget = 0;
      const landings: string[] = [];
      for (let round = 0; round < rounds * 2; round += 1) {
        const readOrder = () =>
          korvi.evaluate<{ ids: string[]; key: string }>(
            label,
            `const p = window.__korviAutomation.registry.presentations.getActivePresentation();
             const ids = p.lists.find((entry) => entry.listId === p.activeListId).clipIds;
             return { ids, key: (${orderKey})(ids) };`,
          );
        const before = await readOrder();
        // Row 1 onto row 10, then back: the first row moves to the tenth place and returns.
        const forward = round % 2 === 0;
        const wanted = forward ? [...before.ids.slice(1, 10), before.ids[0]] : [before.ids[9], ...before.ids.slice(0, 9)];
        await korvi.evaluate(second, `window.__held = []; return null;`);
        await korvi.evaluate(label, `window.__release = null; window.__painted = []; return null;`);
        await dragRow(forward ? 0 : 9, forward ? 9 : 0);
        const after = await waitFor("the drop stored", async () => {
          const order = await readOrder();
          return order.key !== before.key ? order : undefined;
        }, 20_000, 20);
        if (after.ids.slice(0, 10).join() !== wanted.join()) {
          offTarget += 1;
          const moved = forward ? before.ids[0] : before.ids[9];
          landings.push(`${forward ? "1->10" : "10->1"} landed at ${after.ids.indexOf(moved) + 1}`);
        }
        const seen = await waitFor("the second window holding the new order", async () =>
          korvi.evaluate<number | undefined>(second, `return window.__held.find((entry) => entry[1] === arguments[0])?.[0];`, after.key), 20_000, 20);
        const painted = await waitFor("the painted order", async () =>
          korvi.evaluate<number | undefined>(label, `return window.__painted.find((entry) => entry[1] === arguments[0])?.[0];`, after.key), 20_000, 20);
        const release = await korvi.evaluate<number>(label, "return window.__release;");
        toSecond.push(seen - release);
        toPaint.push(painted - release);
        if (offTarget > 0 && after.ids.slice(0, 10).join() !== wanted.join()) {
          // Put the list back as it was meant to be, so that the next drag starts from a known order.
          await korvi.evaluate(label, `window.__korviAutomation.registry.presentations.reorderPresentationListItems(arguments[0], arguments[1]); return null;`,
            await korvi.evaluate<string>(label, `return window.__korviAutomation.registry.presentations.getActivePresentation().activeListId;`), [...wanted, ...before.ids.filter((id) => !wanted.includes(id))]);
          await new Promise((resolve) => setTimeout(resolve, 500));
        }

        // Baseline: the stored text, written and announced as bare as it goes.
        const mark = `-${round}`;
        await korvi.evaluate(second, `window.__baselineMark = arguments[0]; window.__baselineSeen = null; return null;`, mark);
        const sent = await korvi.evaluate<number>(
          label,
          `const text = localStorage.getItem("korvi.presentations.project." + arguments[0]) + arguments[1];
           localStorage.removeItem("korvi.bench.baseline");
           const start = ${clock};
           localStorage.setItem("korvi.bench.baseline", text);
           const channel = new BroadcastChannel("korvi-bench"); channel.postMessage({ type: "bench" }); channel.close();
           return start;`,
          projectId,
          mark,
        );
        const received = await waitFor("the baseline read", async () => korvi.evaluate<number | null>(second, "return window.__baselineSeen;"), 20_000, 20);
        baseline.push(received - sent);
        await korvi.evaluate(label, `localStorage.removeItem("korvi.bench.baseline"); return null;`);
      }

      const median = (values: number[]) => percentile(values, 0.5);
      const format = (values: number[]) => `median ${median(values).toFixed(1)} ms, p95 ${percentile(values, 0.95).toFixed(1)} ms`;
      console.log(`drags: ${toSecond.length} (row 1 onto row 10 and back, ${rounds} times) of a ${clipCount}-clip list`);
      console.log(`drops that landed off the aimed row: ${offTarget} of ${toSecond.length}${landings.length ? ` (${landings.join(", ")})` : ""}`);
      console.log(`release -> second window holds the new order: ${format(toSecond)}`);
      console.log(`release -> playlist window painted it:       ${format(toPaint)}`);
      console.log(`baseline (write + bare post, read on storage): ${format(baseline)}`);
      console.log(`ratio of medians: ${(median(toSecond) / median(baseline)).toFixed(2)} (target at most 3)`);
      console.log(`stored: presentation ${sizes.presentations} characters, playlist ${sizes.playlist} (twice: project and shared), all korvi. records ${sizes.all} of about 5,000,000`);
    });
  } finally {
    await teardown();
    fs.rmSync(home, { recursive: true, force: true });
  }
}

await main();
