import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { makeClip } from "./harness/media";
import { run, waitFor } from "./harness/processes";

// An FFmpeg that stops moving: it answers the probe, then hangs on the encode as a broken input
// made the real one do. Its process name tells it apart from any other sleep.
const bin = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-e2e-hanging-ffmpeg-"));
const hangingFfmpeg = path.join(bin, "ffmpeg");
fs.writeFileSync(hangingFfmpeg, `#!/bin/bash\n[ "$1" = -version ] && exit 0\necho "frame=    0" >&2\nexec -a korvi-hanging-encode sleep 1000\n`);
fs.chmodSync(hangingFfmpeg, 0o755);
afterAll(() => fs.rmSync(bin, { recursive: true, force: true }));

async function hangingEncodes(): Promise<string[]> {
  return (await run("pgrep", ["-f", "korvi-hanging-encode"]).catch(() => "")).split("\n").filter(Boolean);
}

async function startHangingExport(korvi: Korvi): Promise<void> {
  const clip = await makeClip(path.join(korvi.home, "Videos", "game.mp4"), 2);
  const exports = path.join(korvi.home, "Exports");
  fs.mkdirSync(exports, { recursive: true });
  await korvi.evaluate(
    "launcher",
    `const ipc = window.__FRAMEWORK_IPC__;
     window.__export = ipc.post({ key: ipc.key, cmd: "export_single_clip", payload: JSON.stringify({
       sourcePath: arguments[0], outputDir: arguments[1], outputName: "drill", clipStartSeconds: 0, clipEndSeconds: 1,
     }) }).then((reply) => JSON.parse(reply));
     window.__info = ipc.post({ key: ipc.key, cmd: "app_info", payload: "{}" }).then(() => "answered");
     return null;`,
    clip,
    exports,
  );
  await waitFor("the hanging encode", async () => (await hangingEncodes()).length > 0, 20_000);
}

describe("exports that cannot hang", () => {
  // An export whose FFmpeg never ended used to freeze every window: app_info was never answered.
  it("an encode without progress is answered, and the held commands run after it", async () => {
    await Korvi.with({ env: { FFMPEG_PATH: hangingFfmpeg } }, async (korvi) => {
      await startHangingExport(korvi);
      // Bounded by the one-minute watchdog, with room for a busy machine.
      const reply = await korvi.evaluate<{ ok: boolean; error?: string }>(
        "launcher",
        "return await Promise.race([window.__export, new Promise((resolve) => setTimeout(() => resolve({ ok: 'still running' }), 90000))]);",
      );
      expect(reply).toEqual({ ok: false, error: "Could not run FFmpeg: FFmpeg stopped responding." });
      expect(await korvi.evaluate("launcher", "return await window.__info;")).toBe("answered");
      expect(await hangingEncodes()).toEqual([]);
      expect(fs.readdirSync(path.join(korvi.home, "Exports"))).toEqual([]);
    });
  }, 150_000);

  // A program that quit or was killed during an export used to leave FFmpeg running.
  it("FFmpeg ends with the program, on SIGTERM and on SIGKILL", async () => {
    for (const signal of ["SIGTERM", "SIGKILL"] as const) {
      const korvi = await Korvi.start({ env: { FFMPEG_PATH: hangingFfmpeg } });
      try {
        await startHangingExport(korvi);
        korvi.program.child.kill(signal);
        const code = await Promise.race([korvi.program.exited, new Promise<string>((resolve) => setTimeout(() => resolve("still running"), 20_000))]);
        expect(code).toBe(signal === "SIGTERM" ? 0 : -1);
        await waitFor(`no FFmpeg left after ${signal}`, async () => (await hangingEncodes()).length === 0, 10_000);
      } finally {
        await korvi.stop();
      }
    }
  });
});
