import { describe, expect, it } from "vitest";
import { clipReviewHotkeyDirection, isReservedPlaybackKey, playbackHotkeyAction } from "./playbackSync";
import { keyCandidates } from "./runtimeShortcuts";
import { playerKeyAction } from "./useVideoPlayback";
import { clipReviewKeys, isReservedDashboardHotkey, playbackKeys, videoPlayerKeys, workstationKeyOwner } from "./workstationKeys";

const letters = "abcdefghijklmnopqrstuvwxyz".split("");

function press(key: string, modifiers: Partial<Pick<KeyboardEvent, "shiftKey" | "ctrlKey" | "altKey" | "metaKey">> = {}) {
  return new KeyboardEvent("keydown", { key, code: `Key${key.toUpperCase()}`, ...modifiers });
}

describe("the workstation's own keys", () => {
  // The lists must stay the keys that the handlers really answer: a key a handler took without
  // being listed would be handed to a dashboard button and do two things at once.
  it("are exactly the letters the playback, clip review and video player handlers answer", () => {
    expect(letters.filter((key) => playbackHotkeyAction(press(key)) !== null)).toEqual([...playbackKeys].sort());
    expect(letters.filter((key) => clipReviewHotkeyDirection(press(key)) !== null)).toEqual([...clipReviewKeys].sort());
    const playerOnly = letters.filter((key) => playerKeyAction(press(key)) !== null && !isReservedPlaybackKey(key));
    expect(playerOnly).toEqual([...videoPlayerKeys].sort());
    expect(letters.filter((key) => isReservedDashboardHotkey(key))).toEqual(
      [...playbackKeys, ...clipReviewKeys, ...videoPlayerKeys].sort(),
    );
  });

  it("are refused with the modifiers under which a handler still answers them", () => {
    // The video player ignores modifiers, and Shift still reaches the playback keys.
    expect(playerKeyAction(press("j", { ctrlKey: true }))).not.toBeNull();
    expect(playbackHotkeyAction(press("q", { shiftKey: true }))).not.toBeNull();
    // Q, W, E and A, S, D are never forwarded, so a combination of them could tag in one window only.
    expect(keyCandidates(press("e", { ctrlKey: true }))).toEqual([]);
    expect(keyCandidates(press("a", { shiftKey: true }))).toEqual([]);
  });

  it.each<[string | null, string | null]>([
    ["J", "videoWindow"],
    [" ctrl + k ", "videoWindow"],
    ["Shift+Command/Ctrl+L", "videoWindow"],
    ["q", "playback"],
    ["Shift+E", "playback"],
    ["Ctrl+W", "playback"],
    ["A", "clipReview"],
    ["Shift+A", "clipReview"],
    ["Ctrl+B", null],
    ["G", null],
    ["F5", null],
    ["Shift++", null],
    ["Shift+", null],
    ["", null],
    [null, null],
  ])("%j belongs to %j", (hotkey, owner) => {
    expect(workstationKeyOwner(hotkey)).toBe(owner);
  });
});
