import { beforeEach, describe, expect, it, vi } from "vitest";
import { announceClipEditorClip, readActiveClipEditorClipId, subscribeClipEditorOpen } from "./clipEditorRecords";
import { readPresentationModeState, subscribePresentationModeWindowStatus, publishPresentationModeWindowStatus } from "./presentationModeRecords";
import { clearRuntimeEditSessionOfProject, readRuntimeEditSession, writeRuntimeEditSession } from "./runtimeEditSession";
import { clearVideoWindowSessions, createVideoWindowSession, readVideoWindowSession } from "./videoWindowSessions";

const session = { projectId: "p1", workflowId: "w1", timestampSeconds: 12.5, wasPlaying: true, matrixWasOpen: false, createdAt: "t" };

describe("per-window records", () => {
  beforeEach(() => localStorage.clear());

  it.each([
    ["a whole session", session, session],
    ["an empty workflow id", { ...session, workflowId: "" }, null],
    ["a time stored as text", { ...session, timestampSeconds: "12" }, { ...session, timestampSeconds: null }],
    ["flags as truth values", { ...session, wasPlaying: 1, matrixWasOpen: "" }, { ...session, wasPlaying: true }],
  ])("runtime edit session: %s", (_name, stored, expected) => {
    writeRuntimeEditSession(stored as typeof session);
    expect(readRuntimeEditSession()).toEqual(expected);
  });

  it("clears the runtime edit session of its own project only", () => {
    writeRuntimeEditSession(session);
    clearRuntimeEditSessionOfProject("p2");
    expect(readRuntimeEditSession()).not.toBeNull();
    clearRuntimeEditSessionOfProject("p1");
    expect(readRuntimeEditSession()).toBeNull();
  });

  it("reads the presentation mode state with defaults", () => {
    localStorage.setItem("korvi.presentationMode.state", "not json");
    expect(readPresentationModeState()).toMatchObject({ clipId: null, listId: null });
    localStorage.setItem("korvi.presentationMode.state", JSON.stringify({ clipId: "c", updatedAt: "t" }));
    expect(readPresentationModeState()).toEqual({ clipId: "c", listId: null, updatedAt: "t" });
  });

  it("stores video sessions one key each and reads back only whole ones", () => {
    const first = createVideoWindowSession({ path: "/v/a.mp4", filename: "a.mp4", duration: 3 });
    const second = createVideoWindowSession({ path: "/v/a.mp4", filename: "a.mp4" });
    expect(first.id).not.toBe(second.id);
    expect(JSON.parse(localStorage.getItem(`korvi.videoWindowSession.${first.id}`) ?? "{}").duration).toBe(3);
    expect(readVideoWindowSession(first.id)).toEqual({ id: first.id, path: "/v/a.mp4", filename: "a.mp4", openedAt: first.openedAt });
    localStorage.setItem("korvi.videoWindowSession.x", JSON.stringify({ id: "x", path: "", filename: "a" }));
    expect(readVideoWindowSession("x")).toBeNull();
    localStorage.setItem("korvi.videoWindowSessionother", "kept");
    clearVideoWindowSessions();
    expect(Object.keys(localStorage)).toEqual(["korvi.videoWindowSessionother"]);
  });

  it("fails the session store when storage refuses it", () => {
    const setItem = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("quota");
    });
    try {
      expect(() => createVideoWindowSession({ path: "/a", filename: "a" })).toThrow("quota");
      expect(() => announceClipEditorClip("c1")).not.toThrow();
    } finally {
      setItem.mockRestore();
    }
  });
});

describe("cross-window messages", () => {
  beforeEach(() => localStorage.clear());

  it("announces the clip editor's clip in storage and on its channel", async () => {
    const heard = vi.fn();
    const stop = subscribeClipEditorOpen(heard);
    announceClipEditorClip("c/1");
    await vi.waitFor(() => expect(heard).toHaveBeenCalledWith({ type: "clip-editor:open", clipId: "c/1" }));
    stop();
    expect(readActiveClipEditorClipId()).toBe("c/1");
  });

  it("hears the presentation mode status from the channel and from other windows' storage events", async () => {
    const heard = vi.fn();
    const stop = subscribePresentationModeWindowStatus(heard);
    publishPresentationModeWindowStatus(true);
    await vi.waitFor(() => expect(heard).toHaveBeenCalledWith(expect.objectContaining({ isOpen: true })));
    expect(JSON.parse(localStorage.getItem("korvi.presentationMode.windowStatus") ?? "{}").isOpen).toBe(true);
    window.dispatchEvent(new StorageEvent("storage", { key: "korvi.presentationMode.windowStatus", newValue: '{"isOpen":false}' }));
    window.dispatchEvent(new StorageEvent("storage", { key: "korvi.presentationMode.windowStatus", newValue: "{" }));
    expect(heard).toHaveBeenLastCalledWith(expect.objectContaining({ isOpen: false }));
    stop();
    heard.mockClear();
    window.dispatchEvent(new StorageEvent("storage", { key: "korvi.presentationMode.windowStatus", newValue: '{"isOpen":true}' }));
    expect(heard).not.toHaveBeenCalled();
  });
});
