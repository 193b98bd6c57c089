// Continue Analysis to a ready workstation, against the same windows opened straight through the
// openers, in one run of the real program under an Xvfb and openbox of its own.
//
//   continue  the click on Continue Analysis -> the video, register feed and workflow windows exist
//             and are visible, and `main` is minimised
//   openers   openVideoWindow, openRegisterFeedWindow, openWorkflowWindow (preview) and
//             minimizeMainWindow awaited one after another from the same page -> the same state
//
// Both are timed inside the main window's page (no WebDriver round trip inside a measurement);
// the workstation windows are closed before each one, and the order alternates between pairs.
// Prints every pair, the medians and their ratio; it reports and does not assert.
//
// Run: cd tests/e2e && npx vite-node ../../bench/continue_analysis_bench.ts [pairs]
import path from "node:path";
import { setup, teardown } from "../tests/e2e/harness/globalSetup";
import { Korvi } from "../tests/e2e/harness/korvi";
import { makeClip } from "../tests/e2e/harness/media";
import { waitFor } from "../tests/e2e/harness/processes";

const pairs = Number(process.argv[2] ?? 10);

// Polls in the page until the workstation is up; answers the milliseconds since `started`.
const untilReady = `
  const invoke = window.__korviAutomation.invoke;
  const ready = async () => {
    const labels = await invoke("plugin:window|get_all_windows", {});
    const wanted = [labels.find((l) => l.startsWith("video-window-")), "register-feed-window", "workflow-window-" + workflowId];
    if (wanted.some((label) => !label || !labels.includes(label))) return false;
    for (const label of wanted) if (!(await invoke("plugin:window|is_visible", { label }))) return false;
    return invoke("plugin:window|is_minimized", { label: "main" });
  };
  while (!(await ready())) await new Promise((resolve) => setTimeout(resolve, 2));
  return performance.now() - started;`;

const viaContinue = `const [workflowId] = arguments;
  const button = document.querySelector(".project-action-primary");
  const started = performance.now();
  button.click();
  ${untilReady}`;

const viaOpeners = `const [workflowId, projectId, video] = arguments;
  const windows = window.__korviAutomation.registry.windows;
  const started = performance.now();
  await windows.openVideoWindow(video, { placement: "workstation", projectId });
  await windows.openRegisterFeedWindow({ placement: "workstation", projectId });
  await windows.openWorkflowWindow(workflowId, { mode: "preview", projectId });
  await windows.minimizeMainWindow();
  ${untilReady}`;

const reset = `const [workflowId] = arguments;
  const windows = window.__korviAutomation.registry.windows;
  await windows.closeWorkflowWindow(workflowId);
  await windows.closeAllVideoWindows();
  await windows.closeRegisterFeedWindow();
  await windows.showMainWindow();
  const invoke = window.__korviAutomation.invoke;
  while ((await invoke("plugin:window|get_all_windows", {})).some((l) => l !== "main" && l !== "launcher")) {
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  while (document.querySelector(".project-action-primary")?.disabled !== false) await new Promise((r) => setTimeout(r, 10));
  return null;`;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

await setup();
try {
  await Korvi.with({}, async (korvi) => {
    await korvi.evaluate("launcher", `document.querySelector(".launcher-tile--launchable").click(); return null;`);
    await korvi.waitForWindow("main");
    const file = await makeClip(path.join(korvi.home, "Videos", "game.mp4"), 30);
    const video = { path: file, filename: "game.mp4" };
    const { workflowId, projectId } = await korvi.evaluate<{ workflowId: string; projectId: string }>(
      "main",
      `const { dashboards, projects } = window.__korviAutomation.registry;
       const workflowId = (await dashboards.createBlankWorkflow()).template.id;
       const projectId = (await projects.createProject({ name: "Bench", videoPath: arguments[0], videoFilename: "game.mp4",
         videoDurationSeconds: null, dashboardTemplateId: workflowId })).id;
       const channel = new BroadcastChannel("korvi-app-navigation");
       channel.postMessage({ type: "app:navigate", path: "/korvi/projects/" + projectId });
       channel.close();
       return { workflowId, projectId };`,
      file,
    );
    await waitFor("the workspace", () =>
      korvi.evaluate<boolean>("main", "return document.querySelector('.project-action-primary')?.disabled === false;"),
    );
    const measure = async (which: "continue" | "openers") => {
      await korvi.evaluate("main", reset, workflowId);
      return which === "continue"
        ? korvi.evaluate<number>("main", viaContinue, workflowId)
        : korvi.evaluate<number>("main", viaOpeners, workflowId, projectId, video);
    };
    await measure("continue");
    await measure("openers");
    const continued: number[] = [];
    const opened: number[] = [];
    console.log(`${pairs} pairs; milliseconds until three windows show and main is minimised`);
    console.log("pair   continue    openers");
    for (let pair = 1; pair <= pairs; pair++) {
      const order: Array<"continue" | "openers"> = pair % 2 ? ["continue", "openers"] : ["openers", "continue"];
      const result: Record<string, number> = {};
      for (const which of order) result[which] = await measure(which);
      continued.push(result.continue);
      opened.push(result.openers);
      console.log(`${String(pair).padStart(4)} ${result.continue.toFixed(1).padStart(10)} ${result.openers.toFixed(1).padStart(10)}`);
    }
    const ratio = median(continued) / median(opened);
    console.log(`median continue ${median(continued).toFixed(1)} ms, openers ${median(opened).toFixed(1)} ms, ratio ${ratio.toFixed(2)} (goal at most 1.3)`);
  });
} finally {
  await teardown();
}
