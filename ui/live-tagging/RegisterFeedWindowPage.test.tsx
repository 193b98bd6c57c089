import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../i18n";
import { playlistProjectKey } from "../presentations/playlistStore";
import { postOnChannel, subscribeChannel } from "../shell/windows/crossWindowChannel";
import { listen, WINDOW_DESTROYED_EVENT } from "../framework";
import { installReplacedWorkflowReturn, replacedWorkflowWindowKey } from "../shell/windows/matrixWindow";
import { installFakeDesktop, settle, type FakeDesktop } from "../shell/windows/testing/fakeDesktop";
import { clipReviewChannel, latestSeekCommandKey, navigateClipReview, readClipReviewState } from "./playbackSync";
import {
  projectFeedKey,
  readRegisterFeed,
  registerFeedChannel,
  writeProjectSession,
  writeRegisterFeed,
  type RegisterItem,
} from "./registerFeedStore";
import { registerFeedColumnWidthsKey } from "./registerFeedWindowRules";
import { RegisterFeedWindowPage } from "./RegisterFeedWindowPage";
import { runtimeShortcutChannel } from "./runtimeShortcuts";

vi.mock("../shell/windows/videoWindows", async (original) => ({
  ...(await original<typeof import("../shell/windows/videoWindows")>()),
  focusOrOpenVideoWindow: vi.fn(async () => {}),
}));

function register(sequence: number, fields: Partial<RegisterItem> = {}): RegisterItem {
  return {
    id: `r${sequence}`,
    sequence,
    categoryId: "c1",
    categoryName: "Drive",
    categoryColor: "#16a34a",
    descriptorIds: [],
    descriptorNames: [],
    notes: "",
    timestampSeconds: sequence * 2,
    preClickTime: 1,
    postClickTime: 1,
    createdAt: new Date(Date.UTC(2026, 0, 1, 0, 0, sequence)).toISOString(),
    updatedAt: new Date(Date.UTC(2026, 0, 1, 0, 0, sequence)).toISOString(),
    projectId: "p1",
    workflowId: "w1",
    videoPath: "/videos/game.mp4",
    source: "runtime",
    isRecording: false,
    ...fields,
  };
}

const categories = [
  { id: "c1", name: "Drive", color: "#16a34a", preClickTime: 1, postClickTime: 1 },
  { id: "c2", name: "Press", color: "#dc2626", preClickTime: 200, postClickTime: 3 },
];

function seed(items: RegisterItem[], projectId = "p1", activeItemId: string | null = null) {
  localStorage.setItem(
    projectFeedKey(projectId),
    JSON.stringify({ items, activeItemId, descriptorOptions: [{ id: "drive", name: "Drive", color: "#fff" }], categoryOptions: categories }),
  );
}

function stored(projectId = "p1") {
  return readRegisterFeed(projectId);
}

function collect(channel: string) {
  const received: Record<string, unknown>[] = [];
  const stop = subscribeChannel(channel, (message) => received.push(message as Record<string, unknown>));
  return { received, stop };
}

function openPage() {
  return render(
    <I18nProvider>
      <RegisterFeedWindowPage />
    </I18nProvider>,
  );
}

function row(sequence: number): HTMLElement {
  return document.querySelector(`[data-register-id="r${sequence}"]`) as HTMLElement;
}

function shownSequences(): number[] {
  return [...document.querySelectorAll(".register-feed-row")].map((element) => Number(element.querySelector(".register-feed-sequence")!.textContent));
}

beforeEach(() => {
  localStorage.clear();
  writeProjectSession("p1", "w1", { videoPath: "/videos/game.mp4", videoFilename: "game.mp4" });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("RegisterFeedWindowPage", () => {
  it("counts every register and shows the newest ten by sequence", () => {
    seed(Array.from({ length: 25 }, (_, index) => register(index + 1)));
    openPage();
    expect(screen.getByText("25 items")).toBeTruthy();
    expect(shownSequences()).toEqual([25, 24, 23, 22, 21, 20, 19, 18, 17, 16]);
    fireEvent.click(screen.getByRole("button", { name: "Sort: descending" }));
    expect(shownSequences()).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
    fireEvent.change(screen.getByRole("combobox"), { target: { value: "5" } });
    expect(shownSequences()).toEqual([1, 2, 3, 4, 5]);
    expect(screen.getAllByRole("separator").map((handle) => handle.getAttribute("aria-label"))).toEqual([
      "Resize # column",
      "Resize Play column",
      "Resize Time column",
      "Resize Category column",
      "Resize Descriptors column",
    ]);
  });

  it("shows the waiting notice without registers", () => {
    openPage();
    expect(screen.getByText("Waiting for tagging")).toBeTruthy();
    expect(screen.getByText("0 items")).toBeTruthy();
  });

  it("moves with the arrows, seeks and plays on Enter, and asks before Delete; the keys rest while a dialog is open", async () => {
    seed(Array.from({ length: 12 }, (_, index) => register(index + 1)), "p1", "r1");
    const messages = collect(registerFeedChannel);
    openPage();
    // r1 is selected but not shown: ArrowDown selects the second shown row.
    fireEvent.keyDown(window, { key: "ArrowDown" });
    expect(stored().activeItemId).toBe("r11");
    fireEvent.keyDown(window, { key: "Enter" });
    expect(JSON.parse(localStorage.getItem(latestSeekCommandKey)!)).toMatchObject({ timestampSeconds: 22, playAfterSeek: true });
    fireEvent.keyDown(window, { key: "Delete" });
    const dialog = screen.getByRole("dialog");
    expect(within(dialog).getByText("Delete selected register? This action cannot be undone.")).toBeTruthy();
    fireEvent.keyDown(window, { key: "ArrowDown" });
    expect(stored().activeItemId).toBe("r11");
    fireEvent.click(within(dialog).getByRole("button", { name: "Delete" }));
    expect(stored().items.map((item) => item.id)).not.toContain("r11");
    // The first remaining in stored order.
    expect(stored().activeItemId).toBe("r1");
    await vi.waitFor(() => expect(messages.received.some((message) => message.type === "register-feed:delete-items")).toBe(true));
    messages.stop();
    expect(messages.received.find((message) => message.type === "register-feed:delete-items")).toMatchObject({ itemIds: ["r11"] });
  });

  it("undoes the newest register whatever is selected", () => {
    const same = "2026-02-01T00:00:00.000Z";
    seed([register(2, { createdAt: same }), register(1), register(3, { createdAt: same })], "p1", "r3");
    openPage();
    fireEvent.click(screen.getByRole("button", { name: "Undo last clip" }));
    expect(stored().items.map((item) => item.id)).toEqual(["r2", "r1"]);
  });

  it("changes the category with its clamped rolls and posts only the update", async () => {
    seed([register(1)]);
    const messages = collect(registerFeedChannel);
    openPage();
    fireEvent.click(screen.getByText("Drive"));
    fireEvent.change(screen.getByRole("combobox", { name: "Change category" }), { target: { value: "c2" } });
    expect(stored().items[0]).toMatchObject({ categoryId: "c2", categoryName: "Press", preClickTime: 120, postClickTime: 3 });
    await vi.waitFor(() => expect(messages.received.some((message) => message.type === "register-feed:update-category")).toBe(true));
    await settle();
    messages.stop();
    const types = messages.received.map((message) => message.type);
    expect(types.filter((type) => type === "register-feed:select-item")).toHaveLength(1);
    expect(screen.queryByRole("combobox", { name: "Change category" })).toBeNull();
  });

  it("commits notes on Enter as typed, breaks lines on Shift+Enter, and writes nothing after Escape", () => {
    seed([register(1, { notes: "old" })]);
    openPage();
    fireEvent.click(screen.getByText("old"));
    let field = screen.getByRole("textbox", { name: "Notes" });
    fireEvent.change(field, { target: { value: " late help " } });
    fireEvent.keyDown(field, { key: "Enter", shiftKey: true });
    expect(screen.getByRole("textbox", { name: "Notes" })).toBeTruthy();
    fireEvent.keyDown(field, { key: "Enter" });
    expect(stored().items[0].notes).toBe(" late help ");
    expect(screen.queryByRole("textbox", { name: "Notes" })).toBeNull();

    fireEvent.click(screen.getByText("late help"));
    field = screen.getByRole("textbox", { name: "Notes" });
    fireEvent.change(field, { target: { value: "discarded" } });
    fireEvent.keyDown(field, { key: "Escape" });
    fireEvent.blur(field);
    expect(stored().items[0].notes).toBe(" late help ");
  });

  it("forwards K from the table, not from the notes field", async () => {
    seed([register(1)]);
    const shortcuts = collect(runtimeShortcutChannel);
    openPage();
    fireEvent.keyDown(row(1), { key: "k", code: "KeyK" });
    fireEvent.click(screen.getByText("Add note"));
    fireEvent.keyDown(screen.getByRole("textbox", { name: "Notes" }), { key: "k", code: "KeyK" });
    await vi.waitFor(() => expect(shortcuts.received).toHaveLength(1));
    await settle();
    shortcuts.stop();
    expect(shortcuts.received).toEqual([expect.objectContaining({ candidates: ["k"] })]);
  });

  // Descriptor names out of line with their ids: the Press button was deleted, then Drive added.
  it("shows a chip per descriptor id and removes one keeping both lists in line", async () => {
    seed([register(3, { descriptorIds: ["press", "drive"], descriptorNames: ["Drive"] })]);
    openPage();
    fireEvent.click(screen.getByText("Descriptor; Drive"));
    fireEvent.click(screen.getByRole("button", { name: "Drive ×" }));
    expect(stored().items[0]).toMatchObject({ descriptorIds: ["press"], descriptorNames: ["Descriptor"] });
    // A press outside closes the popover.
    fireEvent.pointerDown(document.body);
    expect(screen.queryByRole("button", { name: "Descriptor ×" })).toBeNull();
  });

  it("opens a register on a quick second press once, and a recording register not at all", () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date("2026-03-01T10:00:00.000Z"));
    seed([register(1), register(2, { isRecording: true, timestampSeconds: null })]);
    const open = vi.spyOn(window, "open").mockImplementation(() => null);
    openPage();
    const press = (sequence: number) => {
      fireEvent.pointerDown(row(sequence), { button: 0 });
      fireEvent.click(row(sequence), { detail: 1 });
    };
    press(1);
    vi.setSystemTime(new Date("2026-03-01T10:00:00.300Z"));
    fireEvent.pointerDown(row(1), { button: 0 });
    fireEvent.click(row(1), { detail: 2 });
    fireEvent.doubleClick(row(1));
    const playlist = () => JSON.parse(localStorage.getItem(playlistProjectKey("p1")) ?? '{"clips":[]}').clips as { registerId: string }[];
    expect(playlist().map((clip) => clip.registerId)).toEqual(["r1"]);
    fireEvent.doubleClick(row(2));
    expect(playlist().map((clip) => clip.registerId)).toEqual(["r1"]);
    expect(open.mock.calls.map((call) => call[0])).toEqual(["/clip-editor/playlist-r1", "/clip-editor/playlist-r1"]);
    open.mockRestore();
  });

  it("stores a dragged width at once", () => {
    seed([register(1)]);
    openPage();
    fireEvent.mouseDown(screen.getByRole("separator", { name: "Resize Category column" }), { clientX: 300 });
    fireEvent.mouseMove(window, { clientX: 350 });
    expect(JSON.parse(localStorage.getItem(registerFeedColumnWidthsKey)!)).toMatchObject({ category: 210 });
    fireEvent.mouseUp(window);
    fireEvent.mouseMove(window, { clientX: 500 });
    expect(JSON.parse(localStorage.getItem(registerFeedColumnWidthsKey)!)).toMatchObject({ category: 210 });
  });

  it("says a register without a video has no clip to export", async () => {
    seed([register(1, { videoPath: null })], "p1", "r1");
    writeProjectSession("p1", "w1", {});
    localStorage.setItem("korvi.registerFeed.projectSession.p1", JSON.stringify({ projectId: "p1", workflowId: "w1", videoPath: null }));
    openPage();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Export Video" })));
    expect(screen.getByText("Selected register has no playable video clip.")).toBeTruthy();
  });

  // Rows are drawn again only when their register changed: a snapshot's edit must still reach the
  // row and what its play button reviews.
  it("draws a row again when a snapshot changes its register", async () => {
    seed([register(1), register(2)]);
    openPage();
    act(() => {
      writeRegisterFeed([register(1), register(2, { notes: "kick out", preClickTime: 4 })], null, undefined, undefined, "p1");
    });
    await vi.waitFor(() => expect(within(row(2)).getByText("kick out")).toBeTruthy());
    expect(within(row(1)).queryByText("kick out")).toBeNull();
    fireEvent.click(within(row(2)).getByRole("button", { name: "Replay register" }));
    await vi.waitFor(() => expect(readClipReviewState().item).toMatchObject({ id: "r2", clipStartSeconds: 0, clipEndSeconds: 5 }));
  });

  // Another project's feed shown and overwritten: a matrix of project Q was opened from the
  // playlist window (Q became active) while P was tagged; P's feed window took Q's snapshots and
  // wrote P's registers under Q's key.
  it("works for the project active when it started", async () => {
    seed([register(1), register(2)], "p1");
    seed([register(7, { projectId: "q1" })], "q1");
    openPage();
    writeProjectSession("q1", "wq", { videoPath: "/videos/last-week.mp4" });
    act(() => {
      writeRegisterFeed([register(7, { projectId: "q1" }), register(8, { projectId: "q1" })], null, [], [], "q1");
    });
    await settle();
    expect(shownSequences()).toEqual([2, 1]);
    fireEvent.click(row(1));
    expect(stored("q1").items.map((item) => item.id)).toEqual(["r7", "r8"]);
    expect(stored("p1").activeItemId).toBe("r1");
    // P's own snapshots still arrive.
    act(() => {
      writeRegisterFeed([register(3), register(2), register(1)], "r3", undefined, undefined, "p1");
    });
    await vi.waitFor(() => expect(shownSequences()).toEqual([3, 2, 1]));
  });
});

// Two windows answered one navigation: reviewing a matrix cell, D in the video window started a
// review in the matrix and in the feed window, and the video played whichever came last.
describe("RegisterFeedWindowPage and the matrix's reviews", () => {
  let desktop: FakeDesktop;
  beforeEach(() => {
    desktop = installFakeDesktop({ label: "register-feed-window" });
  });
  afterEach(() => desktop.uninstall());

  const startFromMatrix = (item: RegisterItem) =>
    postOnChannel(clipReviewChannel, {
      type: "clip-review:start",
      item: { ...item, clipStartSeconds: 0, clipEndSeconds: 4 },
      requestedAt: new Date().toISOString(),
      senderLabel: "matrix-window",
    });

  it("leaves the matrix's review to the open matrix, and answers once the matrix has closed", async () => {
    seed([register(1), register(2), register(3)]);
    desktop.addWindow("matrix-window", { x: 0, y: 0, width: 900, height: 600 });
    openPage();
    startFromMatrix(register(3));
    await vi.waitFor(() => expect(row(3).className).toContain("reviewing"));
    localStorage.removeItem("korvi.clipReview.state");
    navigateClipReview("next");
    await settle();
    expect(readClipReviewState().item).toBeNull();

    desktop.closeByUser("matrix-window");
    navigateClipReview("next");
    await vi.waitFor(() => expect(readClipReviewState().item?.id).toBe("r2"));
    expect(readClipReviewState().senderLabel).toBe("register-feed-window");
  });

  it("answers a navigation of its own review even with the matrix open", async () => {
    seed([register(1), register(2), register(3)]);
    desktop.addWindow("matrix-window", { x: 0, y: 0, width: 900, height: 600 });
    openPage();
    fireEvent.click(within(row(2)).getByRole("button", { name: "Replay register" }));
    await vi.waitFor(() => expect(readClipReviewState().item?.id).toBe("r2"));
    await settle();
    navigateClipReview("next");
    await vi.waitFor(() => expect(readClipReviewState().item?.id).toBe("r1"));
  });
});

// The workflow window came back under a second matrix: Open matrix with a matrix open closed that
// matrix and opened a new one, and `main`'s page, acting on the old one's end with the memory it
// still saw, showed the workflow window again after the new matrix had hidden it.
describe("RegisterFeedWindowPage's Open matrix", () => {
  let desktop: FakeDesktop;
  beforeEach(() => {
    desktop = installFakeDesktop({ label: "register-feed-window" });
  });
  afterEach(() => desktop.uninstall());

  it("ends with one matrix and the workflow window hidden, however often it is pressed", async () => {
    await installReplacedWorkflowReturn();
    const workflow = desktop.addWindow("workflow-window-w1", { x: 1201, y: 24, width: 680, height: 820 });
    // No matrix window may end on the way: `main`'s page acts on every end it hears of.
    const matrixEnds: unknown[] = [];
    const stopWatching = await listen(WINDOW_DESTROYED_EVENT, (event) => matrixEnds.push(event), { target: "matrix-window" });
    seed([register(1)]);
    openPage();
    const button = screen.getByRole("button", { name: "Open matrix analysis" });
    await act(async () => fireEvent.click(button));
    await settle();
    expect(workflow.visible).toBe(false);
    await act(async () => fireEvent.click(button));
    await settle();
    expect(matrixEnds).toEqual([]);
    expect([...desktop.windows.keys()].filter((label) => label === "matrix-window")).toHaveLength(1);
    expect(workflow.visible).toBe(false);
    expect(desktop.windows.get("matrix-window")!.visible).toBe(true);

    // Used once: the matrix's end brings the workflow window back.
    desktop.closeByUser("matrix-window");
    await settle();
    expect(workflow.visible).toBe(true);
    expect(localStorage.getItem(replacedWorkflowWindowKey)).toBeNull();
    stopWatching();
  });
});
