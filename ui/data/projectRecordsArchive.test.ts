import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeIpc, type RecordedCall } from "../framework/testing";
import { activeSessionKey, projectFeedKey, projectSessionKey } from "../live-tagging/registerFeedStore";
import { playlistProjectKey } from "../presentations/playlistStore";
import { activePresentationKey, presentationsProjectKey } from "../presentations/presentationsStore";
import {
  moveInactiveProjectsOut,
  moveProjectRecordsBack,
  moveProjectRecordsOut,
  ProjectRecordsNotStoredError,
  projectIdOfKey,
  projectRecordsMovesDone,
  settleProjectRecordsAtStart,
  storedAtOf,
  type StoredPageRecord,
} from "./projectRecordsArchive";

type Row = StoredPageRecord;

// The page-records table in memory, answering the four commands as the native side does. A
// crash hook may fail a call before or after its change is made.
function fakeRecordsDatabase() {
  const rows = new Map<string, Row>();
  const id = (projectId: string, key: string) => `${projectId}\u0000${key}`;
  const hooks: { failBefore?: string; failAfter?: string; during?: (call: RecordedCall) => void } = {};
  const sorted = () => [...rows.values()].sort((a, b) => id(a.projectId, a.key).localeCompare(id(b.projectId, b.key)));
  const respond = (call: RecordedCall): unknown => {
    if (hooks.failBefore === call.cmd) throw "killed before";
    const args = call.args as { projectId?: string | null; keyPrefix?: string | null; records?: Row[]; keys?: string[] };
    let answer: unknown = null;
    if (call.cmd === "store_project_page_records") {
      hooks.during?.(call);
      for (const record of args.records ?? []) {
        rows.set(id(args.projectId!, record.key), { ...record, projectId: args.projectId! });
      }
      const asked = new Set((args.records ?? []).map((record) => record.key));
      answer = sorted().filter((row) => row.projectId === args.projectId && asked.has(row.key));
    } else if (call.cmd === "read_project_page_records") {
      answer = sorted().filter(
        (row) => (!args.projectId || row.projectId === args.projectId) && row.key.startsWith(args.keyPrefix ?? ""),
      );
    } else if (call.cmd === "list_project_page_records") {
      answer = sorted().map(({ projectId, key, storedAt }) => ({ projectId, key, storedAt }));
    } else if (call.cmd === "delete_project_page_records") {
      for (const key of args.keys ?? []) rows.delete(id(args.projectId!, key));
    } else {
      throw `unexpected command ${call.cmd}`;
    }
    if (hooks.failAfter === call.cmd) throw "killed after";
    return answer;
  };
  const ipc = installFakeIpc(respond);
  const put = (projectId: string, key: string, value: string) =>
    rows.set(id(projectId, key), { projectId, key, value, storedAt: storedAtOf(value) });
  return { rows, hooks, ipc, put, valueOf: (projectId: string, key: string) => rows.get(id(projectId, key))?.value };
}

const record = (updatedAt: string, extra: Record<string, unknown> = {}) => JSON.stringify({ ...extra, updatedAt });

function activate(projectId: string): void {
  localStorage.setItem(activeSessionKey, JSON.stringify({ projectId, workflowId: "w", updatedAt: "2026-01-01T00:00:00.000Z" }));
}

let fake: ReturnType<typeof fakeRecordsDatabase>;

beforeEach(() => {
  localStorage.clear();
  fake = fakeRecordsDatabase();
});

afterEach(() => {
  fake.ipc.uninstall();
  vi.restoreAllMocks();
});

describe("project record keys", () => {
  it.each([
    [projectFeedKey("p1"), "p1"],
    [projectSessionKey("p.2"), "p.2"],
    [playlistProjectKey("p3"), "p3"],
    [presentationsProjectKey("p4"), "p4"],
    ["korvi.registerFeed.snapshot", null],
    ["korvi.playlist.project.", null],
    [activeSessionKey, null],
  ])("%s belongs to %s", (key, projectId) => {
    expect(projectIdOfKey(key)).toBe(projectId);
  });
});

describe("moving one project out and back", () => {
  const card = `data:image/png;base64,${"A".repeat(1024 * 1024)}`;
  it.each<[string, Record<string, string>]>([
    ["one record", { [projectFeedKey("p1")]: record("2026-02-01T10:00:00.000Z", { items: [{ id: "r1" }] }) }],
    [
      "all four kinds, Cyrillic text and a 1 MB title card",
      {
        [projectFeedKey("p1")]: record("2026-02-01T10:00:00.000Z", { items: [{ categoryName: "Бросок трёхочковый" }] }),
        [projectSessionKey("p1")]: record("2026-02-01T10:00:01.000Z", { projectId: "p1" }),
        [playlistProjectKey("p1")]: record("2026-02-01T10:00:02.000Z", { clips: [] }),
        [presentationsProjectKey("p1")]: record("2026-02-01T10:00:03.000Z", { presentations: [{ card }] }),
      },
    ],
    ["a project with no records", {}],
  ])("%s comes back byte for byte", async (_name, records) => {
    for (const [key, value] of Object.entries(records)) localStorage.setItem(key, value);
    localStorage.setItem(projectFeedKey("other"), "kept");
    const out = await moveProjectRecordsOut("p1");
    expect(out.moved.sort()).toEqual(Object.keys(records).sort());
    for (const [key, value] of Object.entries(records)) {
      expect(localStorage.getItem(key)).toBeNull();
      expect(fake.valueOf("p1", key)).toBe(value);
    }
    if (Object.keys(records).length === 0) {
      expect(fake.ipc.calls).toEqual([]);
    }

    await moveProjectRecordsBack("p1");
    for (const [key, value] of Object.entries(records)) expect(localStorage.getItem(key)).toBe(value);
    // The rows go after the opening has its records.
    await projectRecordsMovesDone();
    expect(fake.rows.size).toBe(0);
    expect(localStorage.getItem(projectFeedKey("other"))).toBe("kept");
  });

  it("keeps a key whose stored copy is not exact, or that was written again during the move", async () => {
    localStorage.setItem(projectFeedKey("p1"), record("2026-02-01T10:00:00.000Z"));
    localStorage.setItem(playlistProjectKey("p1"), record("2026-02-01T10:00:00.000Z"));
    fake.hooks.during = () => localStorage.setItem(playlistProjectKey("p1"), record("2026-02-01T10:05:00.000Z"));
    const storeCall = fake.ipc.calls.length;
    // The file answers a mangled copy of the feed.
    const original = fake.rows.set.bind(fake.rows);
    vi.spyOn(fake.rows, "set").mockImplementation((key, row) =>
      original(key, row.key === projectFeedKey("p1") ? { ...row, value: row.value.replace("2026", "2025") } : row),
    );
    const out = await moveProjectRecordsOut("p1");
    expect(fake.ipc.calls[storeCall]?.cmd).toBe("store_project_page_records");
    expect(out).toEqual({ moved: [], kept: [projectFeedKey("p1"), playlistProjectKey("p1")] });
    expect(localStorage.getItem(projectFeedKey("p1"))).toBe(record("2026-02-01T10:00:00.000Z"));
    expect(localStorage.getItem(playlistProjectKey("p1"))).toBe(record("2026-02-01T10:05:00.000Z"));
  });

  it("a failed store removes nothing", async () => {
    localStorage.setItem(projectFeedKey("p1"), "x");
    fake.hooks.failBefore = "store_project_page_records";
    await expect(moveProjectRecordsOut("p1")).rejects.toBeTruthy();
    expect(localStorage.getItem(projectFeedKey("p1"))).toBe("x");
  });

  it("a record local storage refuses on the way back keeps its row and tells the coach", async () => {
    fake.put("p1", projectFeedKey("p1"), record("2026-02-01T10:00:00.000Z", { items: [1] }));
    fake.put("p1", playlistProjectKey("p1"), record("2026-02-01T10:00:00.000Z", { clips: [] }));
    const setItem = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(function (this: Storage, key: string, value: string) {
      if (key === projectFeedKey("p1")) throw new DOMException("full", "QuotaExceededError");
      setItem.call(this, key, value);
    });
    await expect(moveProjectRecordsBack("p1")).rejects.toBeInstanceOf(ProjectRecordsNotStoredError);
    await projectRecordsMovesDone();
    expect(fake.valueOf("p1", projectFeedKey("p1"))).toBeDefined();
    // The record that did fit is local and its row is gone: each record is in exactly one place.
    expect(fake.valueOf("p1", playlistProjectKey("p1"))).toBeUndefined();
    expect(localStorage.getItem(playlistProjectKey("p1"))).not.toBeNull();
  });
});

describe("which projects move", () => {
  it("moves every project but the active one and the one whose presentation is open", async () => {
    for (const id of ["a", "b", "c", "d"]) localStorage.setItem(projectFeedKey(id), record("2026-02-01T10:00:00.000Z"));
    activate("a");
    localStorage.setItem(activePresentationKey, JSON.stringify({ presentationId: "x", projectId: "b" }));
    await moveInactiveProjectsOut();
    expect(localStorage.getItem(projectFeedKey("a"))).not.toBeNull();
    expect(localStorage.getItem(projectFeedKey("b"))).not.toBeNull();
    expect(localStorage.getItem(projectFeedKey("c"))).toBeNull();
    expect(localStorage.getItem(projectFeedKey("d"))).toBeNull();
    expect([...fake.rows.values()].map((row) => row.projectId).sort()).toEqual(["c", "d"]);
    // Asked for one by one, the active project stays too.
    expect(await moveProjectRecordsOut("a")).toEqual({ moved: [], kept: [] });
  });

  it("a project brought back for opening is not taken away before it becomes the active one", async () => {
    activate("other");
    fake.put("p1", projectFeedKey("p1"), record("2026-02-01T10:00:00.000Z"));
    await moveProjectRecordsBack("p1");
    await moveInactiveProjectsOut();
    expect(localStorage.getItem(projectFeedKey("p1"))).not.toBeNull();
    expect(fake.rows.size).toBe(0);
  });

  // Fault guarded: the project last opened stayed protected after a new project became the one
  // worked on, so its records stayed in local storage until the next start.
  it("a project opened earlier moves out once a project created later is the one worked on", async () => {
    activate("other");
    fake.put("p1", projectFeedKey("p1"), record("2026-02-01T10:00:00.000Z"));
    await moveProjectRecordsBack("p1");
    activate("p1");
    await moveInactiveProjectsOut();
    expect(localStorage.getItem(projectFeedKey("p1"))).not.toBeNull();
    activate("created");
    await moveInactiveProjectsOut();
    expect(localStorage.getItem(projectFeedKey("p1"))).toBeNull();
    expect(fake.valueOf("p1", projectFeedKey("p1"))).toBe(record("2026-02-01T10:00:00.000Z"));
  });

  // Fault guarded: the rows of records brought back are deleted after the opening goes on; a
  // second opening queued meanwhile could move the first project out again, and the late delete
  // then took away its only copy.
  it("a project moved out again before its rows went keeps them", async () => {
    activate("other");
    const value = record("2026-02-01T10:00:00.000Z", { items: ["kept"] });
    fake.put("p1", projectFeedKey("p1"), value);
    const first = moveProjectRecordsBack("p1");
    const second = moveProjectRecordsBack("q");
    const out = moveInactiveProjectsOut();
    await Promise.all([first, second, out]);
    await projectRecordsMovesDone();
    expect(localStorage.getItem(projectFeedKey("p1"))).toBeNull();
    expect(fake.valueOf("p1", projectFeedKey("p1"))).toBe(value);
  });

  it("one project's failure leaves the others moving", async () => {
    localStorage.setItem(projectFeedKey("c"), "1");
    localStorage.setItem(projectFeedKey("d"), "2");
    let calls = 0;
    fake.hooks.during = () => {
      calls += 1;
      if (calls === 1) throw "busy";
    };
    vi.spyOn(console, "error").mockImplementation(() => {});
    await moveInactiveProjectsOut();
    expect([localStorage.getItem(projectFeedKey("c")), localStorage.getItem(projectFeedKey("d"))].filter((v) => v !== null)).toHaveLength(1);
    expect(fake.rows.size).toBe(1);
  });
});

// A move stopped at each step (the program killed there) leaves every record in at least one
// place; the next start keeps each record exactly once, as stored last.
describe("a move stopped at each step, then the next start", () => {
  const older = record("2026-02-01T10:00:00.000Z", { items: ["old"] });
  const newer = record("2026-02-01T11:00:00.000Z", { items: ["new"] });

  it.each([
    ["moving out, before the database wrote", "out", "failBefore", "store_project_page_records"],
    ["moving out, after the database wrote and before the keys went", "out", "failAfter", "store_project_page_records"],
    ["moving back, before the records were read", "back", "failBefore", "read_project_page_records"],
    ["moving back, after local storage was written and before the rows went", "back", "failBefore", "delete_project_page_records"],
    ["moving back, after the rows went", "back", "failAfter", "delete_project_page_records"],
  ] as const)("%s", async (_name, direction, when, cmd) => {
    const key = projectFeedKey("p1");
    if (direction === "out") localStorage.setItem(key, older);
    else fake.put("p1", key, older);
    fake.hooks[when] = cmd;
    const move = direction === "out" ? moveProjectRecordsOut("p1") : moveProjectRecordsBack("p1");
    await move.catch(() => undefined);
    const places = (localStorage.getItem(key) !== null ? 1 : 0) + (fake.valueOf("p1", key) !== undefined ? 1 : 0);
    expect(places).toBeGreaterThanOrEqual(1);

    // Next start, with another project active: p1 ends up in the database only.
    delete fake.hooks[when];
    activate("other");
    await settleProjectRecordsAtStart();
    expect(localStorage.getItem(key)).toBeNull();
    expect(fake.valueOf("p1", key)).toBe(older);
  });

  it.each([
    ["the local copy is later", newer, older, newer],
    ["the database copy is later", older, newer, newer],
    ["both are the same", older, older, older],
  ])("a record in both places keeps the later copy: %s", async (_name, local, stored, kept) => {
    const key = projectFeedKey("p1");
    localStorage.setItem(key, local);
    fake.put("p1", key, stored);
    activate("other");
    await settleProjectRecordsAtStart();
    expect(localStorage.getItem(key)).toBeNull();
    expect(fake.valueOf("p1", key)).toBe(kept);
  });

  it("the active project gets its later copy back in local storage", async () => {
    const key = playlistProjectKey("p1");
    localStorage.setItem(key, older);
    fake.put("p1", key, newer);
    fake.put("p1", projectFeedKey("p1"), older);
    activate("p1");
    await settleProjectRecordsAtStart();
    expect(localStorage.getItem(key)).toBe(newer);
    expect(localStorage.getItem(projectFeedKey("p1"))).toBe(older);
    expect(fake.rows.size).toBe(0);
  });
});
