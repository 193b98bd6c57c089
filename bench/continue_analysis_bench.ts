// Continue Analysis to a ready workstation: from the click on the project workspace page until the
// video, register feed and workflow windows show and `main` is minimised, against opening the same
// three windows through the window openers and minimising `main`, in the same run.
//
// Then the time to tag: from a real pointer click on Continue Analysis (the click event's time in
// main) until the video window has drawn its first frame and the workflow window's dashboard is
// drawn, ready for hotkeys (each the time of the first animation frame in that window after it),
// with the time each window's page began to load.
//
// Runs the real program under an Xvfb and openbox of its own, through the end-to-end harness:
//   cd tests/e2e && npx vite-node ../../bench/continue_analysis_bench.ts [-- --pairs 10 --tag-rounds 10]
// Prints every pair and round and the medians; it reports and does not assert.

import fs from "node:fs";
import path from "node:path";
import { setup, teardown } from "../tests/e2e/harness/globalSetup";
import { Korvi } from "../tests/e2e/harness/korvi";
import { makeClip } from "../tests/e2e/harness/media";
import { Pointer } from "../tests/e2e/harness/pointer";
import { waitFor } from "../tests/e2e/harness/processes";
import { median, resetWorkstation, workstationReadyPoll } from "./support/benchRounds";

const pairsArgument = process.argv.indexOf("--pairs");
const pairs = pairsArgument > 0 ? Number(process.argv[pairsArgument + 1]) : 10;
const tagRoundsArgument = process.argv.indexOf("--tag-rounds");
const tagRounds = tagRoundsArgument > 0 ? Number(process.argv[tagRoundsArgument + 1]) : 10;

async function throughContinue(korvi: Korvi, workflowLabel: string): Promise<number> {
  return korvi.evaluate<number>(
    "main",
    `const started = performance.now();
     document.querySelector(".project-action-primary").click();
     await window.__workstationReady(arguments[0]);
     return performance.now() - started;`,
    workflowLabel,
  );
}

async function throughOpeners(korvi: Korvi, project: { id: string; videoPath: string; videoFilename: string }, workflowId: string, workflowLabel: string): Promise<number> {
  return korvi.evaluate<number>(
    "main",
    `const [projectId, path, filename, workflowId, workflowLabel] = arguments;
     const w = window.__korviAutomation.registry.windows;
     const started = performance.now();
     await w.openVideoWindow({ path, filename }, { placement: "workstation", projectId });
     await w.openRegisterFeedWindow({ placement: "workstation", projectId });
     await w.openWorkflowWindow(workflowId, { mode: "preview", projectId });
     await w.minimizeMainWindow();
     await window.__workstationReady(workflowLabel);
     return performance.now() - started;`,
    project.id,
    project.videoPath,
    project.videoFilename,
    workflowId,
    workflowLabel,
  );
}

// In a window just opened: notes the epoch time of the first animation frame at which the page is
// ready (the video has its current frame; the dashboard has its buttons), and whether it was ready
// already when this was installed (then the time is an upper bound).
const readyProbe = `
  const label = window.__FRAMEWORK_IPC__ ? window.__FRAMEWORK_IPC__.label : "";
  const kind = label.startsWith("video-window-") ? "video" : label.startsWith("workflow-window-") ? "workflow" : null;
  if (!kind) return { label, kind };
  if (!window.__benchReady) {
    const ready = kind === "video"
      ? () => { const v = document.querySelector("video"); return !!v && v.readyState >= 2; }
      : () => document.querySelector("[data-testid=runtime-dashboard] button") !== null;
    window.__benchReady = { late: ready(), at: null, pageStarted: performance.timeOrigin, steps: {} };
    // On the way, in the video window: when the element had its source and its metadata.
    const steps = kind === "video"
      ? { source: () => !!document.querySelector("video")?.currentSrc, metadata: () => (document.querySelector("video")?.readyState ?? 0) >= 1 }
      : {};
    const look = () => {
      const now = performance.timeOrigin + performance.now();
      for (const [name, test] of Object.entries(steps)) if (!(name in window.__benchReady.steps) && test()) window.__benchReady.steps[name] = now;
      if (ready()) window.__benchReady.at = now;
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  }
  return { label, kind };`;

interface Ready {
  late: boolean;
  at: number | null;
  pageStarted: number;
  steps: Record<string, number>;
}

interface TagRound {
  total: number;
  video: Ready;
  workflow: Ready;
}

async function timeToTag(korvi: Korvi): Promise<TagRound> {
  const driver = korvi.session!;
  await korvi.evaluate(
    "main",
    `window.__benchClickAt = null;
     document.querySelector(".project-action-primary").addEventListener("click", (event) => {
       window.__benchClickAt = performance.timeOrigin + event.timeStamp;
     }, { capture: true, once: true });
     return null;`,
  );
  const pointer = await Pointer.of(korvi, "main");
  const before = new Set(await driver.getWindowHandles());
  await pointer.click(".project-action-primary");
  // Each probe goes in as soon as its window's handle is there: walking every window by label
  // would come too late.
  const probed = new Map<string, string>();
  const looked = new Set<string>();
  await waitFor("the video and workflow windows", async () => {
    for (const handle of await driver.getWindowHandles()) {
      if (before.has(handle) || looked.has(handle)) continue;
      try {
        await driver.switchToWindow(handle);
        const found = (await driver.executeScript(readyProbe, [])) as { label: string; kind: string | null };
        looked.add(handle);
        if (found.kind) probed.set(found.kind, handle);
      } catch {
        // A page still starting: looked at again next time.
      }
    }
    return probed.has("video") && probed.has("workflow");
  }, 30_000, 5);
  const read = async (kind: string) => {
    await driver.switchToWindow(probed.get(kind)!);
    const ready = (await driver.executeScript("return window.__benchReady;", [])) as Ready;
    return ready.at ? ready : undefined;
  };
  const video = await waitFor("the video's first frame", () => read("video"), 30_000, 20);
  const workflow = await waitFor("the dashboard drawn", () => read("workflow"), 30_000, 20);
  const clickAt = await korvi.evaluate<number | null>("main", `return window.__benchClickAt;`);
  if (clickAt === null) throw new Error("the pointer's click did not reach Continue Analysis");
  const relative = (ready: Ready): Ready => ({
    late: ready.late,
    at: ready.at! - clickAt,
    pageStarted: ready.pageStarted - clickAt,
    steps: Object.fromEntries(Object.entries(ready.steps).map(([name, at]) => [name, at - clickAt])),
  });
  return { total: Math.max(video.at!, workflow.at!) - clickAt, video: relative(video), workflow: relative(workflow) };
}

async function main(): Promise<void> {
  await setup();
  try {
    await Korvi.with({}, async (korvi) => {
      const video = await makeClip(path.join(korvi.home, "videos", "GAME01.MP4"), 20);
      await korvi.evaluate("launcher", `document.querySelector(".launcher-tile--launchable").click(); return null;`);
      await korvi.waitForWindow("main");
      const { project, workflowId } = await korvi.evaluate<{
        project: { id: string; videoPath: string; videoFilename: string };
        workflowId: string;
      }>(
        "main",
        `const registry = window.__korviAutomation.registry;
         const workflow = await registry.dashboards.openOrSeedDashboard();
         const project = await registry.projects.createProject({
           name: "Finals", videoPath: arguments[0], videoFilename: "GAME01.MP4", dashboardTemplateId: workflow.template.id,
         });
         return { project, workflowId: workflow.template.id };`,
        video,
      );
      const workflowLabel = `workflow-window-${workflowId.replace(/[^A-Za-z0-9_-]/g, "-")}`;
      await korvi.evaluate("main", `location.assign(arguments[0]); return null;`, `/korvi/projects/${project.id}`);
      await waitFor("the workspace page", async () =>
        korvi.evaluate<boolean>("main", `const b = document.querySelector(".project-action-primary"); return b !== null && !b.disabled;`),
      );
      await korvi.evaluate("main", workstationReadyPoll);

      const clicks: number[] = [];
      const openers: number[] = [];
      for (let pair = 0; pair < pairs; pair += 1) {
        const order = pair % 2 === 0 ? ["continue", "openers"] : ["openers", "continue"];
        for (const way of order) {
          await resetWorkstation(korvi, workflowId);
          if (way === "continue") clicks.push(await throughContinue(korvi, workflowLabel));
          else openers.push(await throughOpeners(korvi, project, workflowId, workflowLabel));
        }
        console.log(`pair ${pair + 1}: continue ${clicks.at(-1)!.toFixed(1)} ms, openers ${openers.at(-1)!.toFixed(1)} ms`);
      }
      const ratio = median(clicks) / median(openers);
      const summary =
        `median of ${pairs}: Continue Analysis ${median(clicks).toFixed(1)} ms, openers ${median(openers).toFixed(1)} ms, ` +
        `ratio ${ratio.toFixed(2)} (target 1.3 or less)`;
      console.log(summary);

      const tagged: TagRound[] = [];
      for (let round = 0; round < tagRounds; round += 1) {
        await resetWorkstation(korvi, workflowId);
        const result = await timeToTag(korvi);
        tagged.push(result);
        const part = (name: string, ready: Ready) =>
          `${name} page ${ready.pageStarted.toFixed(0)} ms, ` +
          Object.entries(ready.steps).map(([step, at]) => `${step} ${at.toFixed(0)} ms, `).join("") +
          `ready ${ready.at!.toFixed(0)} ms${ready.late ? " (already ready when looked at)" : ""}`;
        console.log(`time to tag ${round + 1}: ${result.total.toFixed(1)} ms; ${part("video", result.video)}; ${part("workflow", result.workflow)}`);
      }
      const late = tagged.filter((round) => round.video.late || round.workflow.late).length;
      const tagSummary = tagged.length
        ? `time to tag, median of ${tagged.length}: ${median(tagged.map((round) => round.total)).toFixed(1)} ms ` +
          `(video's first frame ${median(tagged.map((round) => round.video.at!)).toFixed(1)} ms, its page began ${median(tagged.map((round) => round.video.pageStarted)).toFixed(1)} ms, ` +
          `its source set ${median(tagged.map((round) => round.video.steps.source ?? NaN)).toFixed(1)} ms, its metadata ${median(tagged.map((round) => round.video.steps.metadata ?? NaN)).toFixed(1)} ms; ` +
          `dashboard ready ${median(tagged.map((round) => round.workflow.at!)).toFixed(1)} ms, its page began ${median(tagged.map((round) => round.workflow.pageStarted)).toFixed(1)} ms)` +
          (late ? `; ${late} rounds were ready before they could be looked at: their figure is an upper bound` : "")
        : "";
      if (tagSummary) console.log(tagSummary);
      const out = process.env.KORVI_BENCH_OUT;
      if (out) fs.writeFileSync(out, `${summary}\n${tagSummary}\n`);
    });
  } finally {
    await teardown();
  }
}

await main();
