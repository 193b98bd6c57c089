import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../i18n";
import { readPlaylist, replacePlaylistClips } from "../presentations/playlistStore";
import { createPresentation, readProjectPresentations } from "../presentations/presentationsStore";
import { postOnChannel } from "../shell/windows/crossWindowChannel";
import { matrixWindowChannelName } from "../shell/windows/matrixWindow";
import { installFakeDesktop, settle, type FakeDesktop } from "../shell/windows/testing/fakeDesktop";
import { MatrixWindowPage } from "./MatrixWindowPage";
import { clipReviewChannel, navigateClipReview, readClipReviewState } from "./playbackSync";
import { buildPlaylistClip } from "../presentations/playlistStore";
import { writeProjectSession, writeRegisterFeed, type RegisterItem } from "./registerFeedStore";

const videoOpened = vi.hoisted(() => vi.fn(async () => {}));
vi.mock("../shell/windows/videoWindows", async (original) => ({
  ...(await original<typeof import("../shell/windows/videoWindows")>()),
  focusOrOpenVideoWindow: videoOpened,
}));

function register(id: string, sequence: number, fields: Partial<RegisterItem> = {}): RegisterItem {
  return {
    id,
    sequence,
    categoryId: null,
    categoryName: null,
    categoryColor: null,
    descriptorIds: [],
    descriptorNames: [],
    notes: "",
    timestampSeconds: sequence * 10,
    preClickTime: 2,
    postClickTime: 3,
    createdAt: new Date(Date.UTC(2026, 0, 1, 0, 0, sequence)).toISOString(),
    updatedAt: new Date(Date.UTC(2026, 0, 1, 0, 0, sequence)).toISOString(),
    projectId: "Q",
    workflowId: "w1",
    videoPath: "/videos/q.mp4",
    source: "runtime",
    isRecording: false,
    ...fields,
  };
}

const A = { categoryId: "A", categoryName: "Drive", categoryColor: "#2563eb" };
const B = { categoryId: "B", categoryName: "Post", categoryColor: "#FFFF00" };

// Stored newest first, as the feed keeps them: the four registers of the counting rules.
function fourRegisters(projectId = "Q"): RegisterItem[] {
  return [
    register(`${projectId}4`, 4, { projectId, descriptorIds: ["x"], descriptorNames: ["Press"] }),
    register(`${projectId}3`, 3, { projectId, ...B }),
    register(`${projectId}2`, 2, { projectId, ...A, descriptorIds: ["x"], descriptorNames: ["Press"] }),
    register(`${projectId}1`, 1, { projectId, ...A, descriptorIds: ["x", "y"], descriptorNames: ["Press", "Zone"] }),
  ];
}

function seedProject(projectId: string, items: RegisterItem[]) {
  writeProjectSession(projectId, "w1", { videoPath: `/videos/${projectId}.mp4`, videoFilename: `${projectId}.mp4` });
  writeRegisterFeed(items, null, [], [], projectId);
}

function openPage() {
  return render(
    <I18nProvider>
      <MatrixWindowPage />
    </I18nProvider>,
  );
}

const cell = (name: string) => screen.getByRole("button", { name });
const discoveryRows = () => [...document.querySelectorAll(".matrix-discovery-row")];

let desktop: FakeDesktop;
beforeEach(() => {
  localStorage.clear();
  videoOpened.mockClear();
  desktop = installFakeDesktop({ label: "matrix-window" });
});
afterEach(() => {
  cleanup();
  desktop.uninstall();
});

describe("MatrixWindowPage counts and discovery", () => {
  it("shows the four-register fixture: blanks for 0, row totals always, the corner without text", () => {
    seedProject("Q", fourRegisters());
    openPage();
    expect(cell("Drive / Press").textContent).toBe("2");
    expect(cell("Drive / Zone").textContent).toBe("1");
    expect(cell("Post / Press").textContent).toBe("");
    expect(cell("Post / Total").textContent).toBe("0");
    expect(cell("Drive / Total").textContent).toBe("3");
    expect(cell("Total / Press").textContent).toBe("2");
    expect(screen.getByRole("button", { name: "Total" }).textContent).toBe("");
    // A yellow category reads in dark text.
    expect((screen.getByRole("rowheader", { name: "Post" }) as HTMLElement).style.color).toBe("rgb(15, 23, 42)");
  });

  it("lists a column's registers, also the one without a category; hiding is undone by a click on a cell", () => {
    seedProject("Q", fourRegisters());
    openPage();
    expect(screen.getByText("Select a Matrix cell to discover clips.")).toBeTruthy();
    fireEvent.click(cell("Total / Press"));
    expect(discoveryRows()).toHaveLength(3);
    fireEvent.click(within(discoveryRows()[0] as HTMLElement).getByRole("button", { name: "Remove clip from discovery" }));
    fireEvent.click(within(discoveryRows()[0] as HTMLElement).getByRole("button", { name: "Remove clip from discovery" }));
    expect(discoveryRows()).toHaveLength(1);
    fireEvent.click(cell("Total / Press"));
    expect(discoveryRows()).toHaveLength(3);
    fireEvent.click(screen.getByRole("button", { name: "Remove selected clips from discovery" }));
    expect(screen.getByText("No matching registers.")).toBeTruthy();
  });

  it("Select All adds the ones missing, then Unselect All removes all of them", () => {
    const items = fourRegisters();
    seedProject("Q", items);
    replacePlaylistClips([buildPlaylistClip(items[3])], "Q");
    openPage();
    fireEvent.click(cell("Total / Press"));
    fireEvent.click(screen.getByRole("button", { name: "Select All" }));
    expect(readPlaylist("Q").clips.map((clip) => clip.registerId)).toEqual(["Q1", "Q2", "Q4"]);
    expect(screen.getAllByRole("button", { name: "Added" })).toHaveLength(3);
    fireEvent.click(screen.getByRole("button", { name: "Unselect All" }));
    expect(readPlaylist("Q").clips).toEqual([]);
  });

  it("creates a presentation of the discovered clips when the playlist is empty and opens the playlist window", async () => {
    const items = [1, 2, 3, 4, 5].map((n) => register(`r${n}`, n, { ...A, descriptorIds: ["x"], descriptorNames: ["Press"] }));
    seedProject("Q", items);
    openPage();
    fireEvent.click(cell("Drive / Press"));
    fireEvent.click(screen.getByRole("button", { name: "Presentation actions" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "New Presentation" }));
    const name = screen.getByRole("textbox") as HTMLInputElement;
    expect(name.value).toBe("Scouting Presentation");
    expect(screen.getByText("5 selected clips will be added.")).toBeTruthy();
    fireEvent.change(name, { target: { value: "   " } });
    fireEvent.click(screen.getByRole("button", { name: "Create" }));
    expect(screen.getByRole("alert").textContent).toBe("Enter a presentation name.");
    fireEvent.change(name, { target: { value: "Drives" } });
    fireEvent.click(screen.getByRole("button", { name: "Create" }));
    const [created] = readProjectPresentations("Q").presentations;
    expect(created.name).toBe("Drives");
    expect(created.lists[0].clipIds).toHaveLength(5);
    expect(readPlaylist("Q").clips.map((clip) => clip.registerId)).toEqual(["r1", "r2", "r3", "r4", "r5"]);
    await settle();
    expect(desktop.windows.has("playlist-window")).toBe(true);
  });
});

describe("MatrixWindowPage presentation menu", () => {
  it("adds the discovered clips to a chosen list without the playlist window, and a new list with it", async () => {
    const items = fourRegisters();
    seedProject("Q", items);
    const presentation = createPresentation({ name: "Scouting", projectId: "Q", clips: [] });
    openPage();
    fireEvent.click(cell("Drive / Zone"));
    fireEvent.click(screen.getByRole("button", { name: "Presentation actions" }));
    fireEvent.click(screen.getByRole("menuitem", { name: /Add to List/ }));
    fireEvent.click(within(screen.getAllByRole("menu")[1]).getByRole("menuitem", { name: /Clips/ }));
    const stored = () => readProjectPresentations("Q").presentations.find((entry) => entry.presentationId === presentation.presentationId);
    expect(stored()?.lists[0].clipIds).toEqual(["playlist-Q1"]);
    expect(screen.queryByRole("menu")).toBeNull();
    await settle();
    expect(desktop.windows.has("playlist-window")).toBe(false);

    fireEvent.click(cell("Drive / Press"));
    fireEvent.click(screen.getByRole("button", { name: "Presentation actions" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "New List" }));
    const lists = stored()?.lists ?? [];
    expect(lists).toHaveLength(2);
    expect(lists[1]).toMatchObject({ name: "New List", clipIds: ["playlist-Q1", "playlist-Q2"] });
    expect(readPlaylist("Q").clips.map((clip) => clip.registerId)).toEqual(["Q1", "Q2"]);
    await settle();
    expect(desktop.windows.has("playlist-window")).toBe(true);
  });
});

// Another project's feed shown and overwritten: a matrix opened for last week's game Q took every
// snapshot, so each tag in P replaced its registers with P's; its writes went to the active
// project's playlist.
describe("MatrixWindowPage works for its own project", () => {
  it("keeps Q while P is tagged and writes Q's playlist, until the opener shows it for P", async () => {
    seedProject("P", fourRegisters("P").slice(0, 1));
    seedProject("Q", fourRegisters("Q"));
    openPage();
    expect(cell("Drive / Press").textContent).toBe("2");

    // The coach goes back to tagging P: P becomes active and tags.
    writeProjectSession("P", "w1");
    act(() => {
      writeRegisterFeed(fourRegisters("P").slice(0, 2), null, [], [], "P");
    });
    await settle();
    expect(cell("Drive / Press").textContent).toBe("2");
    expect(cell("Drive / Zone").textContent).toBe("1");

    fireEvent.click(cell("Drive / Press"));
    fireEvent.click(screen.getByRole("button", { name: "Select All" }));
    expect(readPlaylist("Q").clips.map((clip) => clip.registerId)).toEqual(["Q1", "Q2"]);
    expect(readPlaylist("P").clips).toEqual([]);
    fireEvent.click(screen.getByRole("button", { name: "Unselect All" }));
    expect(readPlaylist("Q").clips).toEqual([]);

    // Opened again, for P this time.
    act(() => postOnChannel(matrixWindowChannelName, { type: "matrix-window:shown", projectId: "P" }));
    await vi.waitFor(() => expect(screen.queryByRole("button", { name: "Drive / Press" })).toBeNull());
    expect(cell("Post / Press").textContent).toBe("");
    expect(cell("Post / Total").textContent).toBe("0");
  });
});

// Two windows answered one navigation: reviewing a matrix cell, D in the video window started a
// review in the matrix and in the feed window, and the video played whichever came last.
describe("MatrixWindowPage answers only the navigations of its own reviews", () => {
  const reviewedId = () => readClipReviewState().item?.id ?? null;

  it("moves within its cell after its own review, and leaves the feed window's review alone", async () => {
    seedProject("Q", fourRegisters());
    openPage();
    fireEvent.click(cell("Drive / Press"));
    fireEvent.click(within(discoveryRows()[0] as HTMLElement).getByRole("button", { name: "Play" }));
    await vi.waitFor(() => expect(reviewedId()).toBe("Q1"));
    expect(readClipReviewState().senderLabel).toBe("matrix-window");

    navigateClipReview("next");
    await vi.waitFor(() => expect(reviewedId()).toBe("Q2"));
    await vi.waitFor(() => expect(discoveryRows()[1].className).toContain("matrix-discovery-reviewing"));

    // The video window pausing and resuming does not take the review over.
    act(() =>
      postOnChannel(clipReviewChannel, { type: "clip-review:start", item: { id: "Q2" }, requestedAt: new Date().toISOString(), senderLabel: "video-window-s1" }),
    );
    navigateClipReview("previous");
    await vi.waitFor(() => expect(reviewedId()).toBe("Q1"));

    // The feed window starts a review: its navigation is not the matrix's to answer.
    act(() =>
      postOnChannel(clipReviewChannel, { type: "clip-review:start", item: { id: "Q3" }, requestedAt: new Date().toISOString(), senderLabel: "register-feed-window" }),
    );
    await settle();
    const opened = videoOpened.mock.calls.length;
    navigateClipReview("next");
    await settle();
    expect(videoOpened.mock.calls.length).toBe(opened);
    expect(reviewedId()).toBe("Q1");
  });
});
