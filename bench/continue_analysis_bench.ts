// Continue Analysis to a ready workstation: from the click on the project workspace page until the
// video, register feed and workflow windows show and `main` is minimised, against opening the same
// three windows through the window openers and minimising `main`, in the same run.
//
// Runs the real program under an Xvfb and openbox of its own, through the end-to-end harness:
//   cd tests/e2e && npx vite-node ../../bench/continue_analysis_bench.ts [-- --pairs 10]
// Prints every pair and the medians with their ratio; it reports and does not assert.

import fs from "node:fs";
import path from "node:path";
import { setup, teardown } from "../tests/e2e/harness/globalSetup";
import { Korvi } from "../tests/e2e/harness/korvi";
import { makeClip } from "../tests/e2e/harness/media";
import { waitFor } from "../tests/e2e/harness/processes";

const pairsArgument = process.argv.indexOf("--pairs");
const pairs = pairsArgument > 0 ? Number(process.argv[pairsArgument + 1]) : 10;

// In the page of `main`: resolves once the three workstation windows are visible and `main` is
// minimised. Both ways are measured with this one poll.
const readyPoll = `
  const inv = window.__korviAutomation.invoke;
  window.__workstationReady = async (workflowLabel) => {
    for (;;) {
      const labels = await inv("plugin:window|get_all_windows", {});
      const video = labels.find((label) => label.startsWith("video-window-"));
      if (video && labels.includes("register-feed-window") && labels.includes(workflowLabel)) {
        const shown = await Promise.all(
          [video, "register-feed-window", workflowLabel].map((label) => inv("plugin:window|is_visible", { label })),
        );
        if (shown.every(Boolean) && (await inv("plugin:window|is_minimized", { label: "main" }))) return;
      }
      await new Promise((resolve) => setTimeout(resolve, 2));
    }
  };
  return null;`;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

async function resetWorkstation(korvi: Korvi, workflowId: string): Promise<void> {
  await korvi.evaluate(
    "main",
    `const w = window.__korviAutomation.registry.windows;
     await w.closeWorkflowWindow(arguments[0]);
     await w.closeAllVideoWindows();
     await w.closeRegisterFeedWindow();
     await w.showMainWindow();
     return null;`,
    workflowId,
  );
  await waitFor("a closed workstation", async () =>
    korvi.evaluate<boolean>(
      "main",
      `const inv = window.__korviAutomation.invoke;
       const labels = await inv("plugin:window|get_all_windows", {});
       const button = document.querySelector(".project-action-primary");
       return labels.every((label) => label === "main" || label === "launcher") &&
         !(await inv("plugin:window|is_minimized", { label: "main" })) && button !== null && !button.disabled;`,
    ),
  );
}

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
      await korvi.evaluate("main", readyPoll);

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
      const out = process.env.KORVI_BENCH_OUT;
      if (out) fs.writeFileSync(out, `${summary}\n`);
    });
  } finally {
    await teardown();
  }
}

await main();
