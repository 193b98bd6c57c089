import { describe, expect, it } from "vitest";
import {
  boundedSeekTime,
  isLocalFileUrl,
  nextOnLadder,
  slowDownLadder,
  speedUpLadder,
  videoErrorMessage,
  videoMimeType,
} from "./videoController";

describe("rate ladders", () => {
  it.each<[string, number, number]>([
    ["speed-up from 1", 1, 1.5],
    ["speed-up from 3 wraps to 1", 3, 1],
    ["speed-up from 0.5 jumps to 1.5", 0.5, 1.5],
    ["speed-up from 0.25 jumps to 1.5", 0.25, 1.5],
  ])("%s", (_, rate, next) => {
    expect(nextOnLadder(rate, speedUpLadder)).toBe(next);
  });

  it.each<[string, number, number]>([
    ["slow-down from 1", 1, 0.75],
    ["slow-down from 0.25 wraps to 1", 0.25, 1],
    ["slow-down from 2 jumps to 0.75", 2, 0.75],
    ["slow-down from an odd rate jumps to 0.75", 1.25, 0.75],
  ])("%s", (_, rate, next) => {
    expect(nextOnLadder(rate, slowDownLadder)).toBe(next);
  });
});

describe("video facts", () => {
  it.each<[string, string]>([
    ["C:\\games\\match.MOV", "video/quicktime"],
    ["/home/coach/match.mkv", "video/mp4"],
    ["/home/coach/clip.WebM", "video/webm"],
    ["/home/coach/no-extension", "video/mp4"],
  ])("%s has the type %s", (path, type) => {
    expect(videoMimeType(path)).toBe(type);
  });

  it.each<[number | null, string, string]>([
    [4, "asset://localhost/%2Fhome%2Fgame.mp4", "The local video could not be opened. Check that the file is accessible and encoded as a supported MP4/H.264, MOV, or WebM video."],
    [4, "http://asset.localhost/C%3A%5Cgame.mp4", "The local video could not be opened. Check that the file is accessible and encoded as a supported MP4/H.264, MOV, or WebM video."],
    [4, "/home/game.mp4", "The selected video codec is not supported by the current system player."],
    [2, "asset://localhost/x", "The video file could not be loaded. It may have been moved, deleted, or blocked by local file access."],
    [3, "asset://localhost/x", "The selected video could not be decoded."],
    [1, "asset://localhost/x", "The video could not be loaded."],
    [null, "asset://localhost/x", "The video could not be loaded."],
  ])("error code %s on %s", (code, url, text) => {
    expect(videoErrorMessage(code, url)).toBe(text);
  });

  it("knows the local-file URLs", () => {
    expect(isLocalFileUrl("ASSET://localhost/a")).toBe(true);
    expect(isLocalFileUrl("https://example.org/a.mp4")).toBe(false);
    expect(isLocalFileUrl(null)).toBe(false);
  });

  it.each<[number, number, number]>([
    [-3, 60, 0],
    [75, 60, 60],
    [75, Number.NaN, 75],
    [Number.NaN, 60, 0],
  ])("a seek to %s of a %s s video lands on %s", (time, duration, landed) => {
    expect(boundedSeekTime(time, duration)).toBe(landed);
  });
});
