import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { run, waitFor } from "./harness/processes";

// WebDriver loses a window's browsing context with its web process, so the program's own output
// tells what happened: its messages, and the page's console lines (KORVI_PAGE_CONSOLE).

async function killWebProcesses(korvi: Korvi): Promise<void> {
  const children = await run("pgrep", ["-P", String(korvi.program.child.pid), "-f", "WebKitWebProcess"]).catch(() => "");
  const pids = children.split("\n").filter(Boolean);
  expect(pids.length).toBeGreaterThan(0);
  await run("kill", ["-KILL", ...pids]);
}

const pageLines = (output: string) => output.split("\n").filter((line) => line.startsWith("korvi://localhost/")).length;

describe("a crashed web process", () => {
  // A window whose web process died used to keep its last frame and ignore every click.
  it("reloads the page once, and shows a plain error page when it dies again within a minute", async () => {
    await Korvi.with({}, async (korvi) => {
      const before = pageLines(korvi.program.output());
      expect(before).toBeGreaterThan(0);
      await killWebProcesses(korvi);
      await waitFor("the reload", () => korvi.program.output().includes("The page of window launcher stopped; loading it again."));
      // The launcher page runs again: its scripts write to the console once more.
      await waitFor("the launcher page running again", () => pageLines(korvi.program.output()) > before, 20_000);

      await killWebProcesses(korvi);
      await waitFor("the error page", () =>
        korvi.program.output().includes("The page of window launcher stopped again within a minute; showing an error page."),
      );
      const shot = path.join(korvi.home, "crashed.png");
      await new Promise((resolve) => setTimeout(resolve, 1000));
      await run("ffmpeg", ["-v", "error", "-y", "-f", "x11grab", "-video_size", "1920x1080", "-i", String(process.env.DISPLAY), "-frames:v", "1", shot]).catch(() => "");
      if (process.env.KORVI_E2E_SHOTS) await run("cp", [shot, process.env.KORVI_E2E_SHOTS]);
    });
  });
});
