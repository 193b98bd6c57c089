import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Database, QueryResult } from "../framework";
import { installFakeIpc } from "../framework/testing";
import { storageKeys } from "../i18n";
import { playbackClockKey } from "../live-tagging/playbackSync";
import {
  activeSessionKey,
  projectFeedKey,
  projectSessionKey,
  readActiveSession,
  writeProjectSession,
} from "../live-tagging/registerFeedStore";
import { playlistProjectKey, purgePlaylistOfProject } from "../presentations/playlistStore";
import { activePresentationKey, presentationsProjectKey, writeActivePresentationRef } from "../presentations/presentationsStore";
import { runtimeEditSessionKey, writeRuntimeEditSession } from "../shell/windows/runtimeEditSession";
import { getDatabase } from "./database";
import {
  createProject,
  deleteProject,
  dropStaleActiveRefs,
  listProjects,
  loadProject,
  projectStatements,
  projectStorageKeys,
  purgeProjectLocalData,
  setProjectWorkflow,
  type ProjectRow,
} from "./projects";

vi.mock("./database", () => ({ getDatabase: vi.fn() }));
vi.mock("../presentations/playlistStore", async (importOriginal) => {
  const original = await importOriginal<typeof import("../presentations/playlistStore")>();
  return { ...original, purgePlaylistOfProject: vi.fn(original.purgePlaylistOfProject) };
});

// The projects table in memory, answering the module's four statements.
function fakeProjectsDatabase(options: { loseInserts?: boolean } = {}) {
  const rows: ProjectRow[] = [];
  const executed: { query: string; values: unknown[] }[] = [];
  const database = {
    async select<T>(query: string, values: unknown[] = []): Promise<T> {
      if (query === projectStatements.selectAll) {
        return [...rows].sort((a, b) => String(b.updated_at).localeCompare(String(a.updated_at))) as T;
      }
      if (query === projectStatements.selectById) return rows.filter((row) => row.id === values[0]).slice(0, 1) as T;
      throw `unexpected select ${query}`;
    },
    async execute(query: string, values: unknown[] = []): Promise<QueryResult> {
      executed.push({ query, values });
      if (query === projectStatements.insert) {
        const [id, name, video_path, video_filename, video_duration_seconds, dashboard_template_id, created_at, updated_at] = values;
        if (!options.loseInserts) {
          rows.push({ id, name, video_path, video_filename, video_duration_seconds, dashboard_template_id, created_at, updated_at });
        }
        return { rowsAffected: 1, lastInsertId: rows.length };
      }
      if (query === projectStatements.updateWorkflow) {
        const row = rows.find((candidate) => candidate.id === values[2]);
        if (row) Object.assign(row, { dashboard_template_id: values[0], updated_at: values[1] });
        return { rowsAffected: row ? 1 : 0, lastInsertId: 0 };
      }
      throw `unexpected statement ${query}`;
    },
  } as unknown as Database;
  vi.mocked(getDatabase).mockResolvedValue(database);
  return { rows, executed };
}

const baseInput = { name: "Game", videoPath: "/v/GAME01.MP4", videoFilename: "GAME01.MP4" };

beforeEach(() => {
  window.localStorage.clear();
  vi.mocked(getDatabase).mockReset();
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.mocked(purgePlaylistOfProject).mockClear();
});

describe("createProject", () => {
  it.each([
    ["  Lakers at home  ", " /v/a.mp4 ", " a.mp4 ", "en", ["Lakers at home", "/v/a.mp4", "a.mp4"]],
    ["Game", "", "   ", "en", ["Game", "", "No video selected"]],
    ["Game", "", "", "ru", ["Game", "", "Видео не выбрано"]],
  ])("stores %j trimmed (file name %j, language %s)", async (name, videoPath, videoFilename, language, expected) => {
    window.localStorage.setItem(storageKeys.language, language);
    const table = fakeProjectsDatabase();
    const project = await createProject({ name, videoPath, videoFilename, dashboardTemplateId: "t1" });
    expect([project.name, project.videoPath, project.videoFilename]).toEqual(expected);
    expect(project).toMatchObject({ dashboardTemplateId: "t1", videoDurationSeconds: null });
    expect(project.createdAt).toBe(project.updatedAt);
    expect(table.executed[0].values.slice(1)).toEqual([...expected, null, "t1", project.createdAt, project.createdAt]);
  });

  it("refuses a blank name before any database access", async () => {
    await expect(createProject({ ...baseInput, name: "  \t " })).rejects.toThrow("Enter a project name.");
    expect(getDatabase).not.toHaveBeenCalled();
  });

  it("reports a row that cannot be read back", async () => {
    fakeProjectsDatabase({ loseInserts: true });
    await expect(createProject(baseInput)).rejects.toThrow("Project was created but could not be loaded.");
  });
});

describe("loading and re-assigning", () => {
  it("an absent id is refused and an unknown one is not found", async () => {
    fakeProjectsDatabase();
    await expect(loadProject(" ")).rejects.toThrow("Project id is missing.");
    await expect(setProjectWorkflow(undefined, "t")).rejects.toThrow("Project id is missing.");
    await expect(loadProject("nope")).rejects.toThrow("Project could not be found.");
    await expect(setProjectWorkflow("nope", "t")).resolves.toBeUndefined();
  });

  it("a new workflow moves the project to the top of the list", async () => {
    fakeProjectsDatabase();
    const older = await createProject({ ...baseInput, name: "Older" });
    await new Promise((resolve) => setTimeout(resolve, 2));
    await createProject({ ...baseInput, name: "Newer" });
    expect((await listProjects()).map((project) => project.name)).toEqual(["Newer", "Older"]);
    await new Promise((resolve) => setTimeout(resolve, 2));
    await setProjectWorkflow(older.id, "t9");
    const listed = await listProjects();
    expect(listed.map((project) => [project.name, project.dashboardTemplateId])).toEqual([
      ["Older", "t9"],
      ["Newer", null],
    ]);
  });
});

describe("dropStaleActiveRefs", () => {
  it.each([
    ["both name a gone project", "gone", "gone", [" kept "], false, false],
    ["both name a listed project", "kept", "kept", [" kept "], true, true],
    ["the presentation has no project", "gone", null, ["kept"], false, true],
  ])("%s", (_case, sessionProject, presentationProject, ids, sessionKept, presentationKept) => {
    writeProjectSession(sessionProject, "w1");
    writeActivePresentationRef("p1", presentationProject);
    dropStaleActiveRefs(ids);
    expect(readActiveSession() !== null).toBe(sessionKept);
    expect(window.localStorage.getItem(activePresentationKey) !== null).toBe(presentationKept);
  });

  it("runs after every list", async () => {
    fakeProjectsDatabase();
    writeProjectSession("deleted-elsewhere", "w1");
    await listProjects();
    expect(readActiveSession()).toBeNull();
  });
});

function seedProjectData(projectId: string) {
  writeProjectSession(projectId, "w1");
  writeActivePresentationRef("p1", projectId);
  writeRuntimeEditSession({
    projectId,
    workflowId: "w1",
    timestampSeconds: 12,
    wasPlaying: false,
    matrixWasOpen: false,
    createdAt: "2026-01-01T00:00:00.000Z",
  });
  for (const key of projectStorageKeys(projectId)) window.localStorage.setItem(key, "{}");
  window.localStorage.setItem(playbackClockKey, JSON.stringify({ currentTime: 3 }));
}

describe("deleteProject", () => {
  it("uses the feed's and stores' own key names", () => {
    expect(projectStorageKeys("p")).toEqual([
      projectFeedKey("p"),
      projectSessionKey("p"),
      playlistProjectKey("p"),
      presentationsProjectKey("p"),
    ]);
  });

  it("purges the active project's data and its playback clock", async () => {
    const ipc = installFakeIpc(() => null);
    try {
      seedProjectData("p1");
      await deleteProject("p1");
      expect(ipc.calls).toEqual([{ cmd: "delete_project_transaction", args: { projectId: "p1" } }]);
      for (const key of [...projectStorageKeys("p1"), activeSessionKey, activePresentationKey, runtimeEditSessionKey, playbackClockKey]) {
        expect(window.localStorage.getItem(key), key).toBeNull();
      }
    } finally {
      ipc.uninstall();
    }
  });

  it("deleting another project leaves the active session and the clock alone", async () => {
    const ipc = installFakeIpc(() => null);
    try {
      seedProjectData("active");
      await deleteProject("other");
      expect(readActiveSession()?.projectId).toBe("active");
      expect(window.localStorage.getItem(playbackClockKey)).not.toBeNull();
      expect(window.localStorage.getItem(runtimeEditSessionKey)).not.toBeNull();
    } finally {
      ipc.uninstall();
    }
  });

  it("a failed deletion purges nothing", async () => {
    const ipc = installFakeIpc(() => {
      throw "Could not delete project transaction: locked";
    });
    try {
      seedProjectData("p1");
      const before = { ...window.localStorage };
      await expect(deleteProject("p1")).rejects.toBe("Could not delete project transaction: locked");
      expect({ ...window.localStorage }).toEqual(before);
      await expect(deleteProject("")).rejects.toThrow("Project id is missing.");
      expect(ipc.calls).toHaveLength(1);
    } finally {
      ipc.uninstall();
    }
  });

  // Fault guarded: a throw in one purge step ended the whole purge, so the later steps' data
  // (presentations still listed, the per-project keys) stayed for ever.
  it("a step that throws is logged and the later steps still run", () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    vi.mocked(purgePlaylistOfProject).mockImplementationOnce(() => {
      throw new Error("storage unavailable");
    });
    seedProjectData("p1");
    purgeProjectLocalData(" p1 ");
    expect(logged).toHaveBeenCalledTimes(1);
    for (const key of [...projectStorageKeys("p1"), activePresentationKey, runtimeEditSessionKey]) {
      expect(window.localStorage.getItem(key), key).toBeNull();
    }
  });
});
