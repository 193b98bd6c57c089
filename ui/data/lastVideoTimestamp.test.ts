import { afterEach, describe, expect, it } from "vitest";
import { writeProjectSession, writeRegisterFeed, type RegisterItem } from "../live-tagging/registerFeedStore";
import { lastVideoTimestamp, lastVideoTimestampOf } from "./lastVideoTimestamp";

const item = (sequence: number, timestampSeconds: number | null) => ({ sequence, timestampSeconds });

afterEach(() => localStorage.clear());

describe("lastVideoTimestamp", () => {
  it.each<[string, number | null, Array<ReturnType<typeof item>>, number | null]>([
    ["the session's time first", 83.5, [item(9, 400)], 83.5],
    ["a session time of 0 counts", 0, [item(9, 400)], 0],
    ["else the highest sequence with a time", null, [item(2, 20), item(7, 70), item(9, null), item(3, 30)], 70],
    ["the first of equal sequences", null, [item(4, 40), item(4, 44)], 40],
    ["none without timed registers", null, [item(1, null)], null],
    ["none without anything", null, [], null],
  ])("%s", (_, stored, items, expected) => {
    expect(lastVideoTimestampOf({ lastVideoTimestampSeconds: stored }, items)).toBe(expected);
  });

  it("reads the project's own session and feed", () => {
    writeProjectSession("p1", "w1", { videoPath: "/v.mp4", videoFilename: "v.mp4" });
    writeRegisterFeed([{ id: "r1", sequence: 3, timestampSeconds: 12.5 } as RegisterItem], null, [], [], "p1");
    writeProjectSession("p2", "w1", { lastVideoTimestampSeconds: 99 });
    expect(lastVideoTimestamp("p1")).toBe(12.5);
    expect(lastVideoTimestamp("p2")).toBe(99);
    expect(lastVideoTimestamp("p3")).toBeNull();
  });
});
