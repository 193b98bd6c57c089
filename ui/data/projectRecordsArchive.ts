// The working records of the projects that are not open (tags, session, playlist, presentations)
// are kept in korvi.db instead of local storage: every window shares one small local-storage
// quota, and a season of games does not fit in it. The project being worked on keeps its records
// in local storage under the stores' own keys, so no store or window knows about this module.
//
// Moving out: the database is written in one transaction, its answer compared byte for byte,
// and only then are the keys removed. Moving back: local storage is written first, then the rows
// are deleted. A crash at any point leaves each record in at least one place; the start-up pass
// keeps the copy stored last when a record is found in both.
import { invoke } from "../framework";
import { translate } from "../i18n";
import { activeProjectId, projectFeedKeyPrefix, projectSessionKeyPrefix } from "../live-tagging/registerFeedStore";
import { playlistProjectKeyPrefix } from "../presentations/playlistStore";
import {
  normalizePresentationsSnapshot,
  presentationsProjectKeyPrefix,
  readActivePresentationRef,
  type Presentation,
} from "../presentations/presentationsStore";
import { postOnChannel, subscribeChannel } from "../shell/windows/crossWindowChannel";
import { epochIso, isPlainObject, readJson, readText, removeKey, writeText } from "../shell/windows/localRecords";
import { getDatabase } from "./database";

// The four per-project records, each "<prefix><project id>": the same keys the projects module
// purges on deletion.
const projectRecordPrefixes = [projectFeedKeyPrefix, projectSessionKeyPrefix, playlistProjectKeyPrefix, presentationsProjectKeyPrefix];

// The project last brought back, by any window: it is about to become the active one, and a
// move-out running in another window meanwhile must not take its records away again.
export const openingProjectKey = "korvi.projectRecords.opening";
export const projectRecordsChannelName = "korvi-project-records";

export interface PageRecordCopy {
  key: string;
  value: string;
  storedAt: string;
}

export interface StoredPageRecord extends PageRecordCopy {
  projectId: string;
}

export type ListedPageRecord = Omit<StoredPageRecord, "value">;

// ---- The native commands, one call each

export function storeProjectPageRecords(projectId: string, records: PageRecordCopy[]): Promise<StoredPageRecord[]> {
  return invoke<StoredPageRecord[]>("store_project_page_records", { projectId, records });
}

// Without a project id: the records of every project; with a prefix: only the keys that start
// with it.
export function readProjectPageRecords(projectId: string | null, keyPrefix: string | null = null): Promise<StoredPageRecord[]> {
  return invoke<StoredPageRecord[]>("read_project_page_records", { projectId, keyPrefix });
}

export function listProjectPageRecords(): Promise<ListedPageRecord[]> {
  return invoke<ListedPageRecord[]>("list_project_page_records");
}

export async function deleteProjectPageRecords(projectId: string, keys: string[]): Promise<void> {
  await invoke<null>("delete_project_page_records", { projectId, keys });
}

// ---- Keys and times

// The project a per-project key belongs to, or null for any other key.
export function projectIdOfKey(key: string): string | null {
  for (const prefix of projectRecordPrefixes) {
    if (key.startsWith(prefix)) {
      const id = key.slice(prefix.length);
      return id === "" ? null : id;
    }
  }
  return null;
}

export function projectRecordKeys(projectId: string): string[] {
  return projectRecordPrefixes.map((prefix) => prefix + projectId);
}

// The time a copy was stored: the record's own `updatedAt`, which every store sets on each
// write. A copy without one counts as stored at the epoch, so any dated copy is later.
export function storedAtOf(value: string): string {
  try {
    const parsed = JSON.parse(value) as unknown;
    if (isPlainObject(parsed) && typeof parsed.updatedAt === "string" && !Number.isNaN(Date.parse(parsed.updatedAt))) {
      return parsed.updatedAt;
    }
  } catch {
    // Not JSON: no time of its own.
  }
  return epochIso;
}

function timeOf(storedAt: string): number {
  const time = Date.parse(storedAt);
  return Number.isNaN(time) ? 0 : time;
}

function localProjectIds(): string[] {
  const ids = new Set<string>();
  try {
    const storage = window.localStorage;
    for (let index = 0; index < storage.length; index += 1) {
      const key = storage.key(index);
      const id = key === null ? null : projectIdOfKey(key);
      if (id !== null) ids.add(id);
    }
  } catch {
    // Storage that cannot be listed holds nothing to move.
  }
  return [...ids];
}

// The projects whose windows may be open: the one being worked on and the one whose
// presentation is active. Their records never move.
export function protectedProjectIds(): Set<string> {
  const ids = new Set<string>();
  const active = activeProjectId();
  if (active) ids.add(active);
  const presentation = readActivePresentationRef()?.projectId;
  if (presentation) ids.add(presentation);
  const opening = readJson(openingProjectKey);
  if (isPlainObject(opening) && typeof opening.projectId === "string" && opening.projectId !== "") ids.add(opening.projectId);
  return ids;
}

// The project brought back for opening is the active one now: it is kept as such, and the marker
// must not keep it once another project is worked on (one created, say, which brings nothing back).
function releaseOpenedProject(): void {
  const opening = readJson(openingProjectKey);
  if (isPlainObject(opening) && opening.projectId === activeProjectId()) removeKey(openingProjectKey);
}

// ---- Stops for the crash tests

// The steps of a move after which the local storage and the database differ. End-to-end tests
// kill the program at each one and check what the next start makes of it: only the automation
// registry can arm a stop, so in normal use each step is one comparison with null.
export type MoveStep = "out:stored" | "out:removed-one" | "back:written-one" | "back:written";

let stopAtStep: MoveStep | null = null;
let stoppedAtStep: MoveStep | null = null;

async function stopHere(step: MoveStep): Promise<void> {
  stoppedAtStep = step;
  // The move never goes on: the test kills the program while it waits here.
  await new Promise<never>(() => undefined);
}

export const moveStopsForAutomation = {
  stopAt(step: MoveStep | null): void {
    stopAtStep = step;
    stoppedAtStep = null;
  },
  stoppedAt(): MoveStep | null {
    return stoppedAtStep;
  },
};

// ---- One move at a time

let queue: Promise<unknown> = Promise.resolve();

function serialized<T>(step: () => Promise<T>): Promise<T> {
  const run = queue.then(step, step);
  queue = run.catch(() => undefined);
  return run;
}

export class ProjectRecordsNotStoredError extends Error {}

export interface MoveOutOutcome {
  // Keys now kept only in the database.
  moved: string[];
  // Keys left in local storage: written again while they were being moved, or not kept exactly.
  kept: string[];
}

async function moveOut(projectId: string): Promise<MoveOutOutcome> {
  const records: PageRecordCopy[] = [];
  for (const key of projectRecordKeys(projectId)) {
    const value = readText(key);
    if (value !== null) records.push({ key, value, storedAt: storedAtOf(value) });
  }
  if (records.length === 0) return { moved: [], kept: [] };
  const stored = await storeProjectPageRecords(projectId, records);
  if (stopAtStep === "out:stored") await stopHere("out:stored");
  const answered = new Map(stored.map((row) => [row.key, row]));
  const outcome: MoveOutOutcome = { moved: [], kept: [] };
  for (const record of records) {
    const row = answered.get(record.key);
    // Only a copy the file holds exactly may replace the local one; and a key written again
    // since it was read is newer than the copy stored.
    if (row && row.value === record.value && row.storedAt === record.storedAt && readText(record.key) === record.value) {
      removeKey(record.key);
      outcome.moved.push(record.key);
      if (stopAtStep === "out:removed-one") await stopHere("out:removed-one");
    } else {
      outcome.kept.push(record.key);
    }
  }
  return outcome;
}

interface WrittenBack {
  // Keys now local (written back, or local already and as new): their rows may go.
  settled: string[];
  refused: boolean;
}

async function writeBack(projectId: string): Promise<WrittenBack> {
  const rows = await readProjectPageRecords(projectId);
  const settled: string[] = [];
  let refused = false;
  for (const row of rows) {
    if (row.projectId !== projectId) continue;
    const local = readText(row.key);
    if (local !== null && timeOf(storedAtOf(local)) >= timeOf(row.storedAt)) {
      // The local copy is as new or newer: the row is the stale one.
      settled.push(row.key);
    } else if (writeText(row.key, row.value) && readText(row.key) === row.value) {
      settled.push(row.key);
      if (stopAtStep === "back:written-one") await stopHere("back:written-one");
    } else {
      refused = true;
    }
  }
  if (stopAtStep === "back:written") await stopHere("back:written");
  return { settled, refused };
}

function refusal(): ProjectRecordsNotStoredError {
  return new ProjectRecordsNotStoredError(translate("runtime.feedNotSaved"));
}

// Deletes the rows of records that local storage holds. A key gone from local storage since it
// was written back has been moved out again meanwhile: its row is now the only copy and stays.
async function deleteRowsKeptLocally(projectId: string, keys: string[]): Promise<void> {
  const kept = keys.filter((key) => readText(key) !== null);
  if (kept.length > 0) await deleteProjectPageRecords(projectId, kept);
}

async function moveBack(projectId: string): Promise<string[]> {
  const { settled, refused } = await writeBack(projectId);
  // Rows go only once their records are safely local; a refused write keeps its row.
  await deleteRowsKeptLocally(projectId, settled);
  if (refused) throw refusal();
  return settled;
}

// Moves one project's records into the database; a project whose windows may be open is left.
export function moveProjectRecordsOut(projectId: string): Promise<MoveOutOutcome> {
  return serialized(async () => {
    if (!projectId || protectedProjectIds().has(projectId)) return { moved: [], kept: [] };
    return moveOut(projectId);
  });
}

// Brings one project's records back into local storage before it is opened. Rejects, keeping
// every row, when local storage refuses a record.
export function moveProjectRecordsBack(projectId: string): Promise<string[]> {
  return serialized(async () => {
    if (!projectId) return [];
    writeText(openingProjectKey, JSON.stringify({ projectId }));
    const { settled, refused } = await writeBack(projectId);
    // The records are local: the opening goes on while their rows are deleted, as the next move
    // of this page. A row that outlives a crash or a failed delete is the older copy, and the
    // next start removes it.
    if (settled.length > 0) {
      void serialized(() => deleteRowsKeptLocally(projectId, settled)).catch((error: unknown) =>
        console.error("Could not delete the stored copies of records brought back:", error),
      );
    }
    if (refused) throw refusal();
    return settled;
  });
}

// Resolves once every move asked for so far in this page has finished.
export function projectRecordsMovesDone(): Promise<void> {
  return serialized(async () => undefined);
}

// Moves out every project found in local storage that is not protected. One project's failure
// does not stop the others; its records stay where they are.
export function moveInactiveProjectsOut(): Promise<void> {
  return serialized(async () => {
    releaseOpenedProject();
    const keep = protectedProjectIds();
    for (const projectId of localProjectIds()) {
      if (keep.has(projectId)) continue;
      try {
        await moveOut(projectId);
      } catch (error) {
        console.error("Could not move the records of a project that is not open:", error);
      }
    }
  });
}

// At start: a record found in both places keeps the copy stored last; then everything that is
// not protected moves out.
export async function settleProjectRecordsAtStart(): Promise<void> {
  await serialized(async () => {
    // No move runs before the start: the last opening protects nothing any more.
    removeKey(openingProjectKey);
    const listed = await listProjectPageRecords();
    const keep = protectedProjectIds();
    const staleRows = new Map<string, string[]>();
    const comeBack = new Set<string>();
    for (const row of listed) {
      const local = readText(row.key);
      if (local === null) {
        if (keep.has(row.projectId)) comeBack.add(row.projectId);
        continue;
      }
      if (timeOf(storedAtOf(local)) >= timeOf(row.storedAt)) {
        staleRows.set(row.projectId, [...(staleRows.get(row.projectId) ?? []), row.key]);
      } else if (keep.has(row.projectId)) {
        comeBack.add(row.projectId);
      } else {
        // The database copy is the later one and the project is not open: the local copy goes.
        removeKey(row.key);
      }
    }
    for (const [projectId, keys] of staleRows) await deleteProjectPageRecords(projectId, keys);
    // A project being worked on must have its records local (a crash may have stopped its move).
    for (const projectId of comeBack) await moveBack(projectId);
  });
  await moveInactiveProjectsOut();
}

// The records kept in the database under one key prefix (every project), e.g. every project's
// presentations for the presentations page.
export async function readStoredRecordsWithPrefix(prefix: string): Promise<StoredPageRecord[]> {
  const rows = await readProjectPageRecords(null, prefix);
  return rows.filter((row) => row.key.startsWith(prefix));
}

// The presentations of every project whose records are in the database, read as the
// presentations store reads its own keys.
export async function readStoredPresentations(): Promise<Presentation[]> {
  const rows = await readStoredRecordsWithPrefix(presentationsProjectKeyPrefix);
  const presentations: Presentation[] = [];
  for (const row of rows) {
    // A key that came back to local storage meanwhile is read there.
    if (readText(row.key) !== null) continue;
    let parsed: unknown = null;
    try {
      parsed = JSON.parse(row.value) as unknown;
    } catch {
      parsed = null;
    }
    presentations.push(...normalizePresentationsSnapshot(parsed).presentations);
  }
  return presentations;
}

// ---- The main window keeps the records: at its start and whenever another window asks

let started: Promise<void> | null = null;

// Once per page, after the database has been checked and migrated. A failure is logged: the
// records then simply stay where they are until the next start.
export function startProjectRecordsKeeping(): Promise<void> {
  started ??= (async () => {
    subscribeChannel(projectRecordsChannelName, (message) => {
      if (isPlainObject(message) && message.type === "move-out-inactive") {
        void moveInactiveProjectsOut().catch((error: unknown) => console.error(error));
      }
    });
    try {
      await getDatabase();
      await settleProjectRecordsAtStart();
    } catch (error) {
      console.error("Could not settle the records of the projects that are not open:", error);
    }
  })();
  return started;
}

// Another project became the one worked on in this window: the main window moves the rest out.
export function requestInactiveProjectsMoveOut(): void {
  postOnChannel(projectRecordsChannelName, { type: "move-out-inactive" });
}
