import { describe, expect, it } from "vitest";
import { convertFileSrc } from "./localFile";

describe("convertFileSrc", () => {
  it.each([
    ["/home/coach/Videos/game.mp4", "asset://localhost/%2Fhome%2Fcoach%2FVideos%2Fgame.mp4"],
    ["/home/coach/Game 1 (final).mp4", "asset://localhost/%2Fhome%2Fcoach%2FGame%201%20(final).mp4"],
    ["/v/a#b?c=d&e%20.mov", "asset://localhost/%2Fv%2Fa%23b%3Fc%3Dd%26e%2520.mov"],
    ["/home/тренер/игра.webm", "asset://localhost/%2Fhome%2F%D1%82%D1%80%D0%B5%D0%BD%D0%B5%D1%80%2F%D0%B8%D0%B3%D1%80%D0%B0.webm"],
  ])("puts %s into one encoded component", (path, url) => {
    expect(convertFileSrc(path)).toBe(url);
  });

  it("round-trips through one decode", () => {
    const path = "/tmp/50% off/%2F literally.mp4";
    const url = convertFileSrc(path);
    expect(url.split("/").length).toBe(4);
    expect(decodeURIComponent(url.slice("asset://localhost/".length))).toBe(path);
  });

  it("throws on a lone surrogate, which has no UTF-8 form", () => {
    expect(() => convertFileSrc("/v/\ud800.mp4")).toThrow(URIError);
  });
});
