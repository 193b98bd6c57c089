import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { getDatabase } from "../data/database";
import { builderSyncChannelName } from "./builderSync";
import {
  cloneDashboardTemplate,
  cloneTemplateContent,
  createBlankWorkflow,
  createDashboardTemplate,
  deleteDashboardTemplate,
  loadDashboardTemplate,
  nextWorkflowNameAmong,
  openOrSeedDashboard,
  saveDashboardTemplate,
  workflowsChangedEvent,
} from "./dashboardData";
import { defaultDashboardButtons, fallbackDashboard, makeButton } from "./dashboardElements";
import type { DashboardButton, DashboardTemplateBundle } from "./dashboardRecords";
import { installFakeDashboardDatabase, type FakeDashboardDatabaseOptions } from "./testing/fakeDashboardDatabase";

vi.mock("../data/database", () => ({ getDatabase: vi.fn() }));

let fake: ReturnType<typeof installFakeDashboardDatabase>;

function useFake(options: FakeDashboardDatabaseOptions = {}) {
  fake?.uninstall();
  fake = installFakeDashboardDatabase(options);
  vi.mocked(getDatabase).mockResolvedValue(fake.database);
  return fake;
}

function commandNames(): string[] {
  return fake.calls.map((call) => call.cmd);
}

beforeEach(() => {
  useFake();
});

afterEach(() => {
  fake.uninstall();
  vi.restoreAllMocks();
});

describe("nextWorkflowName", () => {
  it.each([
    [[], "Workflow 1"],
    [["Workflow 3", "Drills"], "Workflow 4"],
    [["  workflow 2 "], "Workflow 3"],
    [["Workflow 2", "WORKFLOW 3", "x"], "Workflow 4"],
  ])("among %j gives %s", (names, expected) => {
    expect(nextWorkflowNameAmong(names)).toBe(expected);
  });

  it("the blank workflow takes the next name and the 1280 x 720 canvas", async () => {
    await createDashboardTemplate({ name: "Workflow 2", sport: "Basketball", width: 10, height: 10, gridVisible: false });
    const { template, sections, buttons } = await createBlankWorkflow();
    expect(template).toMatchObject({ name: "Workflow 3", width: 1280, height: 720, gridVisible: false, gridSize: 20 });
    expect(template.canvasBackgroundColor).toBe("#f8fafc");
    expect([sections, buttons]).toEqual([[], []]);
  });
});

describe("opening when no workflow is named", () => {
  it("stores the default dashboard on an empty table only", async () => {
    const first = await openOrSeedDashboard();
    expect(first.template).toMatchObject({ name: "Basketball default dashboard", sport: "Basketball", width: 960, height: 540 });
    expect(first.sections).toEqual([]);
    expect(first.buttons.map((button) => [button.name, button.hotkey, button.zIndex])).toEqual([
      ["OFFENSE", "o", 1],
      ["DEFENSE", "d", 1],
      ["Transition", "t", 2],
      ["Spacing", "s", 2],
      ["Ozi", "j", 2],
      ["Coach offense", "c", 2],
    ]);
    const statements = fake.executed.length;
    const second = await openOrSeedDashboard();
    expect(second.template.id).toBe(first.template.id);
    expect(fake.executed.length).toBe(statements);
    expect(fake.tables.templates).toHaveLength(1);
  });
});

function everyFieldButton(): Omit<DashboardButton, "id" | "templateId" | "createdAt" | "updatedAt"> {
  return {
    ...makeButton("descriptor"),
    name: "Pick and roll",
    notes: "weak side",
    x: 33,
    y: 44,
    width: 120,
    height: 48,
    zIndex: 7,
    color: "#be123c",
    imagePath: "/pictures/pnr.png",
    shape: "pill",
    fontFamily: "Georgia",
    fontSize: 17,
    fontWeight: "bold",
    fontStyle: "italic",
    textColor: "#000000",
    opacity: 0.5,
    borderRadius: 6,
    textAlign: "left",
    hotkey: "Shift+P",
    showHotkey: false,
    preRoll: 3,
    postRoll: 9,
    manualMode: true,
    runtimeAction: "set-state",
    actionTargetId: "elsewhere",
    actionStateKey: "phase",
    actionStateValue: "late",
    visibilityCondition: "state-equals",
    visibilitySourceId: "source",
    visibilityStateKey: "phase",
    visibilityStateValue: "early",
    isHidden: true,
    isInactive: true,
    hideDescriptorIcon: true,
    isLocked: true,
    lockPosition: true,
    lockResize: true,
  };
}

describe("create, load and save", () => {
  it("a button with every field set survives create, load, save and load", async () => {
    const created = await createDashboardTemplate({
      name: "Zone",
      sport: "Basketball",
      width: 800,
      height: 600,
      gridVisible: true,
      buttons: [everyFieldButton()],
    });
    const loaded = await loadDashboardTemplate(created.template.id);
    expect(loaded.buttons[0]).toMatchObject(everyFieldButton());
    await saveDashboardTemplate(loaded.template, loaded.buttons, loaded.sections);
    const again = await loadDashboardTemplate(created.template.id);
    const { updatedAt: _a, ...kept } = again.buttons[0];
    const { updatedAt: _b, ...before } = loaded.buttons[0];
    expect(kept).toEqual(before);

    const replace = fake.calls.find((call) => call.cmd === "replace_dashboard_buttons_transaction");
    const payload = (replace?.args.buttons as Record<string, unknown>[])[0];
    expect(Object.keys(payload)).toHaveLength(42);
    expect(payload).toMatchObject({ buttonType: "descriptor", id: loaded.buttons[0].id, createdAt: loaded.buttons[0].createdAt });
    expect(payload).not.toHaveProperty("type");
    expect(payload).not.toHaveProperty("templateId");
  });

  it("updates the template row before it replaces the elements, with blank texts defaulted", async () => {
    const { template, buttons } = await createDashboardTemplate({ name: "A", sport: "B", width: 1, height: 1, gridVisible: false });
    const before = fake.executed.length;
    await saveDashboardTemplate({ ...template, name: "   ", sport: " " }, buttons);
    expect(fake.executed.length).toBe(before + 1);
    expect(fake.tables.templates[0]).toMatchObject({ name: "Untitled dashboard", sport: "Basketball" });
    expect(commandNames()).toEqual(["replace_dashboard_buttons_transaction"]);
  });

  it("clears reserved hotkeys and refuses a repeated one before anything is written", async () => {
    const { template } = await createDashboardTemplate({ name: "A", sport: "B", width: 1, height: 1, gridVisible: false });
    const stored = (name: string, hotkey: string | null): DashboardButton => ({
      ...makeButton("category"),
      id: name,
      templateId: template.id,
      name,
      hotkey,
      createdAt: "2026-01-01T00:00:00.000Z",
      updatedAt: "2026-01-01T00:00:00.000Z",
    });
    const before = fake.executed.length;
    await expect(saveDashboardTemplate(template, [stored("First", "k"), stored("Second", " K ")])).rejects.toThrow(
      'Hotkey "K" is already used by First.',
    );
    expect(fake.executed.length).toBe(before);
    expect(fake.calls).toEqual([]);

    await saveDashboardTemplate(template, [stored("Play", " E "), stored("Other", "e")]);
    expect(fake.tables.buttons.map((row) => row.hotkey)).toEqual([null, null]);
  });

  it("a failing replace reports the command's text after the row was updated", async () => {
    const { template } = await createDashboardTemplate({ name: "A", sport: "B", width: 1, height: 1, gridVisible: false });
    fake.options.failCommand = { name: "replace_dashboard_buttons_transaction", error: "Could not save workflow buttons transaction: locked" };
    await expect(saveDashboardTemplate({ ...template, name: "Renamed" }, [])).rejects.toBe(
      "Could not save workflow buttons transaction: locked",
    );
    expect(fake.tables.templates[0].name).toBe("Renamed");
  });

  // Fault guarded: a save of a workflow that is gone (deleted elsewhere, or the fallback) reported
  // "Saved" though the row update changed nothing.
  it.each([
    ["a workflow deleted in another window", "deleted"],
    ["the in-memory fallback", "fallback"],
  ])("saving %s fails as not found and skips the replace", async (_case, which) => {
    let bundle: DashboardTemplateBundle = fallbackDashboard();
    if (which === "deleted") {
      bundle = await createDashboardTemplate({ name: "Gone", sport: "B", width: 1, height: 1, gridVisible: false });
      await deleteDashboardTemplate(bundle.template.id);
      fake.calls.length = 0;
    }
    await expect(saveDashboardTemplate(bundle.template, [])).rejects.toThrow("Dashboard template could not be found.");
    expect(commandNames()).toEqual([]);
  });

  it("loading an id with no row fails before the element lists are read", async () => {
    const select = vi.spyOn(fake.database, "select");
    await expect(loadDashboardTemplate("nothing")).rejects.toThrow("Dashboard template could not be found.");
    expect(select).toHaveBeenCalledTimes(1);
  });
});

describe("a failing create or clone", () => {
  // Fault guarded: a create or clone failing part-way left half a workflow stored and listed.
  it.each([
    ["the first section", 2],
    ["the second button", 4],
  ])("at %s removes the template and reports the first error", async (_step, index) => {
    useFake({ failExecuteAt: { index, error: "UNIQUE constraint failed" } });
    const buttons = defaultDashboardButtons().slice(0, 3);
    const sections = [{ ...makeSectionLike() }];
    await expect(
      createDashboardTemplate({ name: "Zone", sport: "B", width: 1, height: 1, gridVisible: false, sections, buttons }),
    ).rejects.toBe("UNIQUE constraint failed");
    expect(commandNames()).toEqual(["delete_dashboard_template_transaction"]);
    expect(fake.tables).toEqual({ templates: [], sections: [], buttons: [] });
  });

  it("a clean-up that fails too still reports the first error", async () => {
    useFake({
      failExecuteAt: { index: 3, error: "disk I/O error" },
      failCommand: { name: "delete_dashboard_template_transaction", error: "Could not delete workflow transaction: busy" },
    });
    vi.spyOn(console, "error").mockImplementation(() => {});
    await expect(
      createDashboardTemplate({ name: "Z", sport: "B", width: 1, height: 1, gridVisible: false, buttons: defaultDashboardButtons() }),
    ).rejects.toBe("disk I/O error");
  });

  it("a clone failing at its seventeenth button leaves no copy", async () => {
    const many = Array.from({ length: 40 }, (_, index) => ({ ...makeButton("descriptor"), name: `B${index}`, hotkey: null }));
    const source = await createDashboardTemplate({ name: "Zone", sport: "B", width: 1, height: 1, gridVisible: false, buttons: many });
    fake.options.failExecuteAt = { index: fake.executed.length + 1 + 17, error: "full" };
    await expect(cloneDashboardTemplate(source.template.id)).rejects.toBe("full");
    expect(fake.tables.templates.map((row) => row.name)).toEqual(["Zone"]);
    expect(fake.tables.buttons).toHaveLength(40);
  });
});

function makeSectionLike() {
  return {
    name: "SECTION",
    notes: "",
    x: 0,
    y: 0,
    width: 360,
    height: 220,
    zIndex: 5,
    color: "#1f2937",
    opacity: 1,
    borderRadius: 12,
    lockPosition: true,
    lockResize: false,
    isCollapsed: true,
  };
}

describe("clone", () => {
  function sourceBundle(): DashboardTemplateBundle {
    const stamp = "2026-01-01T00:00:00.000Z";
    const owned = { templateId: "src", createdAt: stamp, updatedAt: stamp };
    const offense: DashboardButton = { ...makeButton("category"), ...owned, id: "offense", name: "OFFENSE", hotkey: "o", sectionId: "zone", zIndex: 3 };
    const shown: DashboardButton = {
      ...makeButton("descriptor"),
      ...owned,
      id: "shown",
      parentButtonId: "offense",
      visibilityCondition: "category-active",
      visibilitySourceId: "offense",
      runtimeAction: "hide-element",
      actionTargetId: "zone",
    };
    const foreign: DashboardButton = { ...makeButton("descriptor"), ...owned, id: "foreign", actionTargetId: "elsewhere", visibilitySourceId: null };
    return {
      template: { id: "src", name: "Zone", sport: "Basketball", width: 900, height: 500, gridVisible: true, gridSize: 16, canvasBackgroundColor: "#000000", createdAt: stamp, updatedAt: stamp },
      sections: [{ ...makeSectionLike(), ...owned, id: "zone" }],
      buttons: [offense, shown, foreign],
    };
  }

  // Fault guarded: a copy's rules named the source's elements, so its "category-active"
  // descriptors never showed and "hide-element" hid nothing.
  it("moves elements by 20, clears sections, parents and hotkeys and points rules at the copies", () => {
    let counter = 0;
    const source = sourceBundle();
    const copy = cloneTemplateContent(source, () => `new-${++counter}`);
    expect(copy).toMatchObject({ name: "Zone copy", width: 900, height: 500, gridVisible: true, gridSize: 16, canvasBackgroundColor: "#000000" });
    expect(copy.sections).toEqual([{ ...makeSectionLike(), id: "new-1", x: 20, y: 20 }]);
    expect(copy.buttons.map((b) => [b.id, b.sectionId, b.parentButtonId, b.hotkey, b.x, b.zIndex])).toEqual(
      source.buttons.map((b, index) => [`new-${index + 2}`, null, null, null, b.x + 20, b.zIndex + 1]),
    );
    expect([copy.buttons[1].visibilitySourceId, copy.buttons[1].actionTargetId]).toEqual(["new-2", "new-1"]);
    expect([copy.buttons[2].actionTargetId, copy.buttons[2].visibilitySourceId]).toEqual(["elsewhere", null]);
  });

  it("stores the copy under the ids its rules name", async () => {
    const source = sourceBundle();
    const created = await createDashboardTemplate({ ...source.template, sections: source.sections, buttons: source.buttons });
    const [offense, shown, foreign] = created.buttons;
    const rules = { ...shown, visibilitySourceId: offense.id, actionTargetId: created.sections[0].id };
    await saveDashboardTemplate(created.template, [{ ...offense, sectionId: null }, rules, foreign], created.sections);

    const copy = await cloneDashboardTemplate(created.template.id);
    expect(copy.template.name).toBe("Zone copy");
    const copied = copy.buttons.find((button) => button.name === shown.name && button.visibilitySourceId !== null);
    expect(copied?.visibilitySourceId).toBe(copy.buttons.find((button) => button.name === "OFFENSE")?.id);
    expect(copied?.actionTargetId).toBe(copy.sections[0].id);
    expect(copy.buttons.find((button) => button.actionTargetId === "elsewhere")).toBeDefined();
  });
});

describe("deleting a workflow", () => {
  it("tells workflow windows and the page only after the command succeeded", async () => {
    const received: unknown[] = [];
    const channel = new BroadcastChannel(builderSyncChannelName);
    channel.onmessage = (event) => received.push(event.data);
    const events = vi.fn();
    window.addEventListener(workflowsChangedEvent, events);
    try {
      await deleteDashboardTemplate("no-such-id");
      expect(events).toHaveBeenCalledTimes(1);
      useFake({ failCommand: { name: "delete_dashboard_template_transaction", error: "Could not delete workflow transaction: locked" } });
      await expect(deleteDashboardTemplate("t1")).rejects.toBe("Could not delete workflow transaction: locked");
      expect(events).toHaveBeenCalledTimes(1);
      await vi.waitFor(() => expect(received).toHaveLength(1));
      expect(received).toEqual([{ type: "command", command: { type: "workflow-deleted", workflowId: "no-such-id" } }]);
    } finally {
      channel.close();
      window.removeEventListener(workflowsChangedEvent, events);
    }
  });
});
