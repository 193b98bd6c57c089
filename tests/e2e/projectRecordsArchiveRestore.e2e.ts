import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { waitFor } from "./harness/processes";
import { createSeasonGames, feed, feedWindowLabel, feedWindowRows, openMain, openWorkstation } from "./harness/workstation";

const screenshots = process.env.KORVI_E2E_SCREENSHOTS ?? path.join(os.tmpdir(), "korvi-season-restore-shots");
const games = 3;

// A game as a coach leaves it: 200 registers with Russian category names, a 50-clip playlist and
// a presentation with a 200 KB title card, as the stores write them.
function gameRecords(projectId: string, index: number, videoPath: string): { key: string; value: string; storedAt: string }[] {
  const updatedAt = new Date(Date.UTC(2026, 0, 1, 12, index)).toISOString();
  const items = Array.from({ length: 200 }, (_, n) => ({
    id: `${projectId}-r${n}`, sequence: n + 1, categoryId: "c1", categoryName: n % 2 ? "Бросок" : "Подбор", categoryColor: "#f00",
    descriptorIds: [], descriptorNames: [], notes: "", timestampSeconds: (n % 50) + 1, preClickTime: 1, postClickTime: 1,
    createdAt: updatedAt, updatedAt, projectId, workflowId: "w", videoPath, isRecording: false,
  }));
  const clips = items.slice(0, 50).map((item, n) => ({
    clipId: `${projectId}-c${n}`, registerId: item.id, projectId, videoPath, timestampSeconds: item.timestampSeconds,
    clipStartSeconds: item.timestampSeconds, clipEndSeconds: item.timestampSeconds + 1, isVisible: true, orderIndex: n + 1,
  }));
  const presentation = {
    presentationId: `${projectId}-pres`, projectId, name: `Разбор игры ${index + 1}`, storageLocation: "", clips, createdAt: updatedAt, updatedAt,
    lists: [{ listId: "l1", name: "Атака", items: clips.map((clip) => ({ type: "clip", clipId: clip.clipId })) }], activeListId: "l1",
    titleCards: [{ titleCardId: "t1", background: `data:image/png;base64,${"Q".repeat(200 * 1024)}` }],
  };
  const records = {
    [`korvi.registerFeed.project.${projectId}`]: { items, activeItemId: null, descriptorOptions: [], categoryOptions: [], updatedAt },
    [`korvi.playlist.project.${projectId}`]: { clips, updatedAt },
    [`korvi.presentations.project.${projectId}`]: { presentations: [presentation], updatedAt },
  };
  return Object.entries(records).map(([key, value]) => ({ key, value: JSON.stringify(value), storedAt: updatedAt }));
}

// A click through WebDriver: pointer events the page cannot tell from a person's.
async function realClick(korvi: Korvi, label: string, selector: string): Promise<void> {
  const session = korvi.session!;
  await session.switchToWindow(await korvi.waitForWindow(label));
  const found = await waitFor(`${selector} in ${label}`, async () => {
    try {
      return (await session.findElement("css selector", selector)) as Record<string, string>;
    } catch {
      return undefined;
    }
  });
  await session.elementClick(Object.values(found)[0]);
}

function launcherStatus(korvi: Korvi): Promise<string> {
  return korvi.evaluate<string>("launcher", "return window.__korviAutomation.registry.launcher.status();");
}

describe("the season in a restored backup, in the real program", () => {
  it("brings back the games kept in korvi.db when the daily backup is restored after the file was damaged", async () => {
    const home = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-e2e-season-restore-"));
    const data = path.join(home, ".local", "share", "com.quenlow.korvi");
    try {
      let gameOne = "";
      let otherGames: string[] = [];
      let expected: { key: string; value: string }[] = [];
      await Korvi.with({ home }, async (korvi) => {
        await openMain(korvi);
        const ws = await openWorkstation(korvi);
        const ids = await createSeasonGames(korvi, ws, games);
        [gameOne, ...otherGames] = ids;
        // The games as earlier moves left them: kept only in the database.
        for (const [index, id] of ids.entries()) {
          const records = gameRecords(id, index, ws.clip);
          await korvi.invoke("main", "store_project_page_records", { projectId: id, records });
          if (index === 0) expected = records;
        }
      });

      // The next start checks the file and writes the day's backup of it.
      await Korvi.with({ home }, async (korvi) => {
        await waitFor("the launcher ready", async () => (await launcherStatus(korvi)) === "ready");
      });
      const backups = fs.readdirSync(path.join(data, "backups", "daily")).filter((name) => name.endsWith(".db"));
      expect(backups.length).toBeGreaterThan(0);

      // Damage in the middle of the file, where the games' rows are.
      const file = path.join(data, "korvi.db");
      const size = fs.statSync(file).size;
      const handle = fs.openSync(file, "r+");
      fs.writeSync(handle, Buffer.alloc(64 * 1024, 0xa5), 0, 64 * 1024, Math.floor(size / 2 / 4096) * 4096);
      fs.closeSync(handle);

      await Korvi.with({ home }, async (korvi) => {
        await waitFor("the recovery panel", async () => (await launcherStatus(korvi)) === "recovery");
        await korvi.evaluate("launcher", "await window.__korviAutomation.registry.launcher.settled(); return null;");
        await korvi.screenshot("launcher", path.join(screenshots, "season-restore-recovery.png"));
        await realClick(korvi, "launcher", ".busy-button");
        await waitFor("the launcher ready after the restore", async () => (await launcherStatus(korvi)) === "ready", 30_000);
        await korvi.evaluate("launcher", "await window.__korviAutomation.registry.launcher.settled(); return null;");
        await korvi.evaluate("launcher", `localStorage.setItem("korvi.language", "en"); return null;`);
        await realClick(korvi, "launcher", ".launcher-tile--launchable");
        await waitFor("main shown and the launcher hidden", async () =>
          (await korvi.invoke<boolean>("launcher", "plugin:window|is_visible", { label: "main" })) &&
          !(await korvi.invoke<boolean>("launcher", "plugin:window|is_visible", { label: "launcher" })),
        );

        // Game 1, as the coach opens it: Open on the home page, then Continue Analysis, once the
        // home page has settled (it lists the projects again as the page's start completes).
        await korvi.evaluate("main", "await window.__korviAutomation.registry.projectRecords.startProjectRecordsKeeping(); return null;");
        await waitFor("the home page listing game 1", () =>
          korvi.evaluate<boolean>("main", "return !document.querySelector('.home-loading') && !!document.querySelector(arguments[0]);", `[data-project-id="${gameOne}"]`),
        );
        await realClick(korvi, "main", `[data-project-id="${gameOne}"] .korvi-button-primary`);
        await waitFor("the workspace of game 1", () =>
          korvi.evaluate<boolean>("main", `const b = document.querySelector(".project-action-primary"); return !!b && !b.disabled;`),
        );
        await realClick(korvi, "main", ".project-action-primary");
        await waitFor("game 1 back in local storage", async () => ((await feed(korvi, gameOne)).length === 200 ? true : undefined), 30_000);
        const back = await korvi.evaluate<Record<string, string | null>>(
          "main",
          "return Object.fromEntries(arguments[0].map((key) => [key, localStorage.getItem(key)]));",
          expected.map((record) => record.key),
        );
        // The playlist and the presentation come back byte for byte; the feed's registers
        // unchanged (opening writes the feed again as read).
        for (const record of expected.filter((r) => !r.key.includes("registerFeed"))) expect(back[record.key]).toBe(record.value);
        const registers = (text: string | null) =>
          (JSON.parse(text ?? "{}") as { items: { id: string; categoryName: string }[] }).items.map((item) => item.id + item.categoryName).sort();
        expect(registers(back[expected[0].key])).toEqual(registers(expected[0].value));
        const rows = await korvi.invoke<{ projectId: string }[]>("main", "list_project_page_records");
        expect(rows.some((row) => row.projectId === gameOne)).toBe(false);
        // The other games are still kept in the restored database.
        for (const id of otherGames) expect(rows.filter((row) => row.projectId === id)).toHaveLength(3);
        await waitFor("the register feed window showing game 1", async () => {
          // The window draws the newest registers first, a page at a time.
          const shown = await feedWindowRows(korvi);
          if (shown.length > 0 && shown.every((id) => id.startsWith(`${gameOne}-r`))) return true;
          throw new Error(`rows shown: ${shown.join(", ")}`);
        }, 30_000);
        await korvi.screenshot(feedWindowLabel, path.join(screenshots, "season-restore-game-1-feed.png"));
      });
    } finally {
      fs.rmSync(home, { recursive: true, force: true });
    }
  }, 240_000);
});
