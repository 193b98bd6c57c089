import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter, Route, Routes } from "react-router-dom";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../i18n";
import { readPlaylist, replacePlaylistClips } from "../presentations/playlistStore";
import type { PlaylistClip } from "../presentations/playlistTypes";
import { createPresentation, getActivePresentation } from "../presentations/presentationsStore";
import { announceClipEditorClip } from "../shell/windows/clipEditorRecords";
import { ClipEditorWindowPage } from "./ClipEditorWindowPage";
import { readClipReviewState, readLatestSeekCommand, stopClipReview, subscribeClipReview } from "./playbackSync";
import { writeProjectSession } from "./registerFeedStore";
import { advanceTo, installFakeMedia, loadMetadata } from "./testing/fakeMediaElement";
import { usePlaybackStore } from "./usePlaybackStore";

const dashboard = vi.hoisted(() => ({
  listDashboardTemplates: vi.fn(),
  loadDashboardTemplate: vi.fn(),
}));
vi.mock("../workflows/dashboardData", () => dashboard);

const exporting = vi.hoisted(() => ({
  pickSingleClipExportFolder: vi.fn(),
  runSingleClipExport: vi.fn(),
}));
vi.mock("../export", async (original) => ({
  ...(await original<typeof import("../export")>()),
  ...exporting,
}));

function clip(n: number, fields: Partial<PlaylistClip> = {}): PlaylistClip {
  return {
    clipId: `c${n}`,
    registerId: `r${n}`,
    projectId: "p1",
    workflowId: "w1",
    videoPath: "/videos/game.mp4",
    timestampSeconds: 22,
    clipStartSeconds: 20,
    clipEndSeconds: 24,
    durationSeconds: 4,
    categoryName: "Drive",
    categoryColor: "#2563eb",
    descriptorNames: [],
    isVisible: true,
    orderIndex: n,
    addedAt: "2026-01-01T00:00:00.000Z",
    clipName: `Drive #${n}`,
    clipColor: "blue",
    notes: "",
    ...fields,
  };
}

function openAt(path: string) {
  return render(
    <I18nProvider>
      <MemoryRouter initialEntries={[path]} future={{ v7_relativeSplatPath: true, v7_startTransition: true }}>
        <Routes>
          <Route path="/clip-editor" element={<ClipEditorWindowPage />} />
          <Route path="/clip-editor/:clipId" element={<ClipEditorWindowPage />} />
        </Routes>
      </MemoryRouter>
    </I18nProvider>,
  );
}

const storedClip = (clipId: string) => readPlaylist("p1").clips.find((entry) => entry.clipId === clipId);

// jsdom has no pointer events: a mouse event with a pointer id stands in.
class TestPointerEvent extends MouseEvent {
  pointerId: number;
  constructor(type: string, init: PointerEventInit = {}) {
    super(type, init);
    this.pointerId = init.pointerId ?? 1;
  }
}
if (typeof window.PointerEvent === "undefined") {
  (window as unknown as { PointerEvent: typeof TestPointerEvent }).PointerEvent = TestPointerEvent;
}

let uninstallMedia: () => void;
beforeEach(() => {
  localStorage.clear();
  uninstallMedia = installFakeMedia();
  writeProjectSession("p1", "w1", { videoPath: "/videos/game.mp4" });
  dashboard.listDashboardTemplates.mockResolvedValue([]);
  dashboard.loadDashboardTemplate.mockReset();
  exporting.pickSingleClipExportFolder.mockReset();
  exporting.runSingleClipExport.mockReset();
  usePlaybackStore.setState({ currentTime: 0, duration: 600 });
});
afterEach(() => {
  cleanup();
  uninstallMedia();
});

describe("ClipEditorWindowPage finding its clip", () => {
  it("leaves Clip not found by itself when a snapshot or an open message names a clip it has", async () => {
    openAt("/clip-editor/c2");
    expect(screen.getByText("Clip not found")).toBeTruthy();
    replacePlaylistClips([clip(1), clip(2)], "p1");
    await screen.findByRole("heading", { name: "Drive #2" });
    expect(screen.getByText("2/2")).toBeTruthy();
    announceClipEditorClip("c1");
    await screen.findByRole("heading", { name: "Drive #1" });
    expect((screen.getByRole("button", { name: "Previous Clip" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Next Clip" }));
    expect(screen.getByRole("heading", { name: "Drive #2" })).toBeTruthy();
  });

  it("starts from the stored clip when the path names none", () => {
    replacePlaylistClips([clip(1), clip(2)], "p1");
    announceClipEditorClip("c2");
    openAt("/clip-editor");
    expect(screen.getByRole("heading", { name: "Drive #2" })).toBeTruthy();
  });
});

describe("ClipEditorWindowPage edits", () => {
  it("writes a range with every edit: a rename mends a range shorter than a second", async () => {
    replacePlaylistClips([clip(1, { clipStartSeconds: 20, clipEndSeconds: 20.4 })], "p1");
    openAt("/clip-editor/c1");
    const name = screen.getByLabelText("Show Clip Name") as HTMLInputElement;
    fireEvent.focus(name);
    fireEvent.change(name, { target: { value: "" } });
    // Without a name of its own the clip reads with its default name; the field stays as typed.
    expect(storedClip("c1")).toMatchObject({ clipName: "Drive #1", clipStartSeconds: 20, clipEndSeconds: 21 });
    expect(screen.getByRole("heading", { name: "Drive #1" })).toBeTruthy();
    await vi.waitFor(() => expect(screen.getByRole("heading", { name: "Drive #1" })).toBeTruthy());
    expect(name.value).toBe("");
    fireEvent.click(screen.getByRole("button", { name: "Purple" }));
    expect(storedClip("c1")?.clipColor).toBe("purple");
  });

  it("edits a clip that the active presentation's list lacks without losing it from the page", () => {
    const other = clip(9);
    const presentation = createPresentation({ name: "Scouting", projectId: "p1", clips: [other] });
    // A register opened from the feed: the playlist and the pool hold it, the active list does not.
    const fresh = clip(1);
    replacePlaylistClips([other, fresh], "p1");
    localStorage.setItem(
      "korvi.presentations.project.p1",
      JSON.stringify({ presentations: [{ ...presentation, clips: [other, fresh] }], updatedAt: new Date().toISOString() }),
    );
    openAt("/clip-editor/c1");
    fireEvent.change(screen.getByPlaceholderText(/Late rotation/), { target: { value: "Late help" } });
    expect(screen.getByRole("heading", { name: "Drive #1" })).toBeTruthy();
    expect(storedClip("c1")?.notes).toBe("Late help");
    expect(getActivePresentation()?.clips.find((entry) => entry.clipId === "c1")?.notes).toBe("Late help");
  });

  it("offers every template's descriptors and adds Press beside press by exact name", async () => {
    dashboard.listDashboardTemplates.mockResolvedValue([{ id: "w1" }, { id: "w2" }]);
    dashboard.loadDashboardTemplate.mockImplementation(async (id: string) => ({
      template: { id },
      sections: [],
      buttons:
        id === "w1"
          ? [{ id: "d1", name: "Press", type: "descriptor" }, { id: "k1", name: "Drive", type: "category" }]
          : [{ id: "d2", name: "Angle", type: "descriptor" }],
    }));
    replacePlaylistClips([clip(1, { descriptorNames: ["press"] })], "p1");
    openAt("/clip-editor/c1");
    fireEvent.click(screen.getByRole("button", { name: "Add Descriptors" }));
    await screen.findByLabelText("Angle");
    fireEvent.click(screen.getByLabelText("Press"));
    expect(storedClip("c1")?.descriptorNames).toEqual(["press", "Press"]);
    fireEvent.click(screen.getByRole("tab", { name: "Presentations" }));
    expect(screen.queryByLabelText("Angle")).toBeNull();
    expect((screen.getByLabelText("Press") as HTMLInputElement).checked).toBe(true);
  });

  it("drops the answer of an older load of the choices", async () => {
    let answerFirst: (templates: unknown[]) => void = () => {};
    dashboard.listDashboardTemplates
      .mockImplementationOnce(() => new Promise((resolve) => (answerFirst = resolve)))
      .mockResolvedValueOnce([{ id: "w2" }]);
    dashboard.loadDashboardTemplate.mockImplementation(async (id: string) => ({
      template: { id },
      sections: [],
      buttons: [{ id: `d-${id}`, name: id === "w1" ? "Press" : "Angle", type: "descriptor" }],
    }));
    replacePlaylistClips([clip(1), clip(2, { workflowId: "w2" })], "p1");
    openAt("/clip-editor/c1");
    fireEvent.click(screen.getByRole("button", { name: "Next Clip" }));
    fireEvent.click(screen.getByRole("button", { name: "Add Descriptors" }));
    fireEvent.click(screen.getByRole("tab", { name: "Presentations" }));
    await screen.findByLabelText("Angle");
    await act(async () => answerFirst([{ id: "w1" }]));
    expect(screen.getByLabelText("Angle")).toBeTruthy();
    expect(screen.queryByLabelText("Press")).toBeNull();
  });

  it("removes a selected descriptor only after the confirmation", () => {
    replacePlaylistClips([clip(1, { descriptorNames: ["Press", "Zone"] })], "p1");
    openAt("/clip-editor/c1");
    const remove = screen.getByRole("button", { name: "Remove selected descriptor" }) as HTMLButtonElement;
    expect(remove.disabled).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Press" }));
    fireEvent.click(remove);
    fireEvent.click(screen.getByRole("button", { name: "Confirm descriptor delete" }));
    expect(storedClip("c1")?.descriptorNames).toEqual(["Zone"]);
    expect(remove.disabled).toBe(true);
  });
});

describe("ClipEditorWindowPage timeline", () => {
  // The track spans 8..36 s over 280 px from x = 100: 10 px per second.
  function measureTrack() {
    const track = screen.getByTestId("clip-timeline-track");
    track.getBoundingClientRect = () => ({ left: 100, width: 280, top: 0, height: 40, right: 380, bottom: 40, x: 100, y: 0, toJSON: () => ({}) });
  }
  const x = (seconds: number) => 100 + (seconds - 8) * 10;

  it("trims the start, snaps to the playhead of the press, and sends the player back after the release", () => {
    vi.useFakeTimers();
    try {
      replacePlaylistClips([clip(1)], "p1");
      openAt("/clip-editor/c1");
      measureTrack();
      act(() => usePlaybackStore.setState({ currentTime: 18 }));
      const range = () => screen.getByText(/→/).textContent;
      fireEvent.pointerDown(screen.getByRole("button", { name: "Trim clip start" }), { clientX: x(20), button: 0, pointerId: 1 });
      expect(readLatestSeekCommand()?.timestampSeconds).toBe(20);
      fireEvent.pointerMove(window, { clientX: x(18.2) });
      act(() => vi.advanceTimersByTime(20));
      expect(range()).toBe("00:18 → 00:24");
      expect(screen.getByRole("button", { name: "Trim clip start" }).className).toContain("snapped");
      fireEvent.pointerMove(window, { clientX: x(15) });
      act(() => vi.advanceTimersByTime(200));
      expect(range()).toBe("00:15 → 00:24");
      expect(readLatestSeekCommand()?.timestampSeconds).toBeCloseTo(15);
      // Drawn while dragging, stored once the pointer lets go.
      expect(storedClip("c1")).toMatchObject({ clipStartSeconds: 20, clipEndSeconds: 24 });
      fireEvent.pointerUp(window, { clientX: x(15) });
      expect(storedClip("c1")?.clipStartSeconds).toBeCloseTo(15);
      expect(readLatestSeekCommand()?.timestampSeconds).toBe(18);
    } finally {
      vi.useRealTimers();
    }
  });

  it("holds back the preview seeks of a fast drag until the next slot, then sends the latest", () => {
    vi.useFakeTimers();
    try {
      replacePlaylistClips([clip(1)], "p1");
      openAt("/clip-editor/c1");
      measureTrack();
      fireEvent.pointerDown(screen.getByRole("button", { name: "Trim clip end" }), { clientX: x(24), button: 0, pointerId: 1 });
      for (let step = 1; step <= 10; step += 1) {
        fireEvent.pointerMove(window, { clientX: x(24 + step) });
        act(() => vi.advanceTimersByTime(5));
      }
      expect(readLatestSeekCommand()?.timestampSeconds).toBe(24);
      act(() => vi.advanceTimersByTime(200));
      expect(readLatestSeekCommand()?.timestampSeconds).toBeCloseTo(34);
      fireEvent.pointerUp(window, { clientX: x(34) });
      expect(readLatestSeekCommand()?.timestampSeconds).toBe(0);
      expect(storedClip("c1")?.clipEndSeconds).toBeCloseTo(34);
    } finally {
      vi.useRealTimers();
    }
  });

  // A trim must never be lost: the range is stored however the drag ends.
  it.each([
    ["a lost pointer capture", () => fireEvent(screen.getByRole("button", { name: "Trim clip end" }), new Event("lostpointercapture", { bubbles: true }))],
    ["a cancelled pointer", () => fireEvent.pointerCancel(window)],
    ["the page hidden", () => fireEvent(window, new Event("pagehide"))],
    ["the page taken away", () => cleanup()],
  ])("stores the dragged range on %s", (_, end) => {
    replacePlaylistClips([clip(1)], "p1");
    openAt("/clip-editor/c1");
    measureTrack();
    fireEvent.pointerDown(screen.getByRole("button", { name: "Trim clip end" }), { clientX: x(24), button: 0, pointerId: 1 });
    fireEvent.pointerMove(window, { clientX: x(30) });
    act(() => end());
    expect(storedClip("c1")).toMatchObject({ clipStartSeconds: 20, clipEndSeconds: 30 });
  });

  it("reviews the clip on a click of the box without movement, not after a move", () => {
    replacePlaylistClips([clip(1)], "p1");
    openAt("/clip-editor/c1");
    measureTrack();
    const box = screen.getByRole("button", { name: "Drag clip" });
    fireEvent.pointerDown(box, { clientX: x(22), button: 0, pointerId: 1 });
    fireEvent.pointerMove(window, { clientX: x(25) });
    fireEvent.pointerUp(window, { clientX: x(25) });
    expect(storedClip("c1")).toMatchObject({ clipStartSeconds: 23, clipEndSeconds: 27 });
    expect(readClipReviewState().status).toBe("idle");
    fireEvent.pointerDown(box, { clientX: x(25), button: 0, pointerId: 1 });
    fireEvent.pointerUp(window, { clientX: x(25) });
    expect(readClipReviewState()).toMatchObject({ status: "reviewing", item: { id: "r1", clipStartSeconds: 23, clipEndSeconds: 27 } });
  });

  it("leaves the player where a scrub ended", () => {
    replacePlaylistClips([clip(1)], "p1");
    openAt("/clip-editor/c1");
    measureTrack();
    fireEvent.pointerDown(screen.getByRole("button", { name: "Seek preview position" }), { clientX: x(10), button: 0, pointerId: 1 });
    fireEvent.pointerMove(window, { clientX: x(30) });
    fireEvent.pointerUp(window, { clientX: x(30) });
    expect(readLatestSeekCommand()?.timestampSeconds).toBeCloseTo(30);
    expect(storedClip("c1")).toMatchObject({ clipStartSeconds: 20, clipEndSeconds: 24 });
  });
});

describe("ClipEditorWindowPage review", () => {
  // Its review played on past the clip's end: the video window reviews the same clip and, ending
  // it a moment earlier, posts a stop; the editor's player left its bound on that stop and went on
  // playing (or reported playing) past the end.
  it("ends its own review at the clip's end through another window's stop of it", async () => {
    replacePlaylistClips([clip(1)], "p1");
    const { container } = openAt("/clip-editor/c1");
    const video = container.querySelector("video") as HTMLVideoElement;
    const stops: unknown[] = [];
    const stopListening = subscribeClipReview((message) => {
      if (message.type === "clip-review:stop") stops.push(message);
    });
    try {
      act(() => loadMetadata(video, 600));
      await vi.waitFor(() => expect(video.paused).toBe(false));
      expect(video.currentTime).toBe(20);
      act(() => advanceTo(video, 23.9));
      stopClipReview("r1");
      await vi.waitFor(() => expect(stops).toHaveLength(1));
      await act(async () => {});
      act(() => advanceTo(video, 24.05));
      expect(video.paused).toBe(true);
      expect(video.currentTime).toBe(24);
      expect(screen.getByRole("button", { name: "Play" })).toBeTruthy();
    } finally {
      stopListening();
    }
  });
});

describe("ClipEditorWindowPage export", () => {
  it("reports a cancelled folder, keeps a file name error in the dialog and reports the outcome", async () => {
    replacePlaylistClips([clip(1)], "p1");
    openAt("/clip-editor/c1");
    exporting.pickSingleClipExportFolder.mockResolvedValueOnce(null);
    fireEvent.click(screen.getByRole("button", { name: "Export Video" }));
    await screen.findByText("Export cancelled.");

    exporting.pickSingleClipExportFolder.mockResolvedValueOnce("/out");
    exporting.runSingleClipExport.mockResolvedValueOnce({ outputPath: "/out/Drive #1.mp4" });
    fireEvent.click(screen.getByRole("button", { name: "Export Video" }));
    const field = (await screen.findByLabelText("File name")) as HTMLInputElement;
    expect(screen.getByText("Folder: /out")).toBeTruthy();
    fireEvent.change(field, { target: { value: " " } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(screen.getByRole("alert").textContent).toBe("Enter a file name.");
    fireEvent.change(field, { target: { value: "Drive one" } });
    expect(screen.queryByRole("alert")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Export" }));
    await screen.findByText("Export completed");
    expect(exporting.runSingleClipExport).toHaveBeenCalledWith(
      expect.objectContaining({ outputFolder: "/out", outputName: "Drive one.mp4", listId: null, clip: expect.objectContaining({ clipId: "c1" }) }),
    );

    exporting.pickSingleClipExportFolder.mockResolvedValueOnce("/out");
    exporting.runSingleClipExport.mockRejectedValueOnce(new Error("FFmpeg was not found."));
    fireEvent.click(screen.getByRole("button", { name: "Export Video" }));
    fireEvent.click(await screen.findByRole("button", { name: "Export" }));
    await screen.findByText("Export failed: FFmpeg was not found.");
  });
});
