import { describe, expect, it } from "vitest";
import { userFacingErrorMessage } from "./userFacingErrorMessage";

const fallback = "Something went wrong.";

describe("userFacingErrorMessage", () => {
  it.each<[string, unknown, string]>([
    ["a plain error message", new Error("Video playback failed."), "Video playback failed."],
    ["a trimmed message", new Error("  Enter a project name.\n"), "Enter a project name."],
    ["a plain text", "Project could not be found.", "Project could not be found."],
    ["a record with a message", { message: "Folder is gone." }, "Folder is gone."],
    ["an SQL prefix in any case", new Error("SQL. near FROM: syntax error"), fallback],
    ["a word inside another", new Error("Stacked request"), fallback],
    ["the framework's refusal", "Command plugin:sql|execute not allowed by ACL", fallback],
    ["a dispatcher miss", "Command App_info not found", fallback],
    ["a permission text", "Permission denied", fallback],
    ["an invoke failure", new Error("invoke failed"), fallback],
    ["a backend text", "backend unavailable", fallback],
    ["a trace", "see trace above", fallback],
    ["a blank message", new Error("   "), fallback],
    ["a blank text", " \t", fallback],
    ["an empty message", new Error(""), fallback],
    ["a message that is not text", { message: 42 }, fallback],
    ["null", null, fallback],
    ["undefined", undefined, fallback],
    ["a number", 404, fallback],
  ])("%s", (_, error, expected) => {
    expect(userFacingErrorMessage(error, fallback)).toBe(expected);
  });
});
