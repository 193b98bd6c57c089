// The keys that the workstation's windows claim for themselves, in one place: the key handlers
// read their keys from here, and the dashboard editor refuses every key listed here, so that a
// button's hotkey never also drives the video or the clip review.

// Speed down, speed up and +10 s in every workstation window; Shift does not stop them.
export const playbackKeys = ["q", "w", "e"] as const;
// Previous, replay and next clip in every workstation window.
export const clipReviewKeys = ["a", "s", "d"] as const;
// The video player's seek back, play/pause and seek forward; it reads them with any modifier held.
export const videoPlayerKeys = ["j", "k", "l"] as const;

export type WorkstationKeyOwner = "playback" | "clipReview" | "videoWindow";

const owners: readonly [readonly string[], WorkstationKeyOwner][] = [
  [playbackKeys, "playback"],
  [clipReviewKeys, "clipReview"],
  [videoPlayerKeys, "videoWindow"],
];

// The key of a hotkey text, after its modifiers; "shift++" names the plus key.
function keyOf(hotkey: string): string {
  const compact = hotkey.replace(/\s+/g, "").toLowerCase();
  if (compact.endsWith("++")) return "+";
  return compact.slice(compact.lastIndexOf("+") + 1);
}

// Which workstation function already answers this hotkey, or null when a button may have it.
// Modifiers do not free a key: the playback and clip review keys are never forwarded to the
// dashboard whatever is held (so a combination of them could tag in one window only), Shift still
// reaches the playback keys, and the video player reads J, K and L under any modifier.
export function workstationKeyOwner(hotkey: string | null | undefined): WorkstationKeyOwner | null {
  if (typeof hotkey !== "string") return null;
  const key = keyOf(hotkey);
  return owners.find(([keys]) => keys.includes(key))?.[1] ?? null;
}

// No dashboard button keeps one of these: the picker refuses them, typing or showing one clears it,
// and the dashboard save drops them.
export function isReservedDashboardHotkey(hotkey: string | null | undefined): boolean {
  return workstationKeyOwner(hotkey) !== null;
}
