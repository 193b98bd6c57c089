import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { waitFor } from "./harness/processes";
import { call, insertProjects, openMain } from "./harness/workstation";

type Step = "out:stored" | "out:removed-one" | "back:written-one" | "back:written";
type Values = Record<string, string>;

interface Case {
  step: Step;
  // What the test does while the move waits at the step, before the kill: the copy a window
  // stores meanwhile is the one stored last.
  meanwhile?: "playlist written again" | "project made active";
}

// One project's four records as the stores write them, with Russian text.
function projectRecords(projectId: string, minute: number): Values {
  const updatedAt = new Date(Date.UTC(2026, 0, 1, 12, minute)).toISOString();
  const items = [{ id: `${projectId}-r1`, sequence: 1, categoryName: "Бросок", timestampSeconds: 12.5, projectId, updatedAt }];
  return {
    [`korvi.registerFeed.project.${projectId}`]: JSON.stringify({ items, activeItemId: null, descriptorOptions: [], categoryOptions: [], updatedAt }),
    [`korvi.registerFeed.projectSession.${projectId}`]: JSON.stringify({ projectId, workflowId: null, videoPath: "/v.mp4", videoFilename: "v.mp4", updatedAt }),
    [`korvi.playlist.project.${projectId}`]: JSON.stringify({ clips: [{ clipId: `${projectId}-c1`, registerId: `${projectId}-r1`, projectId }], updatedAt }),
    [`korvi.presentations.project.${projectId}`]: JSON.stringify({ presentations: [{ presentationId: `${projectId}-p`, projectId, name: "Разбор", updatedAt }], updatedAt }),
  };
}

function databaseRows(home: string, projectId: string): Values {
  const file = path.join(home, ".local", "share", "com.quenlow.korvi", "korvi.db");
  const out = execFileSync("sqlite3", ["-json", file, `SELECT key, value FROM project_page_records WHERE project_id = '${projectId}'`], { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
  const rows = (out.trim() === "" ? [] : JSON.parse(out)) as { key: string; value: string }[];
  return Object.fromEntries(rows.map((row) => [row.key, row.value]));
}

// What WebKit has written to disk of the project's local-storage records (values are UTF-16).
function localRecordsOnDisk(home: string, projectId: string): Values {
  const file = path.join(home, ".local", "share", "com.quenlow.korvi", "webview", "data", "localstorage", "korvi_localhost_0.localstorage");
  const query = `SELECT key, hex(value) AS value FROM ItemTable WHERE key LIKE '%.${projectId}'`;
  const out = execFileSync("sqlite3", ["-json", file, query], { encoding: "utf8", stdio: ["ignore", "pipe", "pipe"] });
  const rows = (out.trim() === "" ? [] : JSON.parse(out)) as { key: string; value: string }[];
  return Object.fromEntries(rows.map((row) => [row.key, Buffer.from(row.value, "hex").toString("utf16le")]));
}

function localRecords(korvi: Korvi, projectId: string): Promise<Values> {
  return korvi.evaluate<Values>(
    "main",
    `return Object.fromEntries(Object.keys(localStorage).filter((key) => key.endsWith("." + arguments[0])).map((key) => [key, localStorage.getItem(key)]));`,
    projectId,
  );
}

// Where the program keeps each record once the start has settled: every record exactly once.
async function settledRecords(korvi: Korvi, projectId: string): Promise<{ local: Values; stored: Values }> {
  await korvi.evaluate("main", "await window.__korviAutomation.registry.projectRecords.startProjectRecordsKeeping(); return null;");
  const local = await localRecords(korvi, projectId);
  const rows = await korvi.invoke<{ key: string; value: string }[]>("main", "read_project_page_records", { projectId });
  const stored = Object.fromEntries(rows.map((row) => [row.key, row.value]));
  const both = Object.keys(local).filter((key) => key in stored);
  expect(both, "records kept in both places").toEqual([]);
  return { local, stored };
}

// Puts the project where the move starts from, arms the stop, starts the move and waits at the
// step; answers the records as they were stored last.
async function moveToStep(korvi: Korvi, projectId: string, { step, meanwhile }: Case): Promise<Values> {
  const values = projectRecords(projectId, 1);
  const direction = step.startsWith("out:") ? "out" : "back";
  if (direction === "out") {
    await korvi.evaluate("main", "for (const [key, value] of Object.entries(arguments[0])) localStorage.setItem(key, value); return null;", values);
  } else {
    const records = Object.entries(values).map(([key, value]) => ({ key, value, storedAt: JSON.parse(value).updatedAt as string }));
    await korvi.invoke("main", "store_project_page_records", { projectId, records });
  }
  await korvi.evaluate(
    "main",
    `const records = window.__korviAutomation.registry.projectRecords;
     records.moveStopsForAutomation.stopAt(arguments[0]);
     void (arguments[1] === "out" ? records.moveProjectRecordsOut(arguments[2]) : records.moveProjectRecordsBack(arguments[2]));
     return null;`,
    step,
    direction,
    projectId,
  );
  await waitFor(`the move stopped at ${step}`, () =>
    korvi.evaluate<boolean>("main", "return window.__korviAutomation.registry.projectRecords.moveStopsForAutomation.stoppedAt() === arguments[0];", step),
  );
  if (meanwhile === "playlist written again") {
    const key = `korvi.playlist.project.${projectId}`;
    values[key] = projectRecords(projectId, 2)[key];
    await korvi.evaluate("main", "localStorage.setItem(arguments[0], arguments[1]); return null;", key, values[key]);
  } else if (meanwhile === "project made active") {
    // What opening the workstation does once the records are back: the session is written again.
    await call(korvi, "main", "liveTagging", "writeProjectSession", projectId, "w", { videoPath: "/v.mp4", videoFilename: "v.mp4" });
    const key = `korvi.registerFeed.projectSession.${projectId}`;
    values[key] = (await korvi.evaluate<string>("main", "return localStorage.getItem(arguments[0]);", key));
  }
  return values;
}

// `localAtKill`: how many of the four records local storage holds when the program is killed
// (all four rows are in the database then, in every case); `where`: where the next start keeps them.
const cases: (Case & { localAtKill: number; where: "local" | "stored" })[] = [
  { step: "out:stored", meanwhile: "playlist written again", localAtKill: 4, where: "stored" },
  { step: "out:removed-one", localAtKill: 3, where: "stored" },
  { step: "back:written-one", meanwhile: "project made active", localAtKill: 2, where: "local" },
  { step: "back:written", localAtKill: 4, where: "stored" },
];

describe("a move of a project's records killed at each step, in the real program", () => {
  // One home over every case: each start checks the case killed before it, then sets up and
  // kills the next one. A project not being worked on ends in korvi.db; the active one locally.
  it("leaves every record exactly once, as stored last, at the next start", async () => {
    const home = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-e2e-season-crash-"));
    const screenshots = process.env.KORVI_E2E_SCREENSHOTS ?? path.join(os.tmpdir(), "korvi-season-crash-shots");
    const expected = new Map<string, { values: Values; where: "local" | "stored" }>();
    try {
      for (let run = 0; run <= cases.length; run += 1) {
        const korvi = await Korvi.start({ home });
        try {
          await openMain(korvi);
          if (run > 0) {
            const projectId = `crash-${run - 1}`;
            const { values, where } = expected.get(projectId)!;
            const { local, stored } = await settledRecords(korvi, projectId);
            expect({ step: cases[run - 1].step, records: where === "local" ? local : stored }).toEqual({ step: cases[run - 1].step, records: values });
            expect(where === "local" ? stored : local).toEqual({});
          }
          if (run === cases.length) {
            // The earlier cases stay as they were settled.
            for (const [projectId, { values, where }] of expected) {
              const { local, stored } = await settledRecords(korvi, projectId);
              expect(where === "local" ? local : stored).toEqual(values);
            }
            await korvi.screenshot("main", path.join(screenshots, "season-crash-last-start.png"));
            break;
          }
          const projectId = `crash-${run}`;
          // A real project: the home page drops the session of a project that is not there.
          await insertProjects(korvi, "main", projectId);
          await korvi.evaluate("main", "await window.__korviAutomation.registry.projectRecords.startProjectRecordsKeeping(); return null;");
          const values = await moveToStep(korvi, projectId, cases[run]);
          expected.set(projectId, { values, where: cases[run].where });
          const atKill = await localRecords(korvi, projectId);
          expect(Object.keys(atKill)).toHaveLength(cases[run].localAtKill);
          korvi.program.child.kill("SIGKILL");
          await korvi.program.exited;
          // The kill came at the step: WebKit's copy on disk is what the page held, and the
          // database's rows were written and not yet deleted.
          await waitFor(`local storage on disk as the page held it at ${cases[run].step}`, () => {
            const onDisk = localRecordsOnDisk(home, projectId);
            const sorted = (values: Values) => JSON.stringify(Object.entries(values).sort(([a], [b]) => a.localeCompare(b)));
            if (sorted(onDisk) === sorted(atKill)) return true;
            throw new Error(`on disk: ${Object.keys(onDisk).join(", ")}; in the page: ${Object.keys(atKill).join(", ")}`);
          }, 30_000);
          expect(Object.keys(databaseRows(home, projectId)).sort()).toEqual(Object.keys(values).sort());
        } catch (error) {
          throw new Error(`${error instanceof Error ? error.stack ?? error.message : String(error)}\n--- korvi output ---\n${korvi.program.output()}`);
        } finally {
          await korvi.stop();
        }
      }
    } finally {
      if (!process.env.KORVI_E2E_KEEP_HOME) fs.rmSync(home, { recursive: true, force: true });
    }
  }, 300_000);
});
