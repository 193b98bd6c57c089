// Opening a full game (200 registers with Russian category names, a 50-clip playlist and a
// presentation with a 200 KB title card) whose records are kept in korvi.db, against opening it
// with its records already in local storage: from the click on Continue Analysis until the video,
// register feed and workflow windows show and `main` is minimised. The two ways alternate in one
// run; before each database round the game's records are moved out as the program does when
// another project becomes the one worked on, and that move is timed too.
//
// Runs the real program under an Xvfb and openbox of its own, through the end-to-end harness:
//   cd tests/e2e && npx vite-node --root ../.. ../../bench/season_open_bench.ts [-- --rounds 10]
// Prints every round and the medians; it reports and does not assert.

import fs from "node:fs";
import path from "node:path";
import { setup, teardown } from "../tests/e2e/harness/globalSetup";
import { Korvi } from "../tests/e2e/harness/korvi";
import { makeClip } from "../tests/e2e/harness/media";
import { waitFor } from "../tests/e2e/harness/processes";
import { median, resetWorkstation, workstationReadyPoll } from "./support/benchRounds";

const roundsArgument = process.argv.indexOf("--rounds");
const rounds = roundsArgument > 0 ? Number(process.argv[roundsArgument + 1]) : 10;

// The game's records as the stores write them (the session is written by the opening itself).
function gameRecords(projectId: string, videoPath: string): Record<string, string> {
  const updatedAt = new Date(Date.UTC(2026, 0, 1, 12)).toISOString();
  const items = Array.from({ length: 200 }, (_, n) => ({
    id: `${projectId}-r${n}`, sequence: n + 1, categoryId: "c1", categoryName: n % 2 ? "Бросок" : "Подбор", categoryColor: "#f00",
    descriptorIds: [], descriptorNames: [], notes: "", timestampSeconds: (n % 15) + 1, preClickTime: 1, postClickTime: 1,
    createdAt: updatedAt, updatedAt, projectId, workflowId: "w", videoPath, isRecording: false,
  }));
  const clips = items.slice(0, 50).map((item, n) => ({
    clipId: `${projectId}-c${n}`, registerId: item.id, projectId, videoPath, timestampSeconds: item.timestampSeconds,
    clipStartSeconds: item.timestampSeconds, clipEndSeconds: item.timestampSeconds + 1, isVisible: true, orderIndex: n + 1,
  }));
  const presentation = {
    presentationId: `${projectId}-pres`, projectId, name: "Разбор игры", storageLocation: "", clips, createdAt: updatedAt, updatedAt,
    lists: [{ listId: "l1", name: "Атака", items: clips.map((clip) => ({ type: "clip", clipId: clip.clipId })) }], activeListId: "l1",
    titleCards: [{ titleCardId: "t1", background: `data:image/png;base64,${"Q".repeat(200 * 1024)}` }],
  };
  return {
    [`korvi.registerFeed.project.${projectId}`]: JSON.stringify({ items, activeItemId: null, descriptorOptions: [], categoryOptions: [], updatedAt }),
    [`korvi.playlist.project.${projectId}`]: JSON.stringify({ clips, updatedAt }),
    [`korvi.presentations.project.${projectId}`]: JSON.stringify({ presentations: [presentation], updatedAt }),
  };
}

// Another project becomes the one worked on, then the game's records move into the database:
// answers the time of the move and how many records went.
async function moveGameOut(korvi: Korvi, gameId: string, otherId: string, workflowId: string): Promise<{ ms: number; moved: number }> {
  return korvi.evaluate<{ ms: number; moved: number }>(
    "main",
    `const [gameId, otherId, workflowId] = arguments;
     const { liveTagging, projectRecords } = window.__korviAutomation.registry;
     // As opening the other project does: its records back first, then its session.
     await projectRecords.moveProjectRecordsBack(otherId);
     liveTagging.writeProjectSession(otherId, workflowId, { videoPath: "", videoFilename: "" });
     const started = performance.now();
     const outcome = await projectRecords.moveProjectRecordsOut(gameId);
     return { ms: performance.now() - started, moved: outcome.moved.length };`,
    gameId,
    otherId,
    workflowId,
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

async function main(): Promise<void> {
  await setup();
  try {
    await Korvi.with({}, async (korvi) => {
      const video = await makeClip(path.join(korvi.home, "videos", "GAME01.MP4"), 20);
      await korvi.evaluate("launcher", `document.querySelector(".launcher-tile--launchable").click(); return null;`);
      await korvi.waitForWindow("main");
      const { gameId, otherId, workflowId } = await korvi.evaluate<{ gameId: string; otherId: string; workflowId: string }>(
        "main",
        `const registry = window.__korviAutomation.registry;
         const workflow = await registry.dashboards.openOrSeedDashboard();
         const create = (name) => registry.projects.createProject({ name, videoPath: arguments[0], videoFilename: "GAME01.MP4", dashboardTemplateId: workflow.template.id });
         const game = await create("Игра 1");
         const other = await create("Игра 2");
         return { gameId: game.id, otherId: other.id, workflowId: workflow.template.id };`,
        video,
      );
      // The game is the one worked on, its records local.
      const records = gameRecords(gameId, video);
      await korvi.evaluate(
        "main",
        `const [records, gameId, workflowId, video] = arguments;
         for (const [key, value] of Object.entries(records)) localStorage.setItem(key, value);
         window.__korviAutomation.registry.liveTagging.writeProjectSession(gameId, workflowId, { videoPath: video, videoFilename: "GAME01.MP4" });
         return null;`,
        records,
        gameId,
        workflowId,
        video,
      );
      const workflowLabel = `workflow-window-${workflowId.replace(/[^A-Za-z0-9_-]/g, "-")}`;
      await korvi.evaluate("main", `location.assign(arguments[0]); return null;`, `/korvi/projects/${gameId}`);
      await waitFor("the workspace page", async () =>
        korvi.evaluate<boolean>("main", `const b = document.querySelector(".project-action-primary"); return b !== null && !b.disabled;`),
      );
      await korvi.evaluate("main", "await window.__korviAutomation.registry.projectRecords.startProjectRecordsKeeping(); return null;");
      await korvi.evaluate("main", workstationReadyPoll);

      const fromDatabase: number[] = [];
      const fromLocal: number[] = [];
      const moves: number[] = [];
      for (let round = 0; round < rounds; round += 1) {
        const order = round % 2 === 0 ? ["database", "local"] : ["local", "database"];
        const line: string[] = [];
        for (const way of order) {
          await resetWorkstation(korvi, workflowId);
          if (way === "database") {
            const move = await moveGameOut(korvi, gameId, otherId, workflowId);
            if (move.moved < 3) throw new Error(`only ${move.moved} of the game's records moved out`);
            moves.push(move.ms);
            fromDatabase.push(await throughContinue(korvi, workflowLabel));
            line.push(`move out ${move.ms.toFixed(1)} ms, open from the database ${fromDatabase.at(-1)!.toFixed(1)} ms`);
          } else {
            fromLocal.push(await throughContinue(korvi, workflowLabel));
            line.push(`open from local storage ${fromLocal.at(-1)!.toFixed(1)} ms`);
          }
          const registers = await korvi.evaluate<number>(
            "main",
            "return window.__korviAutomation.registry.liveTagging.readRegisterFeed(arguments[0]).items.length;",
            gameId,
          );
          if (registers !== 200) throw new Error(`the game opened with ${registers} registers`);
        }
        console.log(`round ${round + 1}: ${line.join("; ")}`);
      }
      const difference = median(fromDatabase) - median(fromLocal);
      const summary =
        `median of ${rounds}: open from the database ${median(fromDatabase).toFixed(1)} ms, from local storage ${median(fromLocal).toFixed(1)} ms, ` +
        `difference ${difference.toFixed(1)} ms (target 50 ms or less); moving a full game out ${median(moves).toFixed(1)} ms`;
      console.log(summary);
      const out = process.env.KORVI_BENCH_OUT;
      if (out) fs.writeFileSync(out, `${summary}\n`);
    });
  } finally {
    await teardown();
  }
}

await main();
