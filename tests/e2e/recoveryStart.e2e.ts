import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { waitFor } from "./harness/processes";

const shots = process.env.KORVI_E2E_SHOTS ?? path.join(os.tmpdir(), "korvi-recovery-shots");

function dataFolderOf(home: string): string {
  return path.join(home, ".local", "share", "com.quenlow.korvi");
}

function backupNames(home: string): string[] {
  return fs.readdirSync(path.join(dataFolderOf(home), "backups", "daily")).sort();
}

async function waitForStatus(korvi: Korvi, status: string): Promise<void> {
  await waitFor(`the launcher showing ${status}`, async () =>
    (await korvi.evaluate<string>("launcher", "return window.__korviAutomation.registry.launcher.status();")) === status,
  );
  await korvi.evaluate("launcher", "await window.__korviAutomation.registry.launcher.settled(); return null;");
}

function clickIn(korvi: Korvi, selector: string): Promise<unknown> {
  return korvi.evaluate("launcher", "document.querySelector(arguments[0]).click(); return null;", selector);
}

describe("a start after a recovery start", () => {
  // Fault guarded: quitting at the recovery panel left an empty korvi.db at the next start, which
  // the preflight backed up and called healthy, until every good backup had been rotated away.
  it("asks for recovery again, keeps the good backups, and restores the coach's projects", async () => {
    const home = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-e2e-home-"));
    try {
      await Korvi.with({ home }, async (korvi) => {
        await waitForStatus(korvi, "ready");
        await korvi.evaluate(
          "launcher",
          `await window.__korviAutomation.registry.projects.createProject({ name: "Finals", videoPath: "/videos/finals.mp4", videoFilename: "finals.mp4" });
           return null;`,
        );
        await korvi.invoke("launcher", "create_database_backup", { reason: "manual" });
      });
      // The first start's file had no table yet: only the backup on demand was written.
      const goodBackups = backupNames(home);
      expect(goodBackups.filter((name) => name.endsWith(".db"))).toHaveLength(1);

      fs.writeFileSync(path.join(dataFolderOf(home), "korvi.db"), Buffer.from("this is not a database ".repeat(4000)));
      await Korvi.with({ home }, async (korvi) => {
        await waitForStatus(korvi, "recovery");
        // Clicked after the script has answered: the program ends with the window.
        await korvi.evaluate(
          "launcher",
          "setTimeout(() => document.querySelector('.database-recovery-panel__button--quiet').click(), 100); return null;",
        );
        await waitFor("the program to end after Quit", async () => korvi.program.child.exitCode !== null);
      });
      expect(backupNames(home)).toEqual(goodBackups);

      for (let start = 0; start < 2; start += 1) {
        await Korvi.with({ home }, async (korvi) => {
          await waitForStatus(korvi, "recovery");
          // What stands under the live name now holds no table.
          expect(fs.statSync(path.join(korvi.dataFolder, "korvi.db")).size).toBe(0);
          if (start === 0) {
            await korvi.screenshot("launcher", path.join(shots, "recovery-again-en.png"));
            return;
          }
          await clickIn(korvi, ".busy-button");
          await waitForStatus(korvi, "ready");
          const names = await korvi.evaluate<string[]>(
            "launcher",
            "return (await window.__korviAutomation.registry.projects.listProjects()).map((project) => project.name);",
          );
          expect(names).toEqual(["Finals"]);
        });
        if (start === 0) expect(backupNames(home)).toEqual(goodBackups);
      }
    } finally {
      fs.rmSync(home, { recursive: true, force: true });
    }
  });
});
