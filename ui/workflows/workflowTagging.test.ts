import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { subscribeAppNavigation } from "../shell/windows";
import { isLayoutSavingPaused } from "../shell/windows/workstationLayout";
import { openBuilderFromTagging, returnToTagging, workflowsPagePath } from "./workflowTagging";
import type { WorkflowWindowMode } from "./workflowWindowRules";

// The records of the projects not open, kept in the database: the test says what comes back.
const storedRecords = vi.hoisted(() => new Map<string, Record<string, string>>());
vi.mock("../data/projectRecordsArchive", () => ({
  moveProjectRecordsBack: vi.fn(async (projectId: string) => {
    for (const [key, value] of Object.entries(storedRecords.get(projectId) ?? {})) localStorage.setItem(key, value);
    storedRecords.delete(projectId);
    return [];
  }),
}));

// Outside the desktop shell: the steps that read or move windows are skipped, the rest runs.
function context(projectId: string | null, isCreationMode = false) {
  const modes: WorkflowWindowMode[] = [];
  return { modes, value: { workflowId: "w 1", projectId, isCreationMode, setMode: (mode: WorkflowWindowMode) => modes.push(mode) } };
}

const editSession = () => JSON.parse(localStorage.getItem("korvi.runtimeEditSession") ?? "null");

beforeEach(() => {
  localStorage.clear();
  storedRecords.clear();
});
afterEach(() => vi.useRealTimers());

describe("switching between tagging and the builder", () => {
  it("does nothing in creation mode and only switches the mode without a project", async () => {
    const creation = context("p1", true);
    await openBuilderFromTagging(creation.value);
    await returnToTagging(creation.value);
    expect(creation.modes).toEqual([]);
    const alone = context(null);
    await openBuilderFromTagging(alone.value);
    await returnToTagging(alone.value);
    expect(alone.modes).toEqual(["builder", "preview"]);
    expect(editSession()).toBeNull();
  });

  it("records where tagging stopped, pauses the layout and hands main the workflow", async () => {
    localStorage.setItem("korvi.playbackClock", JSON.stringify({ timestampSeconds: 42.5, durationSeconds: 60, isPlaying: true, updatedAt: "t" }));
    const paths: string[] = [];
    const unsubscribe = subscribeAppNavigation((path) => paths.push(path));
    const edit = context("p1");
    await openBuilderFromTagging(edit.value);
    // The navigation arrives as a message, later on a busy machine.
    await vi.waitFor(() => expect(paths).toHaveLength(1));
    unsubscribe();
    expect(edit.modes).toEqual(["builder"]);
    expect(editSession()).toMatchObject({ projectId: "p1", workflowId: "w 1", timestampSeconds: 42.5, wasPlaying: true, matrixWasOpen: false });
    expect(isLayoutSavingPaused("p1", "workflow")).toBe(true);
    expect(paths).toHaveLength(1);
    expect(paths[0]).toMatch(/^\/korvi\/workflows\?workflowId=w%201&edit=\d+$/);
  });

  it("returns to preview, seeks to the edit time with its play state, clears the session and lifts the pause 800 ms later", async () => {
    localStorage.setItem(
      "korvi.runtimeEditSession",
      JSON.stringify({ projectId: "p1", workflowId: "w 1", timestampSeconds: 42.5, wasPlaying: true, matrixWasOpen: false, createdAt: "t" }),
    );
    localStorage.setItem(
      "korvi.registerFeed.projectSession.p1",
      JSON.stringify({ projectId: "p1", workflowId: "w 1", videoPath: "/v/game.mp4", videoFilename: "game.mp4", lastVideoTimestampSeconds: 3, updatedAt: "t" }),
    );
    localStorage.setItem("korvi.workstation.layoutSavingPaused", JSON.stringify({ "p1:workflow": new Date().toISOString() }));
    vi.spyOn(window, "open").mockImplementation(() => null);
    vi.useFakeTimers();
    const back = context("p1");
    await returnToTagging(back.value);
    expect(back.modes).toEqual(["preview"]);
    expect(JSON.parse(localStorage.getItem("korvi.playbackCommand.latest") ?? "null")).toMatchObject({ timestampSeconds: 42.5, playAfterSeek: true });
    expect(editSession()).toBeNull();
    expect(isLayoutSavingPaused("p1", "workflow")).toBe(true);
    await vi.advanceTimersByTimeAsync(800);
    expect(isLayoutSavingPaused("p1", "workflow")).toBe(false);
  });

  // Fault guarded: with another project opened from main meanwhile, this project's session and
  // tags were in the database; the window went back to tagging without them (no video, an empty
  // feed the next tag would start over).
  it("brings the project's records back before it returns to tagging", async () => {
    storedRecords.set("p1", {
      "korvi.registerFeed.projectSession.p1": JSON.stringify({ projectId: "p1", workflowId: "w 1", videoPath: "/v/game.mp4", videoFilename: "game.mp4", lastVideoTimestampSeconds: 3, updatedAt: "t" }),
      "korvi.registerFeed.project.p1": JSON.stringify({ items: [{ id: "r1" }], updatedAt: "t" }),
    });
    const opened = vi.spyOn(window, "open").mockImplementation(() => null);
    const back = context("p1");
    await returnToTagging(back.value);
    expect(localStorage.getItem("korvi.registerFeed.project.p1")).not.toBeNull();
    // The video reopens from the session that came back.
    expect(String(opened.mock.calls[0]?.[0])).toMatch(/^\/video-window\//);
  });

  it("builds the workflows page path with the id encoded", () => {
    expect(workflowsPagePath("a/b c", 1700000000000)).toBe("/korvi/workflows?workflowId=a%2Fb%20c&edit=1700000000000");
  });
});
