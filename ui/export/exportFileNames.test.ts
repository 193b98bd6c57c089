import { describe, expect, it } from "vitest";
import {
  clipExportFileName,
  fileNameErrors,
  listExportFileName,
  nativeExportFileName,
  presentationExportFileName,
  validateExportFileName,
} from "./exportFileNames";

describe("offered file names", () => {
  it.each([
    [clipExportFileName, "Drive / Kick?", "Drive _ Kick_.mp4"],
    [clipExportFileName, "...", "clip.mp4"],
    [clipExportFileName, "   ", "clip.mp4"],
    [clipExportFileName, "a\tb", "a_b.mp4"],
    [clipExportFileName, 'x<>:"|*\\', "x_______.mp4"],
    [listExportFileName, "Q1...", "Q1.mp4"],
    [listExportFileName, "Q1 . .", "Q1.mp4"],
    [listExportFileName, "", "list.mp4"],
    [presentationExportFileName, "  Final: Game 3 ", "Final_ Game 3.mp4"],
    [presentationExportFileName, ". .", "presentation.mp4"],
  ])("%o of %j is %j", (make, name, expected) => {
    const record = make === clipExportFileName ? { clipName: name } : { name };
    expect(make(record)).toBe(expected);
  });

  it("falls back when the name is absent", () => {
    expect(clipExportFileName({ clipName: null })).toBe("clip.mp4");
    expect(listExportFileName({})).toBe("list.mp4");
  });
});

describe("validateExportFileName", () => {
  it.each([
    ["  ", "", fileNameErrors.empty],
    [".mp4", "", fileNameErrors.empty],
    ["  .MP4", "", fileNameErrors.empty],
    ["Game.MP4", "Game.MP4", ""],
    ["Game", "Game.mp4", ""],
    ["  Game 1  ", "Game 1.mp4", ""],
    ["a:b", "", fileNameErrors.characters],
    ["tab\there", "", fileNameErrors.characters],
    ["Game.", "", fileNameErrors.trailing],
    ["Game..mp4", "", fileNameErrors.trailing],
  ])("%j gives %j / %j", (text, fileName, error) => {
    expect(validateExportFileName(text)).toEqual({ fileName, error });
  });

  it("words the characters error with plain quotes and one blank between the parts", () => {
    expect(fileNameErrors.characters).toBe('File name cannot contain < > : " / \\ | ? * characters.');
  });
});

describe("nativeExportFileName", () => {
  it.each([
    ["Game 1", "Game 1.mp4"],
    ["Game 1.MP4", "Game 1.MP4"],
    ["a/b:c", "a_b_c.mp4"],
    [" ... ", "clip.mp4"],
    ["", "clip.mp4"],
    ["name.", "name.mp4"],
    [". name", " name.mp4"],
    ["name\t", "name_.mp4"],
  ])("%j is written as %j", (name, expected) => {
    expect(nativeExportFileName(name)).toBe(expected);
  });
});
