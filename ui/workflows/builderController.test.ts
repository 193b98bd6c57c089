import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { BuilderDataLayer } from "./builderDataLayer";
import { createBuilderController, type BuilderController } from "./builderController";
import type { DashboardButton, DashboardSection, DashboardTemplate, DashboardTemplateBundle } from "./dashboardRecords";
import { dashboardTemplateNotFoundMessage } from "./dashboardRecords";
import { fallbackDashboard } from "./dashboardElements";
import { statusChip } from "./workflowWindowRules";
import { fixtureButton, fixtureSection, fixtureTemplate } from "./testing/builderFixtures";

interface SaveCall {
  template: DashboardTemplate;
  buttons: DashboardButton[];
  sections: DashboardSection[];
  settle: (error?: unknown) => void;
}

// A data layer whose saves wait until the test settles them, one by one.
function fakeDataLayer(bundle: DashboardTemplateBundle | Error) {
  const saves: SaveCall[] = [];
  const data: BuilderDataLayer = {
    loadDashboardTemplate: async () => {
      if (bundle instanceof Error) throw bundle;
      return bundle;
    },
    saveDashboardTemplate: (template, buttons, sections) =>
      new Promise<void>((resolve, reject) => {
        saves.push({ template, buttons, sections, settle: (error) => (error === undefined ? resolve() : reject(error)) });
      }),
    fallbackDashboard,
  };
  return { data, saves };
}

const bundle = (): DashboardTemplateBundle => ({
  template: fixtureTemplate(),
  sections: [fixtureSection({ id: "s", x: 300, y: 300 })],
  buttons: [fixtureButton({ id: "a", name: "Pass" }), fixtureButton({ id: "b", name: "Shot", x: 200 })],
});

let controller: BuilderController;
let deactivate: () => void;
let saves: SaveCall[];

async function start(source: DashboardTemplateBundle | Error = bundle()) {
  const fake = fakeDataLayer(source);
  saves = fake.saves;
  controller = createBuilderController(fake.data);
  deactivate = controller.activate();
  await controller.load("t1");
}

const state = () => controller.store.getState();
const chip = () => statusChip(state()).key;

async function settle(index: number, error?: unknown) {
  await vi.advanceTimersByTimeAsync(0);
  saves[index].settle(error);
  await vi.advanceTimersByTimeAsync(0);
}

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
});

afterEach(() => {
  deactivate();
  vi.useRealTimers();
});

describe("autosave", () => {
  it("saves 800 ms after the first change; later button edits do not restart the timer", async () => {
    await start();
    state().moveButton("a", 50, 50);
    await vi.advanceTimersByTimeAsync(500);
    state().moveButton("a", 60, 60);
    state().updateButton("b", { name: "Drive" });
    await vi.advanceTimersByTimeAsync(299);
    expect(saves).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(saves).toHaveLength(1);
    expect(saves[0].buttons.map((button) => [button.x, button.name])).toEqual([
      [60, "Pass"],
      [200, "Drive"],
    ]);
    expect(state().saveStatus).toBe("saving");
    await settle(0);
    expect(state()).toMatchObject({ isDirty: false, saveStatus: "saved" });
    expect(chip()).toBe("workflowWindow.status.saved");
  });

  it("waits while a hotkey conflict exists and saves once it is cleared", async () => {
    await start();
    state().updateButton("a", { hotkey: "x" });
    state().updateButton("b", { hotkey: "X " });
    await vi.advanceTimersByTimeAsync(5000);
    expect(saves).toHaveLength(0);
    state().updateButton("b", { hotkey: "y" });
    await vi.advanceTimersByTimeAsync(800);
    expect(saves).toHaveLength(1);
  });

  it("runs one job at a time, each reading the store when it starts", async () => {
    await start();
    state().moveButton("a", 50, 50);
    const first = controller.saveNow();
    state().moveButton("a", 70, 70);
    const second = controller.saveNow();
    await vi.advanceTimersByTimeAsync(0);
    expect(saves).toHaveLength(1);
    await settle(0);
    expect(saves).toHaveLength(2);
    expect(saves[1].buttons[0].x).toBe(70);
    await settle(1);
    expect((await first).status).toBe("saved");
    expect((await second).status).toBe("saved");
  });

  it("waits while a drag is under way and saves 800 ms after it ends", async () => {
    await start();
    controller.holdAutosave(true);
    for (let step = 1; step <= 30; step += 1) {
      state().moveButton("a", step * 5, step * 5);
      await vi.advanceTimersByTimeAsync(100);
    }
    expect(saves).toHaveLength(0);
    controller.holdAutosave(false);
    await vi.advanceTimersByTimeAsync(799);
    expect(saves).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(saves.map((save) => save.buttons[0].x)).toEqual([150]);
  });

  it("answers a save during loading with skipped, queuing nothing", async () => {
    const fake = fakeDataLayer(bundle());
    controller = createBuilderController(fake.data);
    deactivate = controller.activate();
    expect(await controller.saveNow()).toEqual({ status: "skipped", lastSavedAt: null, error: null });
    expect(fake.saves).toHaveLength(0);
  });

  // Regression: a drag made while an autosave ran was never written, yet the store was marked
  // clean and "Saved" showed.
  it("keeps edits made during a save dirty and saves them next", async () => {
    await start();
    state().moveButton("a", 50, 50);
    await vi.advanceTimersByTimeAsync(800);
    expect(saves).toHaveLength(1);
    state().moveButton("a", 90, 90);
    await settle(0);
    expect(state().isDirty).toBe(true);
    expect(chip()).toBe("workflowWindow.status.autosavePending");
    await vi.advanceTimersByTimeAsync(800);
    expect(saves).toHaveLength(2);
    expect(saves[1].buttons[0].x).toBe(90);
    await settle(1);
    expect(state().isDirty).toBe(false);
  });

  // Regression: once a save failed (the database busy past its timeout), later moves were never
  // saved and closing the window lost them without a word.
  it("arms again at the next change of any kind after a failed save", async () => {
    await start();
    state().moveButton("a", 50, 50);
    await vi.advanceTimersByTimeAsync(800);
    await settle(0, "Could not begin workflow save transaction: database is locked");
    expect(state()).toMatchObject({ saveStatus: "error", isDirty: true });
    await vi.advanceTimersByTimeAsync(5000);
    expect(saves).toHaveLength(1);
    state().moveButton("a", 60, 60);
    await vi.advanceTimersByTimeAsync(800);
    expect(saves).toHaveLength(2);
    await settle(1);
    expect(state()).toMatchObject({ saveStatus: "saved", isDirty: false });
  });

  // Regression: "Needs attention" and the hotkey message stayed after the next save succeeded.
  it("clears the error of a failed save once a save succeeds", async () => {
    await start();
    state().updateButton("a", { name: "Pass 2" });
    const failed = controller.saveNow();
    await settle(0, new Error('Hotkey "K" is already used by Pass.'));
    expect(await failed).toMatchObject({ status: "error", error: 'Hotkey "K" is already used by Pass.' });
    expect(chip()).toBe("workflowWindow.status.needsAttention");
    state().updateButton("b", { hotkey: "l" });
    await vi.advanceTimersByTimeAsync(800);
    await settle(1);
    expect(state().error).toBeNull();
    expect(chip()).toBe("workflowWindow.status.saved");
  });

  it("shows technical failures with the save fallback text", async () => {
    await start();
    state().updateButton("a", { name: "x" });
    const result = controller.saveNow();
    await settle(0, "invalid args `buttons` for command `replace_dashboard_buttons_transaction`: missing field `shape`");
    expect((await result).error).toBe("Could not save dashboard template.");
  });
});

describe("loading", () => {
  // Regression: the fallback of a workflow that no longer exists showed "Saved" after its
  // buttons were deleted, though nothing was stored.
  it("shows the fallback with the not-found message, and a save of it fails with that message", async () => {
    await start(new Error(dashboardTemplateNotFoundMessage));
    expect(state().activeTemplate?.id).toBe("fallback-basketball-dashboard");
    expect(state().buttons).toHaveLength(6);
    expect(state().error).toBe("Dashboard template could not be found.");
    for (const { id } of [...state().buttons]) state().deleteButton(id);
    const result = controller.saveNow();
    await settle(0, new Error(dashboardTemplateNotFoundMessage));
    expect(await result).toMatchObject({ status: "error", error: "Dashboard template could not be found." });
    expect(chip()).toBe("workflowWindow.status.needsAttention");
    expect(state().lastSavedAt).toBeNull();
  });

  it("uses the offline text for a failure without a message, and ignores a load that is no longer the latest", async () => {
    await start(new Error(""));
    expect(state().error).toBe(
      "Templates are temporarily offline. You can keep arranging the canvas and try saving again later.",
    );
    let answer: (value: DashboardTemplateBundle) => void = () => {};
    const slow: BuilderDataLayer = {
      ...fakeDataLayer(bundle()).data,
      loadDashboardTemplate: () => new Promise((resolve) => (answer = resolve)),
    };
    deactivate();
    controller = createBuilderController(slow);
    deactivate = controller.activate();
    const pending = controller.load("t1");
    deactivate();
    answer(bundle());
    await pending;
    expect(state()).toMatchObject({ activeTemplate: null, isLoading: true });
    deactivate = () => {};
  });
});

describe("restore", () => {
  it("loads the given content and saves it", async () => {
    await start();
    state().moveButton("a", 50, 50);
    const original = bundle();
    const restore = controller.restoreSnapshot(original.template, original.buttons, original.sections);
    await vi.advanceTimersByTimeAsync(0);
    expect(state().buttons[0].x).toBe(0);
    await settle(0);
    await restore;
    expect(saves[0].buttons[0].x).toBe(0);
    expect(state()).toMatchObject({ isDirty: false, selectedItem: null });
    expect(state().lastSavedAt).not.toBeNull();
  });

  it("does nothing for a snapshot without a template", async () => {
    await start();
    await controller.restoreSnapshot(null, [], []);
    expect(saves).toHaveLength(0);
    expect(state().buttons).toHaveLength(2);
  });

  // Regression: a restore whose save failed showed the old content as saved while the database
  // kept the edits.
  it("shows a failed restore as a save error and keeps it to be saved", async () => {
    await start();
    const original = bundle();
    const restore = controller.restoreSnapshot(original.template, original.buttons, original.sections).catch((error: unknown) => error);
    await settle(0, new Error("Could not commit workflow save transaction: disk I/O error"));
    expect(String(await restore)).toContain("disk I/O error");
    expect(state()).toMatchObject({ isDirty: true, saveStatus: "error", lastSavedAt: null });
    expect(chip()).toBe("workflowWindow.status.needsAttention");
    const retry = controller.saveNow();
    await settle(1);
    expect((await retry).status).toBe("saved");
    expect(saves[1].buttons).toEqual(original.buttons);
  });
});

describe("creating", () => {
  it("places a new button at the snapped point in the given section, stacked on top and selected", async () => {
    await start({ ...bundle(), template: fixtureTemplate({ gridVisible: true, gridSize: 20 }) });
    state().updateButton("a", { zIndex: 40 });
    const created = controller.createButtonAt("descriptor", 309, 311, "s")!;
    expect(created).toMatchObject({ type: "descriptor", x: 300, y: 320, sectionId: "s", zIndex: 41, templateId: "t1" });
    expect(state().selectedItem).toEqual({ kind: "button", id: created.id });
    const section = controller.createSectionAt(-7, -7)!;
    expect(section).toMatchObject({ x: 0, y: 0, zIndex: 42 });
    expect(state()).toMatchObject({ selectedItem: { kind: "section", id: section.id }, selectedButtonId: null });
  });

  it("makes nothing without a template", async () => {
    await start();
    controller.clearTemplate();
    expect(controller.createButtonAt("category", 0, 0)).toBeNull();
    expect(state()).toMatchObject({ activeTemplate: null, buttons: [], saveStatus: "idle", error: null });
  });
});
