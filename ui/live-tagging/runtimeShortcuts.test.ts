import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { writePlaybackClock } from "./playbackSync";
import {
  forwardingDecision,
  installRuntimeShortcutForwarding,
  keyCandidates,
  subscribeRuntimeShortcut,
  type RuntimeShortcutMessage,
} from "./runtimeShortcuts";

type Keys = Partial<Pick<KeyboardEvent, "key" | "code" | "altKey" | "ctrlKey" | "metaKey" | "shiftKey" | "repeat">> & { target?: EventTarget | null };

function press(keys: Keys) {
  return { key: "", code: "", altKey: false, ctrlKey: false, metaKey: false, shiftKey: false, repeat: false, target: document.body, ...keys };
}

beforeEach(() => localStorage.clear());

describe("key candidates", () => {
  const input = document.createElement("input");
  const editable = document.createElement("div");
  editable.setAttribute("contenteditable", "true");
  it.each<[string, Keys, string[]]>([
    ["K", { key: "k", code: "KeyK" }, ["k"]],
    ["Shift+K", { key: "K", code: "KeyK", shiftKey: true }, ["shift+k"]],
    ["Ctrl+K", { key: "k", code: "KeyK", ctrlKey: true }, ["ctrl+k", "command/ctrl+k"]],
    ["Meta+K", { key: "k", code: "KeyK", metaKey: true }, ["command+k", "command/ctrl+k"]],
    ["Shift+Ctrl+K", { key: "K", code: "KeyK", shiftKey: true, ctrlKey: true }, ["shift+ctrl+k"]],
    ["Shift+Meta+K", { key: "K", code: "KeyK", shiftKey: true, metaKey: true }, ["shift+command/ctrl+k", "shift+command+k"]],
    ["Ctrl+Meta+K", { key: "k", code: "KeyK", ctrlKey: true, metaKey: true }, []],
    ["Shift+Ctrl+Meta+K", { key: "K", code: "KeyK", shiftKey: true, ctrlKey: true, metaKey: true }, []],
    ["Alt+K", { key: "k", code: "KeyK", altKey: true }, []],
    ["K in a text field", { key: "k", code: "KeyK", target: input }, []],
    ["K in an editable block", { key: "k", code: "KeyK", target: editable }, []],
    ["Shift+1 is the digit", { key: "!", code: "Digit1", shiftKey: true }, ["shift+1"]],
    ["the K key on another layout", { key: "л", code: "KeyK" }, ["k"]],
    ["a key without a letter code", { key: "F2", code: "F2" }, ["f2"]],
    ["J", { key: "j", code: "KeyJ" }, ["j"]],
    ["a target that is not an element", { key: "k", code: "KeyK", target: window }, ["k"]],
  ])("%s", (_name, keys, expected) => {
    expect(keyCandidates(press(keys))).toEqual(expected);
  });

  it.each([
    ["KeyA", "a"], ["KeyS", "s"], ["KeyD", "d"], ["KeyQ", "q"], ["KeyW", "w"], ["KeyE", "e"],
    ["ArrowLeft", "ArrowLeft"], ["ArrowUp", "ArrowUp"], ["Enter", "Enter"], ["Escape", "Escape"],
    ["Tab", "Tab"], ["Backspace", "Backspace"], ["Delete", "Delete"], ["Space", " "],
  ])("%s gives nothing, also with Shift", (code, key) => {
    expect(keyCandidates(press({ code, key }))).toEqual([]);
    expect(keyCandidates(press({ code, key, shiftKey: true }))).toEqual([]);
  });
});

describe("forwarding", () => {
  let remove: (() => void) | null = null;
  afterEach(() => remove?.());

  // A held key repeats about 25 times a second: each repeat used to make one more register.
  it("a repeated key-down keeps its default away but forwards nothing", () => {
    expect(forwardingDecision(press({ key: "k", code: "KeyK", repeat: true }))).toEqual({ preventDefault: true, candidates: [] });
    expect(forwardingDecision(press({ key: "k", code: "KeyK" }))).toEqual({ preventDefault: true, candidates: ["k"] });
    expect(forwardingDecision(press({ key: "a", code: "KeyA", repeat: true }))).toEqual({ preventDefault: false, candidates: [] });
  });

  // J seeks the video window's player back 10 s; the tag took the time after that seek.
  it("carries the clock read before the window's own key handlers run", async () => {
    writePlaybackClock({ getCurrentTime: () => 42, getDuration: () => 600 }, true);
    const received: RuntimeShortcutMessage[] = [];
    const stop = subscribeRuntimeShortcut((message) => received.push(message));
    remove = installRuntimeShortcutForwarding();
    // The player listens on the window too and publishes its new time at once.
    const player = () => writePlaybackClock({ getCurrentTime: () => 32, getDuration: () => 600 }, true);
    window.addEventListener("keydown", player);
    const events = [
      new KeyboardEvent("keydown", { key: "j", code: "KeyJ", cancelable: true, bubbles: true }),
      new KeyboardEvent("keydown", { key: "j", code: "KeyJ", repeat: true, cancelable: true, bubbles: true }),
      new KeyboardEvent("keydown", { key: "a", code: "KeyA", cancelable: true, bubbles: true }),
      new KeyboardEvent("keydown", { key: "x", code: "KeyX", cancelable: true, bubbles: true }),
    ];
    events.forEach((event) => document.body.dispatchEvent(event));
    window.removeEventListener("keydown", player);
    expect(events.map((event) => event.defaultPrevented)).toEqual([true, true, false, true]);
    await vi.waitFor(() => expect(received).toHaveLength(2));
    expect(received.map((message) => [message.candidates, message.clockSeconds])).toEqual([[["j"], 42], [["x"], 32]]);
    stop();
  });
});
