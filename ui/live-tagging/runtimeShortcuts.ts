// Key presses made in the register feed and video windows reach the runtime dashboard in the
// workflow window as hotkey candidates. The dashboard matches its own window's keys by the same
// rules, so a hotkey means one thing wherever the focus is.
import { postOnChannel, subscribeChannel } from "../shell/windows/crossWindowChannel";
import { isPlainObject, nowIso } from "../shell/windows/localRecords";
import { isReservedPlaybackKey, isTextEntryTarget, readPlaybackClockTime } from "./playbackSync";

export const runtimeShortcutChannel = "korvi-runtime-shortcut";

export const nonForwardedKeys: readonly string[] = [
  "a", "d", "s", "arrowdown", "arrowleft", "arrowright", "arrowup",
  "backspace", "delete", "enter", "escape", "space", "tab",
];

export interface RuntimeShortcutMessage {
  type: "runtime-shortcut:trigger";
  candidates: string[];
  requestedAt: string;
  // The playback clock read at the press, before the sender's own player reacts to the key (J
  // seeks back 10 s there): the tag belongs to the moment the key went down. Null without a clock;
  // absent from a sender that does not read it, whose receiver then reads the clock itself.
  clockSeconds?: number | null;
}

type KeyFacts = Pick<KeyboardEvent, "key" | "code" | "altKey" | "ctrlKey" | "metaKey" | "shiftKey" | "target">;

export function acceptsKeyShortcut(event: Pick<KeyboardEvent, "target">): boolean {
  return !isTextEntryTarget(event.target);
}

export function normalizeHotkey(text: string): string {
  return text.replace(/\s+/g, "").toLowerCase();
}

// Letters and digits by physical key: Shift+1 is "1", and the K key is "k" on every layout.
export function shortcutKeyName(event: Pick<KeyboardEvent, "key" | "code">): string {
  const code = typeof event.code === "string" ? event.code : "";
  const letter = /^Key([A-Z])$/.exec(code);
  if (letter) return letter[1].toLowerCase();
  const digit = /^Digit([0-9])$/.exec(code);
  if (digit) return digit[1];
  return (typeof event.key === "string" ? event.key : "").toLowerCase();
}

export function keyCandidates(event: KeyFacts): string[] {
  if (!acceptsKeyShortcut(event) || event.altKey) return [];
  const k = shortcutKeyName(event);
  if (k.trim() === "" || isReservedPlaybackKey(k) || nonForwardedKeys.includes(k)) return [];
  const { shiftKey: shift, ctrlKey: ctrl, metaKey: meta } = event;
  let candidates: string[];
  if (ctrl && meta) candidates = [];
  else if (shift && ctrl) candidates = [`shift+ctrl+${k}`];
  else if (shift && meta) candidates = [`shift+command/ctrl+${k}`, `shift+command+${k}`];
  else if (shift) candidates = [`shift+${k}`];
  else if (ctrl) candidates = [`ctrl+${k}`, `command/ctrl+${k}`];
  else if (meta) candidates = [`command+${k}`, `command/ctrl+${k}`];
  else candidates = [k];
  return [...new Set(candidates.map(normalizeHotkey))];
}

export function postRuntimeShortcut(candidates: readonly string[], clockSeconds: number | null = readPlaybackClockTime()): void {
  if (candidates.length === 0) return;
  const message: RuntimeShortcutMessage = {
    type: "runtime-shortcut:trigger",
    candidates: [...candidates],
    requestedAt: nowIso(),
    clockSeconds,
  };
  postOnChannel(runtimeShortcutChannel, message);
}

export function subscribeRuntimeShortcut(handler: (message: RuntimeShortcutMessage) => void): () => void {
  return subscribeChannel(runtimeShortcutChannel, (message) => {
    if (!isPlainObject(message) || message.type !== "runtime-shortcut:trigger" || !Array.isArray(message.candidates)) return;
    const candidates = message.candidates.filter((candidate): candidate is string => typeof candidate === "string");
    if (candidates.length === 0) return;
    const clock = message.clockSeconds;
    const received: RuntimeShortcutMessage = {
      type: "runtime-shortcut:trigger",
      candidates,
      requestedAt: typeof message.requestedAt === "string" ? message.requestedAt : "",
    };
    if (clock !== undefined) received.clockSeconds = typeof clock === "number" && Number.isFinite(clock) ? clock : null;
    handler(received);
  });
}

// What the forwarding listener does with one key-down; pure, so the rules can be tested alone.
// A held key repeats about 25 times a second under X11: only the first key-down tags, but the
// repeats still keep the key's default action away.
export function forwardingDecision(event: KeyFacts & Pick<KeyboardEvent, "repeat">): { preventDefault: boolean; candidates: string[] } {
  const candidates = keyCandidates(event);
  if (candidates.length === 0) return { preventDefault: false, candidates: [] };
  return { preventDefault: true, candidates: event.repeat ? [] : candidates };
}

// Listens in the capture phase, so the clock is read before the window's player handles the same
// key and moves the time.
export function installRuntimeShortcutForwarding(): () => void {
  const onKeyDown = (event: KeyboardEvent) => {
    const decision = forwardingDecision(event);
    if (decision.preventDefault) event.preventDefault();
    if (decision.candidates.length > 0) postRuntimeShortcut(decision.candidates);
  };
  window.addEventListener("keydown", onKeyDown, true);
  return () => window.removeEventListener("keydown", onKeyDown, true);
}
