import { describe, expect, it } from "vitest";
import { isVideoWindowLabel, isWorkflowWindowLabel, videoSessionIdFromLabel, videoWindowLabel, workflowWindowLabel } from "./labels";
import { clipEditorWindowUrl, videoWindowUrl, workflowWindowUrl } from "./urls";

describe("window labels and URLs", () => {
  it("replace every character but letters, digits, - and _ in labels", () => {
    expect(workflowWindowLabel("a b/c")).toBe("workflow-window-a-b-c");
    expect(videoWindowLabel("ü.1_x-y")).toBe("video-window---1_x-y");
  });

  it.each([
    ["a b/c", ["builder", null, false], "/workflow-builder/a%20b%2Fc"],
    ["a b/c", ["preview", "p 1", true], "/workflow-builder/a%20b%2Fc?mode=preview&projectId=p+1&creationMode=1"],
    ["w", ["builder", "p", false], "/workflow-builder/w?projectId=p"],
  ] as const)("workflow %s %j", (id, [mode, projectId, creationMode], url) => {
    expect(workflowWindowUrl(id, mode, projectId, creationMode)).toBe(url);
  });

  // Regression: an unencoded clip id with "/", "?", "#" or "%" broke the clip editor's route.
  it("encode clip and session ids in their routes", () => {
    expect(clipEditorWindowUrl("a/b?c#d%e")).toBe("/clip-editor/a%2Fb%3Fc%23d%25e");
    expect(videoWindowUrl("s/1")).toBe("/video-window/s%2F1");
  });

  it.each([
    ["video-window-abc", "abc"],
    ["video-window-", null],
    ["video-windowabc", null],
    ["workflow-window-x", null],
  ])("reads the session id of %s", (label, id) => {
    expect(videoSessionIdFromLabel(label)).toBe(id);
  });

  it("tell the families by their prefix without the dash", () => {
    expect([isVideoWindowLabel("video-window"), isWorkflowWindowLabel("workflow-windowx"), isVideoWindowLabel("main")]).toEqual([
      true,
      true,
      false,
    ]);
  });
});
