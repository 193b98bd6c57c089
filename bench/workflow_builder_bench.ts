// The workflow builder in the real program, two measurements (it reports and does not assert):
//
//  drag      a 3 s drag with real pointer input on a 200-button canvas where 20 buttons carry
//            1 MB images: the workflow window's frame rate during the drag against itself idle in
//            the same run (goal: at least 0.9), and the main window's longest frame gap while the
//            snapshots of the drag reach it (goal: at most 50 ms);
//  autosave  a 500-button, 40-section dashboard: from "save-now" to the saved snapshot in the main
//            window, against the save command alone on the same payload (goal: at most 2x).
//
// Run with bench/workflow_builder_bench.sh (the end-to-end harness: Xvfb, openbox, WebDriver).
import { it } from "vitest";
import { Korvi } from "../tests/e2e/harness/korvi";
import { run, waitFor } from "../tests/e2e/harness/processes";
import { median } from "./support/benchRounds";

async function launchMain(korvi: Korvi): Promise<void> {
  await korvi.evaluate("launcher", `document.querySelector(".launcher-tile--launchable").click(); return null;`);
  await korvi.waitForWindow("main");
  await waitFor("the home page", async () => (await korvi.evaluate<string>("main", "return location.pathname;")) === "/korvi");
}

// A workflow of many buttons, some with a picture of about `imageBytes` bytes.
async function storeWorkflow(korvi: Korvi, buttons: number, sections: number, imaged: number, imageBytes: number): Promise<string> {
  return korvi.evaluate<string>(
    "main",
    `const [buttonCount, sectionCount, imaged, imageBytes] = arguments;
     const d = window.__korviAutomation.registry.dashboards;
     // A picture of noise, which PNG cannot compress: about imageBytes bytes, and a real image.
     let image = null;
     if (imageBytes > 0) {
       const side = Math.round(Math.sqrt(imageBytes / 3.1));
       const canvas = document.createElement("canvas");
       canvas.width = side; canvas.height = side;
       const context = canvas.getContext("2d");
       const pixels = context.createImageData(side, side);
       for (let i = 0; i < pixels.data.length; i += 65536) crypto.getRandomValues(pixels.data.subarray(i, Math.min(pixels.data.length, i + 65536)));
       for (let i = 3; i < pixels.data.length; i += 4) pixels.data[i] = 255;
       context.putImageData(pixels, 0, 0);
       image = canvas.toDataURL("image/png");
     }
     const buttons = Array.from({ length: buttonCount }, (_, i) => ({
       ...d.makeButtonAt(i % 2 ? "descriptor" : "category", 10 + (i % 20) * 62, 10 + Math.floor(i / 20) * 36),
       name: "B" + i, width: 56, height: 30, hotkey: i < 30 ? "F" + (i % 12 + 1) + "x" + i : null,
       imagePath: i < imaged ? image : null,
     }));
     const sections = Array.from({ length: sectionCount }, (_, i) => ({ ...d.makeSection(10 + (i % 8) * 230, 400 + Math.floor(i / 8) * 150), name: "S" + i }));
     // Stored with one save: a create reads every element back after each insert.
     const { template } = await d.createDashboardTemplate({ name: "Bench", sport: "Basketball", width: 1280, height: 720, gridVisible: false });
     const now = new Date().toISOString();
     const stored = (items) => items.map((item, i) => ({ ...item, id: crypto.randomUUID(), templateId: template.id, zIndex: i + 1, createdAt: now, updatedAt: now }));
     await d.saveDashboardTemplate(template, stored(buttons), stored(sections));
     return template.id;`,
    buttons,
    sections,
    imaged,
    imageBytes,
  );
}

async function openWindow(korvi: Korvi, id: string): Promise<string> {
  await korvi.evaluate("main", "await window.__korviAutomation.registry.windows.openWorkflowWindow(arguments[0]); return null;", id);
  const label = `workflow-window-${id}`;
  await waitFor("the canvas", () => korvi.evaluate<boolean>(label, `return document.querySelectorAll(".builder-button").length > 0;`), 60_000);
  return label;
}

// Counts animation frames and the longest gap between two of them, in the page of the window.
const frameProbe = `
  window.__frames = { count: 0, longest: 0, last: performance.now(), running: true };
  const tick = (now) => {
    const f = window.__frames;
    if (!f.running) return;
    f.count += 1; f.longest = Math.max(f.longest, now - f.last); f.last = now;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  return null;`;
const frameRead = `const f = window.__frames; f.running = false; return { count: f.count, longest: f.longest };`;

it("workflow builder benchmark", async () => {
  await Korvi.with({}, async (korvi) => {
    await launchMain(korvi);

    // --- drag ---
    const dragId = await storeWorkflow(korvi, 200, 0, 20, 1_000_000);
    const label = await openWindow(korvi, dragId);
    await korvi.evaluate("main", "await window.__korviAutomation.registry.windows.showMainWindow(); return null;");
    // The main window follows the workflow through its snapshots.
    await korvi.evaluate(
      "main",
      `window.__snapshots = 0;
       const channel = new BroadcastChannel("korvi-workflow-builder-sync");
       channel.onmessage = (event) => { if (event.data && event.data.type === "snapshot") window.__snapshots += 1; };
       return null;`,
    );
    await korvi.evaluate(label, frameProbe);
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const idle = await korvi.evaluate<{ count: number; longest: number }>(label, frameRead);

    // Real pointer input: the X server's own pointer, moved by xdotool inside the window.
    const xWindow = await korvi.xWindowId(label);
    const box = await korvi.evaluate<{ x: number; y: number }>(
      label,
      `const r = document.querySelector('.builder-button[aria-label="B122"]').getBoundingClientRect(); return { x: r.left + 10, y: r.top + 10 };`,
    );
    await korvi.evaluate(label, frameProbe);
    await korvi.evaluate("main", frameProbe);
    const xdotool = (...args: string[]) => run("xdotool", args, { ...process.env });
    await xdotool("mousemove", "--window", xWindow, String(Math.round(box.x)), String(Math.round(box.y)));
    await xdotool("mousedown", "1");
    const started = Date.now();
    let step = 0;
    while (Date.now() - started < 3000) {
      step += 1;
      await xdotool("mousemove", "--window", xWindow, String(Math.round(box.x + (step % 200))), String(Math.round(box.y + (step % 120))));
    }
    await xdotool("mouseup", "1");
    const dragSeconds = (Date.now() - started) / 1000;
    const imageSize = await korvi.evaluate<number>(label, `return (document.querySelector(".builder-button-image")?.getAttribute("src") ?? "").length;`);
    const dragged = await korvi.evaluate<{ count: number; longest: number }>(label, frameRead);
    const main = await korvi.evaluate<{ count: number; longest: number }>("main", frameRead);
    const snapshots = await korvi.evaluate<number>("main", "return window.__snapshots;");
    const idleRate = idle.count / 3;
    const dragRate = dragged.count / dragSeconds;
    console.log(
      `drag: ${dragSeconds.toFixed(2)} s; window ${dragRate.toFixed(1)} fps against ${idleRate.toFixed(1)} fps idle ` +
        `(ratio ${(dragRate / idleRate).toFixed(2)}, goal >= 0.9); main's longest frame gap ${main.longest.toFixed(1)} ms ` +
        `(goal <= 50 ms); ${snapshots} snapshots reached main; images of ${(imageSize / 1e6).toFixed(2)} MB as data URLs`,
    );
    await korvi.evaluate("main", "await window.__korviAutomation.registry.windows.closeWorkflowWindow(arguments[0]); return null;", dragId);

    // --- autosave ---
    const saveId = await storeWorkflow(korvi, 500, 40, 0, 0);
    const saveLabel = await openWindow(korvi, saveId);
    const rounds = 15;
    const viaWindow = await korvi.evaluate<number[]>(
      "main",
      `const [workflowId, rounds] = arguments;
       const times = [];
       for (let round = 0; round < rounds; round += 1) {
         const requestId = "bench-" + round;
         const channel = new BroadcastChannel("korvi-workflow-builder-sync");
         const answered = new Promise((resolve) => {
           channel.onmessage = (event) => {
             const m = event.data;
             if (m && m.type === "snapshot" && m.replyTo === requestId) resolve(m.snapshot.saveStatus);
           };
         });
         const started = performance.now();
         const sender = new BroadcastChannel("korvi-workflow-builder-sync");
         sender.postMessage({ type: "command", command: { type: "save-now", workflowId, requestId } });
         sender.close();
         const status = await answered;
         times.push(performance.now() - started);
         channel.close();
         if (status !== "saved") throw new Error("save " + status);
       }
       return times;`,
      saveId,
      rounds,
    );
    const alone = await korvi.evaluate<number[]>(
      "main",
      `const [workflowId, rounds] = arguments;
       const d = window.__korviAutomation.registry.dashboards;
       const bundle = await d.loadDashboardTemplate(workflowId);
       const times = [];
       for (let round = 0; round < rounds; round += 1) {
         const started = performance.now();
         await window.__korviAutomation.invoke("replace_dashboard_buttons_transaction", {
           templateId: workflowId, updatedAt: new Date().toISOString(),
           sections: bundle.sections.map(d.dashboardSectionPayload), buttons: bundle.buttons.map(d.dashboardButtonPayload),
         });
         times.push(performance.now() - started);
       }
       return times;`,
      saveId,
      rounds,
    );
    const windowMedian = median(viaWindow);
    const aloneMedian = median(alone);
    console.log(
      `autosave of 500 buttons and 40 sections: ${windowMedian.toFixed(1)} ms from save-now to the saved snapshot in main, ` +
        `${aloneMedian.toFixed(1)} ms for the command alone (ratio ${(windowMedian / aloneMedian).toFixed(2)}, goal <= 2); ` +
        `${rounds} rounds each, medians`,
    );
    void saveLabel;
  });
}, 600_000);
