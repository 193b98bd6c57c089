import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { loadProject, type Project } from "../../data/projects";
import { readClipReviewState } from "../../live-tagging/playbackSync";
import type { PlaylistClip } from "../../presentations/playlistTypes";
import type { Presentation } from "../../presentations/presentationTypes";
import { openVideoWindow } from "../windows";
import { openFirstPresentationClip, resolveClipVideo, videoFileNameFromPath } from "./presentationOpening";

vi.mock("../../data/projects", () => ({ loadProject: vi.fn() }));
vi.mock("../windows", () => ({ openVideoWindow: vi.fn(async () => {}) }));

function clip(clipId: string, patch: Partial<PlaylistClip> = {}): PlaylistClip {
  return {
    clipId,
    registerId: `r-${clipId}`,
    projectId: null,
    workflowId: null,
    videoPath: `/media/${clipId}.mp4`,
    timestampSeconds: 5,
    clipStartSeconds: 0,
    clipEndSeconds: 10,
    durationSeconds: 10,
    categoryName: "Rebound",
    categoryColor: "#2563eb",
    descriptorNames: ["Left"],
    isVisible: true,
    orderIndex: 9,
    addedAt: "2026-01-02T10:00:00.000Z",
    clipName: clipId,
    clipColor: "blue",
    notes: "",
    ...patch,
  };
}

// Lists given in any order; each list holds the named clips of the pool.
function presentation(lists: Array<[orderIndex: number, clips: PlaylistClip[]]>): Presentation {
  return {
    presentationId: "pr1",
    name: "Scouting",
    projectId: null,
    storageLocation: "Project presentations",
    clips: lists.flatMap(([, clips]) => clips),
    lists: lists.map(([orderIndex, clips]) => ({
      listId: `l${orderIndex}`,
      presentationId: "pr1",
      name: `List ${orderIndex}`,
      orderIndex,
      clipIds: clips.map((c) => c.clipId),
      items: [],
    })),
    activeListId: null,
    createdAt: "2026-01-02T10:00:00.000Z",
    updatedAt: "2026-01-02T10:00:00.000Z",
  };
}

const project = (patch: Partial<Project>): Project => ({
  id: "p1",
  name: "Game",
  videoPath: "",
  videoFilename: "",
  videoDurationSeconds: null,
  dashboardTemplateId: null,
  createdAt: "",
  updatedAt: "",
  ...patch,
});

beforeEach(() => vi.mocked(openVideoWindow).mockClear());
afterEach(() => localStorage.clear());

describe("videoFileNameFromPath", () => {
  it.each([
    ["C:\\Games\\final.mp4", "final.mp4"],
    ["/media/a/b.mov", "b.mov"],
    ["plain.webm", "plain.webm"],
    ["/media/folder/", "Video"],
  ])("%s gives %s", (path, name) => expect(videoFileNameFromPath(path)).toBe(name));
});

describe("resolveClipVideo", () => {
  it("takes the clip's own video, else the project's with its name or its path's last piece, else none", async () => {
    expect(await resolveClipVideo(clip("a"))).toEqual({ path: "/media/a.mp4", filename: "a.mp4" });
    expect(await resolveClipVideo(clip("a", { videoPath: null }))).toBeNull();

    vi.mocked(loadProject).mockResolvedValueOnce(project({ videoPath: "/games/g1.mp4", videoFilename: "" }));
    expect(await resolveClipVideo(clip("a", { videoPath: null, projectId: "p1" }))).toEqual({ path: "/games/g1.mp4", filename: "g1.mp4" });
    vi.mocked(loadProject).mockResolvedValueOnce(project({ videoPath: "/games/g1.mp4", videoFilename: "Final" }));
    expect(await resolveClipVideo(clip("a", { videoPath: null, projectId: "p1" }))).toEqual({ path: "/games/g1.mp4", filename: "Final" });
    vi.mocked(loadProject).mockResolvedValueOnce(project({ videoPath: "" }));
    expect(await resolveClipVideo(clip("a", { videoPath: "", projectId: "p1" }))).toBeNull();
    vi.mocked(loadProject).mockRejectedValueOnce(new Error("Project could not be found."));
    expect(await resolveClipVideo(clip("a", { videoPath: null, projectId: "gone" }))).toBeNull();
  });
});

describe("openFirstPresentationClip", () => {
  it.each<[string, Presentation, [id: string, sequence: number] | null]>([
    [
      "skips a list whose first usable clip has no video, though its second has one",
      presentation([
        [1, [clip("a", { videoPath: null }), clip("b")]],
        [2, [clip("c")]],
      ]),
      ["c", 1],
    ],
    ["follows orderIndex, not the stored order", presentation([[2, [clip("late")]], [1, [clip("early")]]]), ["early", 1]],
    [
      "takes an empty range, skips a reversed one and a hidden one",
      presentation([[1, [clip("hidden", { isVisible: false }), clip("reversed", { clipStartSeconds: 8, clipEndSeconds: 4 }), clip("empty", { clipStartSeconds: 4, clipEndSeconds: 4 })]]]),
      // The list's place of the clip, counted from 1, is its sequence.
      ["empty", 3],
    ],
    ["opens nothing when no list yields a clip", presentation([[1, [clip("a", { isVisible: false })]], [2, []]]), null],
  ])("%s", async (_, given, expected) => {
    await openFirstPresentationClip(given);
    if (expected === null) {
      expect(openVideoWindow).not.toHaveBeenCalled();
      expect(readClipReviewState().item).toBeNull();
      return;
    }
    const [id, sequence] = expected;
    expect(openVideoWindow).toHaveBeenCalledWith({ path: `/media/${id}.mp4`, filename: `${id}.mp4` }, { placement: "presentation" });
    expect(readClipReviewState()).toMatchObject({ status: "reviewing", item: { id, sequence, categoryName: "Rebound", descriptorNames: ["Left"] } });
  });
});
