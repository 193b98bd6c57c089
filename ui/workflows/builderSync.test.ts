import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  builderSyncChannelName,
  createSnapshotPublisher,
  parseBuilderSyncMessage,
  publishWorkflowSnapshot,
  waitForSavedSnapshot,
  type WorkflowSnapshot,
} from "./builderSync";

function snapshot(fields: Partial<WorkflowSnapshot> = {}): WorkflowSnapshot {
  return {
    workflowId: "w1",
    template: null,
    sections: [],
    buttons: [],
    selectedItem: null,
    selectedButtonId: null,
    saveStatus: "idle",
    lastSavedAt: null,
    error: null,
    lastUpdatedAt: "2026-01-01T00:00:00.000Z",
    ...fields,
  };
}

// Messages between channel objects arrive as tasks; this lets them land.
const delivered = () => new Promise((resolve) => setTimeout(resolve, 20));

describe("builder sync messages", () => {
  it.each<[string, unknown, boolean]>([
    ["a snapshot", { type: "snapshot", snapshot: snapshot() }, true],
    ["a command", { type: "command", command: { type: "save-now", workflowId: "w1", requestId: "r" } }, true],
    ["a command of an unknown type", { type: "command", command: { type: "explode", workflowId: "w1" } }, false],
    ["a button update without a patch", { type: "command", command: { type: "update-button", workflowId: "w1", buttonId: "b" } }, false],
    ["a command without a workflow", { type: "command", command: { type: "save-now" } }, false],
    ["a snapshot without lists", { type: "snapshot", snapshot: { workflowId: "w1" } }, false],
    ["JSON text", JSON.stringify({ type: "snapshot", snapshot: snapshot() }), false],
  ])("%s is read: %s", (_, data, read) => {
    expect(parseBuilderSyncMessage(data) !== null).toBe(read);
  });
});

describe("waitForSavedSnapshot", () => {
  // Regression: Save during an autosave took that autosave's "saved" as its answer, and a new
  // workflow's window closed before the save of the name just typed had run.
  it("takes only the reply to its own request", async () => {
    const answer = waitForSavedSnapshot("w1", "mine", 2000);
    await delivered();
    publishWorkflowSnapshot(snapshot({ saveStatus: "saved", lastSavedAt: "early" }));
    publishWorkflowSnapshot(snapshot({ saveStatus: "saved", lastSavedAt: "theirs" }), "other");
    publishWorkflowSnapshot(snapshot({ workflowId: "w2", saveStatus: "saved" }), "mine");
    publishWorkflowSnapshot(snapshot({ saveStatus: "saving" }), "mine");
    publishWorkflowSnapshot(snapshot({ saveStatus: "saved", lastSavedAt: "mine" }), "mine");
    expect((await answer)?.lastSavedAt).toBe("mine");
  });

  describe("with fake timers", () => {
    beforeEach(() => vi.useFakeTimers());
    afterEach(() => vi.useRealTimers());

    it("gives up after 2,500 ms with nothing", async () => {
      let result: WorkflowSnapshot | null | undefined;
      void waitForSavedSnapshot("w1", "r").then((value) => (result = value));
      await vi.advanceTimersByTimeAsync(2499);
      expect(result).toBeUndefined();
      await vi.advanceTimersByTimeAsync(1);
      expect(result).toBeNull();
    });
  });
});

describe("createSnapshotPublisher", () => {
  it("sends at most one snapshot a frame, made from the latest state, and answers at once", () => {
    const sent: [string, string | undefined][] = [];
    let state = "a";
    let frame: (() => void) | null = null;
    const publisher = createSnapshotPublisher(() => snapshot({ lastSavedAt: state }), {
      publish: (made, replyTo) => sent.push([made.lastSavedAt!, replyTo]),
      schedule: (callback) => {
        frame = callback;
        return () => (frame = null);
      },
    });
    publisher.schedule();
    state = "b";
    publisher.schedule();
    state = "c";
    expect(sent).toEqual([]);
    frame!();
    expect(sent).toEqual([["c", undefined]]);
    publisher.schedule();
    publisher.publishNow(snapshot({ lastSavedAt: "reply" }), "r1");
    expect(frame).toBeNull();
    expect(sent).toEqual([
      ["c", undefined],
      ["reply", "r1"],
    ]);
  });
});

it("uses the channel name of the protocol", () => {
  expect(builderSyncChannelName).toBe("korvi-workflow-builder-sync");
});
