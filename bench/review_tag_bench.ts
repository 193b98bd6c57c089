// A new tag reaching the review windows in the real program: a project of 200 registers (the
// dashboard's most), the register feed window on All, the matrix on the cell the new tag lands in,
// the video playing. From the feed write to the first frame in which the feed window shows the
// new row and the matrix shows the recounted cell, against a bare page of the same program that
// receives the same message and paints one line. All three take each message in one run.
//
// Runs the real program under an Xvfb and openbox of its own, through the end-to-end harness:
//   cd tests/e2e && npx vite-node --root ../.. ../../bench/review_tag_bench.ts [-- --tags 60]
// Prints p50/p95 and the ratios; it reports and does not assert.

import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { setup, teardown } from "../tests/e2e/harness/globalSetup";
import { Korvi } from "../tests/e2e/harness/korvi";
import { waitFor } from "../tests/e2e/harness/processes";
import { feedWindowLabel, openMain, openWorkstation, playAt } from "../tests/e2e/harness/workstation";

const tagsArgument = process.argv.indexOf("--tags");
const tags = tagsArgument > 0 ? Number(process.argv[tagsArgument + 1]) : 60;
const registerCount = 200;
const matrixLabel = "matrix-window";
const bareLabel = "bench-bare-window";
// The frame period of the screen; the matrix is wanted within one of the feed.
const frameMs = 1000 / 60;

function percentile(values: number[], p: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil((p / 100) * sorted.length) - 1))];
}

function line(name: string, values: number[]): string {
  return `  ${name.padEnd(42)} p50 ${percentile(values, 50).toFixed(2).padStart(7)} ms   p95 ${percentile(values, 95).toFixed(2).padStart(7)} ms   max ${Math.max(...values).toFixed(2).padStart(7)} ms`;
}

// Notes, for each change it is told to look for, the time of the first frame after the page has
// it. `window.__seen` holds those times in the order of the writes.
// Besides, the moment the snapshot reached the page (its message event) and the moment the change
// was in the page's document, for the breakdown.
const frameAfter = `
  window.__seen = [];
  window.__arrived = [];
  window.__handled = [];
  window.__inDocument = [];
  window.__note = () => {
    window.__inDocument.push(performance.timeOrigin + performance.now());
    requestAnimationFrame(() => window.__seen.push(performance.timeOrigin + performance.now()));
  };
  new BroadcastChannel("korvi-register-feed").addEventListener("message", (event) => {
    if (event.data?.type !== "register-feed:snapshot") return;
    window.__arrived.push(performance.timeOrigin + event.timeStamp);
    // This listener runs after the page's own: the gap is the page's handling of the message.
    window.__handled.push(performance.timeOrigin + performance.now());
  });`;

// The feed window: a row of a register it has not shown before.
const feedProbe = `${frameAfter}
  const seen = new Set([...document.querySelectorAll("[data-register-id]")].map((row) => row.getAttribute("data-register-id")));
  window.__renders = 0;
  new MutationObserver((records) => {
    window.__renders += records.length;
    for (const row of document.querySelectorAll("[data-register-id]")) {
      const id = row.getAttribute("data-register-id");
      if (seen.has(id)) continue;
      seen.add(id);
      window.__note();
    }
  }).observe(document.body, { childList: true, subtree: true, characterData: true, attributes: true });
  return null;`;

// The matrix: the selected cell's count.
const matrixProbe = `${frameAfter}
  const [cell] = arguments;
  const count = () => document.querySelector('[aria-label="' + cell + '"]')?.textContent ?? "";
  let last = count();
  window.__renders = 0;
  new MutationObserver((records) => {
    window.__renders += records.length;
    const now = count();
    if (now === last) return;
    last = now;
    window.__note();
  }).observe(document.body, { childList: true, subtree: true, characterData: true, attributes: true });
  return null;`;

// The bare page: the same snapshot message, one line painted.
const bareProbe = `${frameAfter}
  const line = document.createElement("p");
  document.body.replaceChildren(line);
  const channel = new BroadcastChannel("korvi-register-feed");
  let newest = null;
  channel.onmessage = (event) => {
    if (event.data?.type !== "register-feed:snapshot") return;
    const items = event.data.snapshot?.items ?? [];
    const id = items.reduce((found, item) => (found === null || item.sequence > found.sequence ? item : found), null)?.id ?? null;
    if (id === newest) return;
    newest = id;
    line.textContent = items.length + " registers, the newest " + id;
    window.__note();
  };
  return null;`;

interface Options {
  categoryOptions: { id: string; name: string; color: string }[];
  descriptorOptions: { id: string; name: string }[];
}

async function main(): Promise<void> {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-bench-review-"));
  await setup();
  try {
    await Korvi.with({ home }, async (korvi) => {
      await openMain(korvi);
      const ws = await openWorkstation(korvi);
      const options = await korvi.evaluate<Options>("main", `return window.__korviAutomation.registry.liveTagging.readRegisterFeed(arguments[0]);`, ws.projectId);
      const shot = options.categoryOptions.find((option) => option.name === "Shot")!;
      const jump = options.categoryOptions.find((option) => option.name === "Jump")!;
      const left = options.descriptorOptions.find((option) => option.name === "Left")!;
      // The writer, in `main`: registers 1..200, the oldest 100 jumps without descriptors, the rest
      // shots on the left. Each tag drops the oldest jump and adds a shot on the left, so the feed
      // keeps 200 registers and the Shot / Left cell counts one more each time.
      await korvi.evaluate(
        "main",
        `const [projectId, workflowId, videoPath, shot, jump, left, count] = arguments;
         const { liveTagging } = window.__korviAutomation.registry;
         const register = (sequence) => {
           const isShot = sequence > count / 2;
           const category = isShot ? shot : jump;
           const at = new Date(Date.UTC(2026, 0, 1, 10, 0, 0) + sequence * 1000).toISOString();
           return {
             id: "r" + sequence, sequence, categoryId: category.id, categoryName: category.name, categoryColor: category.color,
             descriptorIds: isShot ? [left.id] : [], descriptorNames: isShot ? [left.name] : [], notes: "",
             timestampSeconds: (sequence % 55) + 2, preClickTime: 2, postClickTime: 2, createdAt: at, updatedAt: at,
             projectId, workflowId, videoPath, source: "runtime", isRecording: false,
           };
         };
         window.__feedItems = Array.from({ length: count }, (_, index) => register(index + 1));
         window.__writes = [];
         window.__tag = () => {
           const items = window.__feedItems;
           const next = register(items[items.length - 1].sequence + 1);
           next.categoryId = shot.id; next.categoryName = shot.name; next.categoryColor = shot.color;
           next.descriptorIds = [left.id]; next.descriptorNames = [left.name];
           window.__feedItems = [...items.slice(1), next];
           window.__writes.push(performance.timeOrigin + performance.now());
           if (!liveTagging.writeRegisterFeed(window.__feedItems, next.id, undefined, undefined, projectId)) throw new Error("the feed was not stored");
         };
         liveTagging.writeRegisterFeed(window.__feedItems, null, undefined, undefined, projectId);
         return null;`,
        ws.projectId,
        ws.workflowId,
        ws.clip,
        shot,
        jump,
        left,
        registerCount,
      );
      await waitFor("the feed window with the registers", () =>
        korvi.evaluate<boolean>(feedWindowLabel, `return document.querySelector('[data-register-id="r200"]') !== null;`),
      );
      await korvi.evaluate(
        feedWindowLabel,
        `const select = document.querySelector(".register-feed-limit select");
         Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value").set.call(select, "all");
         select.dispatchEvent(new Event("change", { bubbles: true }));
         return null;`,
      );
      await waitFor("the feed on All", async () => {
        const rows = await korvi.evaluate<number>(feedWindowLabel, `return document.querySelectorAll("[data-register-id]").length;`);
        return rows === registerCount ? true : undefined;
      });
      await korvi.evaluate(feedWindowLabel, `document.querySelector("button[aria-label='Open matrix analysis']").click(); return null;`);
      await korvi.waitForWindow(matrixLabel);
      const cell = `${shot.name} / ${left.name}`;
      await waitFor("the matrix cell", () => korvi.evaluate<boolean>(matrixLabel, `return document.querySelector('[aria-label="' + arguments[0] + '"]') !== null;`, cell));
      await korvi.evaluate(matrixLabel, `document.querySelector('[aria-label="' + arguments[0] + '"]').click(); return null;`, cell);
      await waitFor("the cell's registers discovered", async () => {
        const rows = await korvi.evaluate<number>(matrixLabel, `return document.querySelectorAll(".matrix-discovery-row").length;`);
        return rows === registerCount / 2 ? true : undefined;
      });
      await korvi.invoke("main", "plugin:webview|create_webview_window", {
        options: { label: bareLabel, url: "/bench-bare", title: "bare", width: 320, height: 120, x: 0, y: 900, center: false, resizable: true, maximized: false, focus: false, visible: true },
      });
      await korvi.waitForWindow(bareLabel);
      await playAt(korvi, ws.videoLabel, 3);
      // The 60 s clip plays all through the run.
      await korvi.evaluate(ws.videoLabel, `document.querySelector("video").loop = true; return null;`);

      await korvi.evaluate(feedWindowLabel, feedProbe);
      await korvi.evaluate(matrixLabel, matrixProbe, cell);
      await korvi.evaluate(bareLabel, bareProbe);
      const seen = (label: string) => korvi.evaluate<number[]>(label, `return window.__seen;`);
      for (let tag = 0; tag < tags; tag += 1) {
        await korvi.evaluate("main", `window.__tag(); return null;`);
        // The driver's scripts run in the pages: none is sent to them while the tag goes through.
        await new Promise((resolve) => setTimeout(resolve, 500));
        const last: Record<string, number> = {};
        await waitFor(`tag ${tag + 1} in every window`, async () => {
          for (const label of [feedWindowLabel, matrixLabel, bareLabel]) last[label] = (await seen(label)).length;
          return Object.values(last).every((count) => count > tag) ? true : undefined;
        }).catch((error) => {
          throw new Error(`${String(error)}; frames seen: ${JSON.stringify(last)}`);
        });
      }
      const writes = await korvi.evaluate<number[]>("main", `return window.__writes;`);
      const since = (frames: number[]) => frames.map((frame, index) => frame - writes[index]);
      const feed = since(await seen(feedWindowLabel));
      const matrix = since(await seen(matrixLabel));
      const bare = since(await seen(bareLabel));
      const behind = matrix.map((value, index) => value - feed[index]);
      const breakdown = async (label: string) => {
        const { arrived, handled, inDocument, frames } = await korvi.evaluate<{ arrived: number[]; handled: number[]; inDocument: number[]; frames: number[] }>(
          label,
          `return { arrived: window.__arrived, handled: window.__handled, inDocument: window.__inDocument, frames: window.__seen };`,
        );
        // One snapshot a tag is expected; a window that wrote back would show more.
        const arrival = arrived.length === writes.length ? arrived : null;
        return {
          toArrival: arrival ? arrival.map((at, index) => at - writes[index]) : [],
          toHandled: arrival ? handled.map((at, index) => at - arrival[index]) : [],
          toDocument: arrival ? inDocument.map((at, index) => at - handled[index]) : [],
          toFrame: inDocument.map((at, index) => frames[index] - at),
          snapshots: arrived.length,
        };
      };
      const parts = { bare: await breakdown(bareLabel), feed: await breakdown(feedWindowLabel), matrix: await breakdown(matrixLabel) };
      const stillPlaying = await korvi.evaluate<boolean>(ws.videoLabel, `return !document.querySelector("video").paused;`);
      const renders = {
        feed: await korvi.evaluate<number>(feedWindowLabel, `return window.__renders;`),
        matrix: await korvi.evaluate<number>(matrixLabel, `return window.__renders;`),
      };
      console.log(`a new tag reaching the review windows: ${registerCount} registers, feed on All, matrix on ${cell}, ${tags} tags`);
      console.log(line("bare page, one line", bare));
      console.log(line("feed window, the new row", feed));
      console.log(line("matrix, the recounted cell", matrix));
      console.log(line("matrix after the feed", behind));
      const ratio = (values: number[]) => (percentile(values, 95) / percentile(bare, 95)).toFixed(2);
      console.log(`  p95 ratio to bare: feed ${ratio(feed)}, matrix ${ratio(matrix)}  (wanted at most 1.50)`);
      console.log(`  matrix after the feed, p95 ${percentile(behind, 95).toFixed(2)} ms  (wanted within one frame, ${frameMs.toFixed(1)} ms)`);
      for (const [name, part] of Object.entries(parts)) {
        console.log(`  ${name}: ${part.snapshots} snapshots for ${tags} tags`);
        if (part.toArrival.length > 0) console.log(line(`  write -> message in the page`, part.toArrival));
        if (part.toHandled.length > 0) console.log(line(`  message -> handled by the page`, part.toHandled));
        if (part.toDocument.length > 0) console.log(line(`  handled -> change in the document`, part.toDocument));
        console.log(line(`  change in the document -> frame`, part.toFrame));
      }
      console.log(`  DOM changes per tag: feed ${(renders.feed / tags).toFixed(1)}, matrix ${(renders.matrix / tags).toFixed(1)}; video ${stillPlaying ? "still playing" : "NOT playing"}`);
    });
  } finally {
    await teardown();
    fs.rmSync(home, { recursive: true, force: true });
  }
}

void main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
