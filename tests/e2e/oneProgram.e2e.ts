import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi, korviBinary } from "./harness/korvi";
import { startProcess, waitFor } from "./harness/processes";

// One program per data folder, and a clean end on a signal, in the real program.

function secondStart(korvi: Korvi, tmp: string) {
  return startProcess(korviBinary, [], {
    env: { PATH: process.env.PATH, DISPLAY: process.env.DISPLAY, HOME: korvi.home, TMPDIR: tmp, LANG: "C.UTF-8", GSETTINGS_BACKEND: "memory", NO_AT_BRIDGE: "1" },
  });
}

async function visible(korvi: Korvi, label: string): Promise<boolean> {
  return korvi.invoke<boolean>("launcher", "plugin:window|is_visible", { label });
}

describe("one program per data folder", () => {
  // Two programs on one data folder used to run side by side, and the second lost every
  // local-storage write once both had quit.
  it("a second start brings the running program forward and exits with 0", async () => {
    const tmp = fs.mkdtempSync("/tmp/korvi-e2e-tmp-");
    try {
      await Korvi.with({ env: { TMPDIR: tmp } }, async (korvi) => {
        await korvi.invoke("launcher", "plugin:window|hide", { label: "launcher" });
        expect(await visible(korvi, "launcher")).toBe(false);
        const second = secondStart(korvi, tmp);
        expect(await second.exited).toBe(0);
        expect(second.output()).toContain("Korvi is already running with this data folder; its window is shown.");
        await waitFor("the launcher shown again", () => visible(korvi, "launcher"));

        // With the launcher put away for the main window, the main window comes forward.
        // A page of no route of its own: the launcher page at "/" would act on the window.
        await korvi.invoke("launcher", "plugin:webview|create_webview_window", {
          options: { label: "main", url: "/close-rules", title: "main", width: 400, height: 300, visible: true },
        });
        await korvi.waitForWindow("main");
        await korvi.invoke("launcher", "plugin:window|hide", { label: "launcher" });
        await korvi.invoke("launcher", "plugin:window|hide", { label: "main" });
        const third = secondStart(korvi, tmp);
        expect(await third.exited).toBe(0);
        await waitFor("the main window shown again", () => visible(korvi, "main"));
        expect(await visible(korvi, "launcher")).toBe(false);
        // The first program goes on answering commands.
        expect(await korvi.invoke<{ name: string }>("launcher", "app_info")).toBeTruthy();
      });
    } finally {
      fs.rmSync(tmp, { recursive: true, force: true });
    }
  });
});

describe("signals and leftovers", () => {
  // SIGTERM used to end the program before the web profile wrote the last local-storage change.
  it("SIGTERM right after a write quits like closing the launcher and keeps the write", async () => {
    const tmp = fs.mkdtempSync("/tmp/korvi-e2e-tmp-");
    const home = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-e2e-home-"));
    const first = await Korvi.start({ home, env: { TMPDIR: tmp } });
    try {
      // The signal follows the write at once: the web profile writes local storage behind.
      const written = await first.inWindow<string>(
        "launcher",
        "const text = 'kept ' + Date.now(); localStorage.setItem('korvi.e2e.lastWrite', text); return text;",
      );
      first.program.child.kill("SIGTERM");
      const code = await Promise.race([first.program.exited, new Promise<string>((resolve) => setTimeout(() => resolve("still running"), 15_000))]);
      expect(code).toBe(0);
      await first.stop();

      // What a killed run leaves behind goes at the next start.
      const daily = path.join(home, ".local", "share", "com.quenlow.korvi", "backups", "daily");
      fs.mkdirSync(daily, { recursive: true });
      fs.writeFileSync(path.join(daily, "korvi-2026-01-01_10-00-00.db.partial-AbC123"), "x".repeat(4096));
      fs.mkdirSync(path.join(tmp, "media-broker-Old123"), { mode: 0o700 });
      fs.writeFileSync(path.join(tmp, "media-broker-Old123", "socket"), "");
      fs.mkdirSync(path.join(tmp, "korvi-single-clip-export-1700000000000-Old123"));
      fs.writeFileSync(path.join(tmp, "korvi-single-clip-export-1700000000000-Old123", "overlay_00000.png"), "x");
      fs.mkdirSync(path.join(tmp, "korvi-notes-of-someone-else"));

      await Korvi.with({ home, env: { TMPDIR: tmp } }, async (again) => {
        expect(await again.evaluate<string>("launcher", "return localStorage.getItem('korvi.e2e.lastWrite');")).toBe(written);
        expect(fs.readdirSync(daily).filter((name) => name.includes(".partial-"))).toEqual([]);
        const left = fs.readdirSync(tmp).sort();
        expect(left.filter((name) => name.startsWith("korvi-single-clip-export-"))).toEqual([]);
        expect(left).not.toContain("media-broker-Old123");
        // This run's own broker folder stays, and so does what is not the program's.
        expect(left.filter((name) => name.startsWith("media-broker-")).length).toBe(1);
        expect(left).toContain("korvi-notes-of-someone-else");
      });
    } finally {
      await first.stop();
      fs.rmSync(home, { recursive: true, force: true });
      fs.rmSync(tmp, { recursive: true, force: true });
    }
  });
});
