import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../i18n";
import { refuseStorageWrites } from "../shell/windows/testing/refusingStorage";
import { makeButton } from "../workflows/dashboardElements";
import type { DashboardButton, DashboardTemplate } from "../workflows/dashboardRecords";
import { writePlaybackClock } from "./playbackSync";
import {
  dropUnfinishedRecordings,
  postRegisterFeedSelectItem,
  postRegisterFeedUpdateDescriptors,
  projectFeedKey,
  readActiveSession,
  readRegisterFeed,
  writeProjectSession,
  writeRegisterFeed,
} from "./registerFeedStore";
import { RuntimeDashboard } from "./RuntimeDashboard";
import { closeRuntimeDashboards, RuntimeDashboardController } from "./runtimeDashboardController";
import { postRuntimeShortcut } from "./runtimeShortcuts";

const template: DashboardTemplate = {
  id: "w1", name: "Game", sport: "basketball", width: 800, height: 500, gridVisible: true, gridSize: 20,
  canvasBackgroundColor: "#f8fafc", createdAt: "t", updatedAt: "t",
};

function button(id: string, type: "category" | "descriptor", fields: Partial<DashboardButton> = {}): DashboardButton {
  return { ...makeButton(type), id, templateId: "w1", name: id, createdAt: "t", updatedAt: "t", ...fields };
}

const shot = button("Shot", "category", { hotkey: "k", showHotkey: true });
const drive = button("Drive", "category", { hotkey: "g", manualMode: true });
const left = button("Left", "descriptor", { hotkey: "l" });
const buttons = [shot, drive, left];

function clock(seconds: number) {
  writePlaybackClock({ getCurrentTime: () => seconds, getDuration: () => 600 }, true);
}

const storedIds = (projectId = "p1") => readRegisterFeed(projectId).items.map((item) => item.id);

let refusal: ReturnType<typeof refuseStorageWrites> | null = null;
beforeEach(() => {
  localStorage.clear();
  writeProjectSession("p1", null, { videoPath: "/v/game.mp4", videoFilename: "game.mp4" });
});
afterEach(() => {
  refusal?.restore();
  refusal = null;
  closeRuntimeDashboards();
  cleanup();
});

describe("the running dashboard's writes", () => {
  it("stores a press inside the press itself, with the project's video", () => {
    clock(42);
    const controller = new RuntimeDashboardController({ template, buttons, projectId: "p1" });
    controller.open();
    expect(readActiveSession()).toMatchObject({ projectId: "p1", workflowId: "w1", videoPath: "/v/game.mp4" });
    controller.press("Shot");
    const [item] = readRegisterFeed("p1").items;
    expect(item).toMatchObject({ timestampSeconds: 42, videoPath: "/v/game.mp4", workflowId: "w1", projectId: "p1", categoryName: "Shot" });
    expect(readRegisterFeed("p1").categoryOptions.map((option) => option.id)).toEqual(["Shot", "Drive"]);
  });

  // Tagging A after the playlist window made B active stored B's video on A's registers.
  it("keeps its own project's video after another project becomes active", () => {
    writeProjectSession("p2", null, { videoPath: "/v/other.mp4" });
    const controller = new RuntimeDashboardController({ template, buttons, projectId: "p1" });
    controller.open();
    writeProjectSession("p2", null);
    controller.press("Shot");
    expect(readRegisterFeed("p1").items[0].videoPath).toBe("/v/game.mp4");
    expect(readRegisterFeed("p2").items).toEqual([]);
  });

  // Once the shared quota was full the feed window still showed each tag, and closing lost them.
  it("says when the feed is not being saved, and the next change stores every tag", () => {
    const controller = new RuntimeDashboardController({ template, buttons, projectId: "p1" });
    controller.open();
    refusal = refuseStorageWrites((key) => key === projectFeedKey("p1"));
    controller.press("Shot");
    expect(controller.getView().feedSaved).toBe(false);
    expect(storedIds()).toEqual([]);
    controller.press("Shot");
    refusal.release();
    controller.press("Shot");
    expect(controller.getView().feedSaved).toBe(true);
    expect(storedIds()).toHaveLength(3);
  });

  it("a storage already full when the dashboard opens shows at once", () => {
    refusal = refuseStorageWrites((key) => key === projectFeedKey("p1"));
    const controller = new RuntimeDashboardController({ template, buttons, projectId: "p1" });
    controller.open();
    expect(controller.getView().feedSaved).toBe(false);
  });

  it("the close retries a refused write", () => {
    const controller = new RuntimeDashboardController({ template, buttons, projectId: "p1" });
    controller.open();
    refusal = refuseStorageWrites((key) => key === projectFeedKey("p1"));
    controller.press("Shot");
    refusal.release();
    controller.close();
    expect(storedIds()).toHaveLength(1);
  });

  // A descriptor hotkey changed the register; a feed-window click wrote its older copy of the
  // list before that snapshot arrived, and selecting the already active register wrote nothing.
  it("rewrites its own list after every item message, and once more on close", async () => {
    const controller = new RuntimeDashboardController({ template, buttons, projectId: "p1" });
    controller.open();
    controller.press("Shot");
    controller.press("Left");
    const stale = readRegisterFeed("p1").items.map((item) => ({ ...item, descriptorIds: [], descriptorNames: [] }));
    const [active] = stale;
    writeRegisterFeed(stale, active.id, undefined, undefined, "p1");
    postRegisterFeedSelectItem(active.id);
    await vi.waitFor(() => expect(readRegisterFeed("p1").items[0].descriptorIds).toEqual(["Left"]));
    writeRegisterFeed(stale, active.id, undefined, undefined, "p1");
    controller.close();
    expect(readRegisterFeed("p1").items[0].descriptorIds).toEqual(["Left"]);
  });

  it("applies a descriptor change from another window to its list", async () => {
    const controller = new RuntimeDashboardController({ template, buttons, projectId: "p1" });
    controller.open();
    controller.press("Shot");
    const [item] = readRegisterFeed("p1").items;
    postRegisterFeedUpdateDescriptors(item.id, ["Left"], ["Left"]);
    await vi.waitFor(() => expect(controller.getView().state.selectedDescriptorIds).toEqual(["Left"]));
    expect(readRegisterFeed("p1").items[0].descriptorNames).toEqual(["Left"]);
  });

  it("closing during a recording leaves the feed without it", () => {
    clock(10);
    const controller = new RuntimeDashboardController({ template, buttons, projectId: "p1" });
    controller.open();
    controller.press("Shot");
    controller.press("Drive");
    expect(readRegisterFeed("p1").items.map((item) => item.isRecording)).toEqual([true, false]);
    controller.close();
    expect(readRegisterFeed("p1")).toMatchObject({ activeItemId: null, items: [{ categoryId: "Shot" }] });
  });

  it("a closed window's recording is dropped by the rule other windows run", () => {
    clock(10);
    const controller = new RuntimeDashboardController({ template, buttons, projectId: "p1" });
    controller.open();
    controller.press("Drive");
    dropUnfinishedRecordings("p1");
    expect(readRegisterFeed("p1").items).toEqual([]);
  });

  it("tags a forwarded key at the time the key went down", async () => {
    clock(32);
    const controller = new RuntimeDashboardController({ template, buttons, projectId: "p1" });
    controller.open();
    postRuntimeShortcut(["k"], 42);
    await vi.waitFor(() => expect(storedIds()).toHaveLength(1));
    expect(readRegisterFeed("p1").items[0].timestampSeconds).toBe(42);
  });
});

describe("RuntimeDashboard", () => {
  const show = (props: Partial<Parameters<typeof RuntimeDashboard>[0]> = {}) =>
    render(
      <I18nProvider>
        <RuntimeDashboard template={template} buttons={buttons} projectId="p1" {...props} />
      </I18nProvider>,
    );

  it("draws the buttons, tags by click and by key, and disables descriptors without a category", async () => {
    clock(5);
    show();
    const category = await screen.findByRole("button", { name: "Shot (K)" });
    expect((screen.getByRole("button", { name: /^Left/ }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(category);
    expect(storedIds()).toHaveLength(1);
    expect((screen.getByRole("button", { name: /^Left/ }) as HTMLButtonElement).disabled).toBe(false);
    act(() => {
      fireEvent.keyDown(document.body, { key: "l", code: "KeyL" });
    });
    expect(readRegisterFeed("p1").items[0].descriptorIds).toEqual(["Left"]);
    expect(screen.getByRole("button", { name: /^Left/ }).style.transform).toBe("scale(0.95)");
  });

  it("shows the empty note without drawn buttons", async () => {
    show({ buttons: [] });
    expect(await screen.findByText("No runtime buttons")).toBeTruthy();
    expect(screen.getByText("Use Edit to add categories and descriptors.")).toBeTruthy();
  });

  it("shows the storage strip while tags are not saved", async () => {
    show();
    refusal = refuseStorageWrites((key) => key === projectFeedKey("p1"));
    fireEvent.click(await screen.findByRole("button", { name: "Shot (K)" }));
    expect(screen.getByRole("alert").textContent).toBe("Tags are not being saved: local storage is full.");
    refusal.release();
    fireEvent.click(screen.getByRole("button", { name: "Shot (K)" }));
    expect(screen.queryByRole("alert")).toBeNull();
  });
});

describe("inputs", () => {
  it("writes again only when the buttons really change", async () => {
    const controller = new RuntimeDashboardController({ template, buttons, projectId: "p1" });
    controller.open();
    const writes = vi.spyOn(Storage.prototype, "setItem");
    controller.setInputs({ template, buttons: buttons.map((b) => ({ ...b })), projectId: "p1" });
    expect(writes.mock.calls.filter(([key]) => key === projectFeedKey("p1"))).toHaveLength(0);
    controller.setInputs({ template, buttons: [shot, left], projectId: "p1" });
    expect(writes.mock.calls.filter(([key]) => key === projectFeedKey("p1"))).toHaveLength(1);
    expect(readRegisterFeed("p1").categoryOptions.map((option) => option.id)).toEqual(["Shot"]);
    writes.mockRestore();
  });
});
