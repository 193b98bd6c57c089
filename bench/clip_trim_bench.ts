// A 3 s trim drag in the clip editor by the real pointer, with a 200-clip presentation active
// (the release writes the playlist and the presentation and broadcasts both; the preview seeks go
// to every player, the video window's included): the editor's frame rate during the drag against
// the same window idle, and the video window's longest frame gap while its video plays. Both
// measured in one run, with requestAnimationFrame in each page. On a loaded machine the editor's
// figure is bounded by painting: a drag repaints the track every frame, an idle window paints
// nothing, and a repaint of the window costs tens of milliseconds when the cores are shared.
//
// Runs the real program under an Xvfb and openbox of its own, through the end-to-end harness:
//   cd tests/e2e && npx vite-node --root ../.. ../../bench/clip_trim_bench.ts [-- --rounds 3]
// Prints the figures; it reports and does not assert.

import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { setup, teardown } from "../tests/e2e/harness/globalSetup";
import { Korvi } from "../tests/e2e/harness/korvi";
import { run, waitFor } from "../tests/e2e/harness/processes";
import { call, openMain, openWorkstation } from "../tests/e2e/harness/workstation";

const roundsArgument = process.argv.indexOf("--rounds");
const rounds = roundsArgument > 0 ? Number(process.argv[roundsArgument + 1]) : 3;
const editor = "clip-editor-window";
const clipCount = 200;

function clip(index: number, projectId: string, workflowId: string, videoPath: string) {
  return {
    clipId: `playlist-r${index}`, registerId: `r${index}`, projectId, workflowId, videoPath,
    timestampSeconds: (index % 50) + 2, clipStartSeconds: index % 50, clipEndSeconds: (index % 50) + 5, durationSeconds: 5,
    categoryName: ["Drive", "Post up", "Transition"][index % 3], categoryColor: "#16a34a", descriptorNames: ["Left side"],
    isVisible: true, orderIndex: index, addedAt: "2026-01-01T00:00:00.000Z", clipName: `Clip ${index}`, clipColor: "blue",
    notes: "Late rotation, bad help defense",
  };
}

// Counts frames and the longest gap between two frames for `ms` milliseconds.
const frameProbe = `const [ms] = arguments;
  return await new Promise((resolve) => {
    let frames = 0; let last = performance.now(); let longest = 0; const start = last;
    const step = (now) => {
      frames += 1; longest = Math.max(longest, now - last); last = now;
      if (now - start < ms) requestAnimationFrame(step); else resolve({ fps: (frames * 1000) / (now - start), longest });
    };
    requestAnimationFrame(step);
  });`;

async function main(): Promise<void> {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-bench-trim-"));
  await setup();
  try {
    await Korvi.with({ home }, async (korvi) => {
      await openMain(korvi);
      const ws = await openWorkstation(korvi);
      const clips = Array.from({ length: clipCount }, (_, index) => clip(index + 1, ws.projectId, ws.workflowId, ws.clip));
      await korvi.evaluate("main", `window.__korviAutomation.registry.presentations.createPresentation({ name: "Benchmark", projectId: arguments[1], clips: arguments[0] }); return null;`, clips, ws.projectId);
      await call(korvi, "main", "windows", "openClipEditorWindow", "playlist-r10");
      await waitFor("the editor's timeline", () => korvi.evaluate<boolean>(editor, `return document.querySelector(".clip-timeline-handle") !== null;`));
      await call(korvi, "main", "windows", "minimizeMainWindow");
      const windowId = await korvi.xWindowId(editor);
      const idle: number[] = [];
      const dragging: number[] = [];
      const gaps: number[] = [];
      for (let round = 0; round < rounds; round += 1) {
        await korvi.evaluate(ws.videoLabel, `const v = document.querySelector("video"); v.muted = true; await v.play(); return null;`);
        idle.push((await korvi.evaluate<{ fps: number }>(editor, frameProbe, 3000)).fps);
        await run("xdotool", ["windowactivate", "--sync", windowId]);
        // The end handle, then the start handle, in turn.
        const handle = await korvi.evaluate<{ x: number; y: number }>(
          editor,
          `const r = document.querySelectorAll(".clip-timeline-handle")[arguments[0]].getBoundingClientRect();
           return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };`,
          round % 2 === 0 ? 1 : 0,
        );
        await korvi.evaluate(editor, `window.__probe = (async function () { ${frameProbe} }).call(null, 3000); return null;`);
        await korvi.evaluate(ws.videoLabel, `window.__probe = (async function () { ${frameProbe} }).call(null, 3000); return null;`);
        await run("xdotool", ["mousemove", "--window", windowId, String(handle.x), String(handle.y), "mousedown", "1"]);
        const steps = 90;
        for (let step = 1; step <= steps; step += 1) {
          const x = handle.x + Math.round(Math.sin((step / steps) * Math.PI * 2) * 80);
          await run("xdotool", ["mousemove", "--window", windowId, String(x), String(handle.y)]);
          await new Promise((resolve) => setTimeout(resolve, 25));
        }
        await run("xdotool", ["mouseup", "1"]);
        dragging.push((await korvi.evaluate<{ fps: number }>(editor, `return await window.__probe;`)).fps);
        gaps.push((await korvi.evaluate<{ longest: number }>(ws.videoLabel, `return await window.__probe;`)).longest);
      }
      const cost = await korvi.evaluate<{ playlist: number; presentation: number }>(
        editor,
        `const { playlist, presentations } = window.__korviAutomation.registry;
         let a = 0; let b = 0;
         for (let i = 0; i < 20; i++) {
           const t0 = performance.now();
           playlist.updatePlaylistClip("playlist-r10", { clipStartSeconds: 9 + (i % 2) * 0.1, clipEndSeconds: 16 });
           const t1 = performance.now();
           presentations.updatePresentationClip("playlist-r10", { clipStartSeconds: 9 + (i % 2) * 0.1, clipEndSeconds: 16 });
           b += performance.now() - t1; a += t1 - t0;
         }
         return { playlist: a / 20, presentation: b / 20 };`,
      );
      const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
      console.log(`clip editor trim drag, ${clipCount}-clip presentation active, ${rounds} rounds of 3 s`);
      console.log(`  editor frame rate idle      median ${median(idle).toFixed(1)} fps  (${idle.map((v) => v.toFixed(1)).join(", ")})`);
      console.log(`  editor frame rate dragging  median ${median(dragging).toFixed(1)} fps  (${dragging.map((v) => v.toFixed(1)).join(", ")})`);
      console.log(`  ratio dragging / idle       ${(median(dragging) / median(idle)).toFixed(2)}  (wanted at least 0.90)`);
      console.log(`  one move's store writes      playlist ${cost.playlist.toFixed(1)} ms, presentation ${cost.presentation.toFixed(1)} ms (mean of 20)`);
      console.log(`  video window longest gap    max ${Math.max(...gaps).toFixed(1)} ms  (${gaps.map((v) => v.toFixed(1)).join(", ")}; wanted at most 50)`);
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
