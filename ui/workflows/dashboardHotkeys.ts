import { isReservedPlaybackKey } from "../live-tagging/playbackSync";

interface HotkeyHolder {
  name: string;
  hotkey: string | null;
}

// The form in which hotkeys are compared: trimmed and lower-cased; none when missing, empty or
// reserved for playback.
export function comparableHotkey(hotkey: string | null | undefined): string | null {
  if (typeof hotkey !== "string") return null;
  const normal = hotkey.trim().toLowerCase();
  if (normal === "" || isReservedPlaybackKey(normal)) return null;
  return normal;
}

// The playback keys drive the video in every workstation window, so no button keeps one.
export function clearReservedHotkeys<T extends HotkeyHolder>(buttons: readonly T[]): T[] {
  return buttons.map((button) => (isReservedPlaybackKey(button.hotkey) ? { ...button, hotkey: null } : button));
}

export function duplicateHotkeyMessage(hotkey: string, firstButtonName: string): string {
  return `Hotkey "${hotkey.toUpperCase()}" is already used by ${firstButtonName}.`;
}

// One button per hotkey in a template; the message names the first button that had it.
export function assertUniqueHotkeys(buttons: readonly HotkeyHolder[]): void {
  const seen = new Map<string, string>();
  for (const button of buttons) {
    const hotkey = comparableHotkey(button.hotkey);
    if (hotkey === null) continue;
    const first = seen.get(hotkey);
    if (first !== undefined) throw new Error(duplicateHotkeyMessage(hotkey, first));
    seen.set(hotkey, button.name);
  }
}
