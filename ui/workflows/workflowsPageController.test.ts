import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { RuntimeEditSession } from "../shell/windows";
import {
  publishWorkflowSnapshot,
  sendBuilderCommand,
  subscribeBuilderSync,
  waitForSavedSnapshot,
  type BuilderCommand,
  type WorkflowSnapshot,
} from "./builderSync";
import type { DashboardTemplate, DashboardTemplateBundle } from "./dashboardRecords";
import { fixtureButton, fixtureTemplate } from "./testing/builderFixtures";
import { createWorkflowsPageController, type WorkflowsPageDeps } from "./workflowsPageController";

function snapshot(fields: Partial<WorkflowSnapshot> = {}): WorkflowSnapshot {
  return {
    workflowId: "w1",
    template: fixtureTemplate({ id: "w1", name: "Zone" }),
    sections: [],
    buttons: [fixtureButton({ id: "b1", templateId: "w1" })],
    selectedItem: null,
    selectedButtonId: null,
    saveStatus: "idle",
    lastSavedAt: null,
    error: null,
    lastUpdatedAt: "2026-01-01T00:00:00.000Z",
    ...fields,
  };
}

const bundleOf = (template: DashboardTemplate): DashboardTemplateBundle => ({ template, sections: [], buttons: [] });

// The page against the real channel, with a workflow window played by the test: every command
// the page sends is recorded, and answers go back as snapshots on the channel.
function setUp(overrides: Partial<WorkflowsPageDeps> = {}) {
  const commands: BuilderCommand[] = [];
  const calls: string[] = [];
  let templates: DashboardTemplate[] = [fixtureTemplate({ id: "w1", name: "Zone" })];
  let editSession: RuntimeEditSession | null = null;
  const deps: WorkflowsPageDeps = {
    listDashboardTemplates: async () => templates,
    createBlankWorkflow: async () => {
      const template = fixtureTemplate({ id: "new", name: "Workflow 2" });
      templates = [template, ...templates];
      return bundleOf(template);
    },
    cloneDashboardTemplate: async (id) => bundleOf(fixtureTemplate({ id: `${id}-copy` })),
    deleteDashboardTemplate: async (id) => {
      calls.push(`delete ${id}`);
      templates = templates.filter((template) => template.id !== id);
    },
    openWorkflowWindow: async (id, { creationMode }) => void calls.push(`open ${id}${creationMode ? " creation" : ""}`),
    closeWorkflowWindow: async (id) => void calls.push(`close ${id}`),
    showMainWindow: async () => void calls.push("show main"),
    readRuntimeEditSession: () => editSession,
    loadProject: async (id) => ({ id, videoPath: "/v/game.mp4", videoFilename: "" }),
    moveProjectRecordsBack: async (id) => void calls.push(`records back ${id}`),
    writeProjectSession: (projectId, workflowId, fields) => calls.push(`session ${projectId} ${workflowId} ${JSON.stringify(fields)}`),
    sendBuilderCommand: (command) => {
      commands.push(command);
      sendBuilderCommand(command);
    },
    subscribeBuilderSync,
    waitForSavedSnapshot,
    pauseForSync: async () => undefined,
    newRequestId: () => `r${commands.length}`,
    ...overrides,
  };
  const controller = createWorkflowsPageController(deps);
  const unsubscribe = controller.subscribe();
  return {
    controller,
    commands,
    calls,
    unsubscribe,
    state: () => controller.store.getState(),
    setEditSession: (session: RuntimeEditSession | null) => (editSession = session),
  };
}

// Messages between channel objects arrive as tasks.
const delivered = () => new Promise((resolve) => setTimeout(resolve, 20));

let page: ReturnType<typeof setUp>;
afterEach(() => page?.unsubscribe());

describe("baseline", () => {
  // Regression: the window's first snapshot, published before its template loaded, became the
  // baseline, so Cancel restored nothing.
  it("is the first snapshot with a template, and Cancel restores it", async () => {
    page = setUp();
    await page.controller.open("w1");
    publishWorkflowSnapshot(snapshot({ template: null, buttons: [] }));
    await delivered();
    expect(page.state().baseline).toBeNull();
    publishWorkflowSnapshot(snapshot());
    publishWorkflowSnapshot(snapshot({ buttons: [fixtureButton({ id: "b1", x: 300 })] }));
    await delivered();
    expect(page.state().live?.buttons[0].x).toBe(300);
    await page.controller.cancel();
    const restore = page.commands.find((command) => command.type === "restore-snapshot");
    expect(restore).toMatchObject({ workflowId: "w1", snapshot: { buttons: [{ x: 0 }] } });
    expect(page.state()).toMatchObject({ openId: null, live: null, baseline: null });
  });

  it("ignores snapshots of other workflows and shows a snapshot's save error", async () => {
    page = setUp();
    await page.controller.open("w1");
    publishWorkflowSnapshot(snapshot({ workflowId: "w2" }));
    publishWorkflowSnapshot(snapshot({ saveStatus: "error", error: null }));
    await delivered();
    expect(page.state()).toMatchObject({ saveState: "error", error: "Could not save dashboard template." });
    expect(page.state().live?.workflowId).toBe("w1");
    expect(page.commands[0]).toEqual({ type: "request-snapshot", workflowId: "w1" });
  });
});

describe("save", () => {
  // Regression: Save during an autosave took that autosave's "saved" as its answer, so a new
  // workflow's window closed before the name just typed was saved.
  it("waits for the reply to its own request and then closes a new workflow's window", async () => {
    page = setUp();
    await page.controller.createNew();
    expect(page.calls).toContain("open new creation");
    page.controller.rename("Offense sets");
    const saving = page.controller.save();
    const request = page.commands.find((command) => command.type === "save-now");
    expect(request).toMatchObject({ workflowId: "new", requestId: expect.any(String) });
    await delivered();
    publishWorkflowSnapshot(snapshot({ workflowId: "new", saveStatus: "saved", lastSavedAt: "2026-01-01T10:40:00.000Z" }));
    await delivered();
    expect(page.calls).not.toContain("close new");
    publishWorkflowSnapshot(
      snapshot({ workflowId: "new", saveStatus: "saved", lastSavedAt: "2026-01-01T10:42:00.000Z" }),
      request!.type === "save-now" ? request!.requestId : undefined,
    );
    await saving;
    expect(page.calls.slice(-2)).toEqual(["close new", "show main"]);
    expect(page.state()).toMatchObject({ openId: null, createdId: null, selectedId: "new", lastSavedAt: "2026-01-01T10:42:00.000Z" });
    expect(page.state().templates[0].id).toBe("new");
  });

  it("fails after 2,500 ms without an answer", async () => {
    page = setUp();
    await page.controller.open("w1", { openWindow: false });
    publishWorkflowSnapshot(snapshot());
    await delivered();
    vi.useFakeTimers();
    try {
      const saving = page.controller.save();
      expect(page.state().saveState).toBe("saving");
      await vi.advanceTimersByTimeAsync(2500);
      await saving;
      expect(page.state()).toMatchObject({ saveState: "error", error: "Could not save dashboard template." });
    } finally {
      vi.useRealTimers();
    }
  });

  it("returns to tagging with the edit session's place after saving an existing workflow", async () => {
    page = setUp();
    page.setEditSession({ projectId: "p1", workflowId: "w1", timestampSeconds: 42.5, wasPlaying: true, matrixWasOpen: false, createdAt: "t" });
    await page.controller.open("w1", { openWindow: false });
    publishWorkflowSnapshot(snapshot());
    await delivered();
    const saving = page.controller.save();
    const request = page.commands.at(-1);
    await delivered();
    publishWorkflowSnapshot(snapshot({ saveStatus: "saved", lastSavedAt: "2026-01-01T10:42:00.000Z" }), request?.type === "save-now" ? request.requestId : "");
    await saving;
    // Fault guarded: the project returned to could have its tags in the database (another
    // project opened meanwhile); it became the active one without them.
    expect(page.calls.filter((call) => call.startsWith("records") || call.startsWith("session"))).toEqual([
      "records back p1",
      `session p1 w1 ${JSON.stringify({ videoPath: "/v/game.mp4", videoFilename: "No video", lastVideoTimestampSeconds: 42.5 })}`,
    ]);
    expect(page.commands.at(-1)).toEqual({ type: "enter-preview", workflowId: "w1" });
    expect(page.state().openId).toBeNull();
  });

  it("does not return to a project whose records cannot be brought back, and says why", async () => {
    page = setUp({
      moveProjectRecordsBack: async () => {
        throw new Error("Tags are not being saved: local storage is full.");
      },
    });
    page.setEditSession({ projectId: "p1", workflowId: "w1", timestampSeconds: 42.5, wasPlaying: true, matrixWasOpen: false, createdAt: "t" });
    await page.controller.returnToTagging();
    expect(page.calls.filter((call) => call.startsWith("session"))).toEqual([]);
    expect(page.commands.some((command) => command.type === "enter-preview")).toBe(false);
    expect(page.state().error).toBe("Tags are not being saved: local storage is full.");
  });
});

describe("library", () => {
  beforeEach(() => localStorage.clear());

  it("deletes a new workflow on Cancel and closes its window", async () => {
    page = setUp();
    await page.controller.reload();
    await page.controller.createNew();
    await page.controller.cancel();
    expect(page.calls.slice(-3)).toEqual(["delete new", "close new", "show main"]);
    expect(page.state().templates.map((template) => template.id)).toEqual(["w1"]);
    expect(page.state()).toMatchObject({ openId: null, selectedId: null, createdId: null });
  });

  it("opens a query once per edit value", async () => {
    page = setUp();
    await page.controller.openFromQuery("w1", "100");
    await page.controller.openFromQuery("w1", "100");
    await page.controller.openFromQuery("w1", "200");
    expect(page.commands.filter((command) => command.type === "request-snapshot")).toHaveLength(2);
    expect(page.calls.filter((call) => call.startsWith("open"))).toEqual([]);
  });

  it("clears the open workflow when it is deleted, and shows a failed delete", async () => {
    page = setUp();
    await page.controller.open("w1");
    page.controller.askDelete();
    expect(page.state().pendingDeleteId).toBe("w1");
    await page.controller.confirmDelete();
    expect(page.state()).toMatchObject({ openId: null, selectedId: null, pendingDeleteId: null, templates: [] });

    page.unsubscribe();
    page = setUp({ deleteDashboardTemplate: async () => Promise.reject(new Error("Could not delete workflow transaction: busy")) });
    page.controller.select("w1");
    page.controller.askDelete();
    await page.controller.confirmDelete();
    expect(page.state()).toMatchObject({ error: "Could not delete workflow transaction: busy", pendingDeleteId: null, selectedId: "w1" });
  });
});
