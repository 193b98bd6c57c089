import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { waitFor } from "./harness/processes";
import { createSeasonGames, feed, feedOf, openMain, openWorkstation, playAt, pressKey } from "./harness/workstation";

const screenshots = process.env.KORVI_E2E_SCREENSHOTS ?? fs.mkdtempSync(path.join(os.tmpdir(), "korvi-season-"));
const games = 82;
const at = (minute: number) => new Date(Date.UTC(2026, 0, 1, 12, minute)).toISOString();

interface Listed {
  projectId: string;
  key: string;
  storedAt: string;
}

// One game as a coach leaves it: 200 registers with Russian category names, a 50-clip playlist
// and a presentation with a 200 KB title card.
function gameRecords(projectId: string, index: number): { key: string; value: string; storedAt: string }[] {
  const updatedAt = at(index);
  const items = Array.from({ length: 200 }, (_, n) => ({
    id: `${projectId}-r${n}`, sequence: n + 1, categoryId: "c1", categoryName: n % 2 ? "Бросок" : "Подбор", categoryColor: "#f00",
    descriptorIds: [], descriptorNames: [], notes: "", timestampSeconds: n * 5, preClickTime: 5, postClickTime: 5,
    createdAt: updatedAt, updatedAt, projectId, workflowId: "w", videoPath: "/v.mp4", isRecording: false,
  }));
  const clips = items.slice(0, 50).map((item, n) => ({
    clipId: `${projectId}-c${n}`, registerId: item.id, projectId, videoPath: "/v.mp4", timestampSeconds: item.timestampSeconds,
    clipStartSeconds: item.timestampSeconds, clipEndSeconds: item.timestampSeconds + 5, isVisible: true, orderIndex: n + 1,
  }));
  const card = `data:image/png;base64,${"Q".repeat(200 * 1024)}`;
  const presentation = {
    presentationId: `${projectId}-pres`, projectId, name: `Разбор игры ${index + 1}`, storageLocation: "", clips, createdAt: updatedAt, updatedAt,
    lists: [{ listId: "l1", name: "Атака", items: clips.map((clip) => ({ type: "clip", clipId: clip.clipId })) }], activeListId: "l1",
    titleCards: [{ titleCardId: "t1", background: card }],
  };
  const records = {
    [`korvi.registerFeed.project.${projectId}`]: { items, activeItemId: null, descriptorOptions: [], categoryOptions: [], updatedAt },
    [`korvi.registerFeed.projectSession.${projectId}`]: { projectId, workflowId: null, videoPath: "/v.mp4", videoFilename: "v.mp4", lastVideoTimestampSeconds: 12, updatedAt },
    [`korvi.playlist.project.${projectId}`]: { clips, updatedAt },
    [`korvi.presentations.project.${projectId}`]: { presentations: [presentation], updatedAt },
  };
  return Object.entries(records).map(([key, value]) => ({ key, value: JSON.stringify(value), storedAt: updatedAt }));
}

function listed(korvi: Korvi): Promise<Listed[]> {
  return korvi.invoke<Listed[]>("main", "list_project_page_records");
}

function localKeys(korvi: Korvi, projectId: string): Promise<string[]> {
  return korvi.evaluate<string[]>("main", `return Object.keys(localStorage).filter((key) => key.endsWith("." + arguments[0])).sort();`, projectId);
}

describe("a season of games in the real program", () => {
  it("keeps 82 games in korvi.db, tags the 83rd with hotkeys, opens game 1 whole, and keeps everything over a restart", async () => {
    const home = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-e2e-season-"));
    try {
      let gameOne = "";
      let finalId = "";
      const first = await Korvi.start({ home });
      try {
        await openMain(first);
        const ws = await openWorkstation(first);
        finalId = ws.projectId;
        const ids = await createSeasonGames(first, ws, games);
        gameOne = ids[0];
        // The season, written straight into the database as earlier moves left it.
        for (const [index, id] of ids.entries()) {
          const stored = await first.invoke<unknown[]>("main", "store_project_page_records", { projectId: id, records: gameRecords(id, index) });
          expect(stored).toHaveLength(4);
        }

        await playAt(first, ws.videoLabel, 5);
        for (let press = 0; press < 3; press += 1) await pressKey(first, ws.workflowLabel, "k");
        expect(await feedOf(first, finalId, 3)).toHaveLength(3);

        // Game 1 through its workspace page, with a real click on Continue Analysis.
        await first.evaluate("main", `const c = new BroadcastChannel("korvi-app-navigation"); c.postMessage({ type: "app:navigate", path: arguments[0] }); c.close(); return null;`, `/korvi/projects/${gameOne}`);
        await waitFor("the workspace of game 1", () => first.evaluate<boolean>("main", `return !!document.querySelector(".project-action-primary") && !document.querySelector(".project-action-primary").disabled;`));
        const session = first.session!;
        await session.switchToWindow(await first.waitForWindow("main"));
        const button = Object.values((await session.findElement("css selector", ".project-action-primary")) as Record<string, string>)[0];
        await session.elementClick(button);
        await waitFor("game 1 back in local storage", async () => ((await feed(first, gameOne)).length === 200 ? true : undefined), 30_000);
        const expected = gameRecords(gameOne, 0);
        const back = await first.evaluate<Record<string, string | null>>("main", `return Object.fromEntries(arguments[0].map((key) => [key, localStorage.getItem(key)]));`, expected.map((r) => r.key));
        // Opening writes the session and the feed again (the feed as read); the playlist and the
        // presentations come back byte for byte, the feed's registers unchanged.
        for (const record of expected.filter((r) => !r.key.includes("registerFeed"))) expect(back[record.key]).toBe(record.value);
        const names = (text: string | null) => (JSON.parse(text ?? "{}") as { items: { id: string; categoryName: string }[] }).items.map((i) => i.id + i.categoryName);
        expect(names(back[`korvi.registerFeed.project.${gameOne}`]).sort()).toEqual(names(expected[0].value).sort());
        // The tagged game moves out once game 1 is the one worked on.
        await waitFor("the 83rd game in the database", async () => ((await listed(first)).some((row) => row.projectId === finalId) ? true : undefined), 30_000);
        await waitFor("the 83rd game gone from local storage", async () => ((await localKeys(first, finalId)).length === 0 ? true : undefined), 30_000);
        const rows = await listed(first);
        expect(rows.some((row) => row.projectId === gameOne)).toBe(false);
        const kept = await first.invoke<{ key: string; value: string }[]>("main", "read_project_page_records", { projectId: finalId });
        const keptFeed = JSON.parse(kept.find((row) => row.key.startsWith("korvi.registerFeed.project."))!.value) as { items: unknown[] };
        expect(keptFeed.items).toHaveLength(3);
        await first.evaluate("main", "await window.__korviAutomation.registry.windows.showMainWindow(); return null;");
        await first.screenshot("main", path.join(screenshots, "season-game-1-workspace.png"));
      } finally {
        await first.stop();
      }

      await Korvi.with({ home }, async (second) => {
        await openMain(second);
        await waitFor("game 1 still local after the restart", async () => ((await feed(second, gameOne)).length === 200 ? true : undefined), 30_000);
        const rows = await listed(second);
        expect(new Set(rows.map((row) => row.projectId)).size).toBe(games);
        expect(rows.some((row) => row.projectId === gameOne)).toBe(false);
        expect(rows.some((row) => row.projectId === finalId)).toBe(true);
        // Every game's presentation is listed, those kept in the database too.
        await second.evaluate("main", `const c = new BroadcastChannel("korvi-app-navigation"); c.postMessage({ type: "app:navigate", path: "/korvi/presentations" }); c.close(); return null;`);
        const count = await waitFor("82 presentations listed", async () => {
          const shown = await second.evaluate<number>("main", `return document.querySelectorAll("[data-presentation-id]").length;`);
          return shown === games ? shown : undefined;
        }, 30_000);
        expect(count).toBe(games);
        await second.screenshot("main", path.join(screenshots, "season-presentations.png"));
      });
    } finally {
      fs.rmSync(home, { recursive: true, force: true });
    }
  }, 240_000);
});
