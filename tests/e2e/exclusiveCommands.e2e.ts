import fs from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { makeClip } from "./harness/media";
import { waitFor } from "./harness/processes";

// A path without a page of its own: the launcher page at "/" would act on the other windows.
async function open(korvi: Korvi, label: string): Promise<void> {
  await korvi.invoke("launcher", "plugin:webview|create_webview_window", {
    options: { label, url: "/exclusive-commands", title: label, width: 400, height: 300, visible: true },
  });
  await korvi.waitForWindow(label);
  await korvi.xWindowId(label);
}

describe("synchronous commands", () => {
  it("hold every later command and close until an export ends, while pages keep running", async () => {
    await Korvi.with({}, async (korvi) => {
      const clip = await makeClip(path.join(korvi.home, "Videos", "game.mp4"), 20);
      const exports = path.join(korvi.home, "Exports");
      fs.mkdirSync(exports);
      await open(korvi, "main");
      await open(korvi, "matrix-window");

      // Start the export in main and, while it runs, call from the launcher and count its timer ticks.
      await korvi.evaluate(
        "main",
        `const ipc = window.__FRAMEWORK_IPC__;
         window.__exportStarted = Date.now();
         window.__export = ipc.post({ key: ipc.key, cmd: "export_single_clip", payload: JSON.stringify({
           sourcePath: arguments[0], outputDir: arguments[1], outputName: "drill", clipStartSeconds: 0, clipEndSeconds: 20,
         }) }).then((reply) => ({ reply: JSON.parse(reply), at: Date.now() }));`,
        clip,
        exports,
      );
      await korvi.evaluate(
        "launcher",
        `window.__ticks = 0;
         window.__ticker = setInterval(() => window.__ticks++, 50);
         const ipc = window.__FRAMEWORK_IPC__;
         window.__info = ipc.post({ key: ipc.key, cmd: "app_info", payload: "{}" }).then(() => Date.now());`,
      );
      await korvi.closeByUser("matrix-window");
      await new Promise((resolve) => setTimeout(resolve, 500));
      expect(await korvi.evaluate("launcher", "return window.__ticks;")).toBeGreaterThan(3);
      expect(await korvi.evaluate("launcher", "return window.__info === undefined ? 'none' : 'pending';")).toBe("pending");

      const exported = await korvi.evaluate<{ reply: { ok: boolean; value: { outputPath: string } }; at: number }>(
        "main",
        "return await window.__export;",
      );
      expect(exported.reply.ok).toBe(true);
      // The checks above ran while the export was still running.
      const started = await korvi.evaluate<number>("main", "return window.__exportStarted;");
      expect(exported.at - started).toBeGreaterThan(1500);
      expect(fs.statSync(exported.reply.value.outputPath).size).toBeGreaterThan(0);
      const infoAt = await korvi.evaluate<number>("launcher", "clearInterval(window.__ticker); return await window.__info;");
      expect(infoAt).toBeGreaterThanOrEqual(exported.at - 50);

      // The close asked for during the export passes the close rules once it has ended.
      await waitFor("the matrix window to close", async () => {
        const labels = await korvi.invoke<string[]>("launcher", "plugin:window|get_all_windows");
        return !labels.includes("matrix-window");
      });
      expect(korvi.program.child.exitCode).toBeNull();
    });
  });
});
