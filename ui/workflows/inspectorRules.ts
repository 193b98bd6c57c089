import { isReservedPlaybackKey } from "../live-tagging/playbackSync";
import { maxClipRoll } from "../live-tagging/registerFeedStore";
import type { DashboardButton } from "./dashboardRecords";

export const hotkeyModifiers: readonly { text: string; symbol: string }[] = [
  { text: "Shift+", symbol: "⇧" },
  { text: "Ctrl+", symbol: "⌃" },
  { text: "Command/Ctrl+", symbol: "⌘" },
  { text: "Shift+Ctrl+", symbol: "⇧⌃" },
  { text: "Shift+Command/Ctrl+", symbol: "⇧⌘" },
];

export const functionKeys: readonly string[] = Array.from({ length: 12 }, (_, index) => `F${index + 1}`);
export const digitKeys: readonly string[] = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0"];
// The first row has no E: it is a playback key.
export const letterRows: readonly (readonly string[])[] = [
  ["Q", "W", "R", "T", "Y", "U", "I", "O", "P"],
  ["A", "S", "D", "F", "G", "H", "J", "K", "L"],
  ["Z", "X", "C", "V", "B", "N", "M"],
];

export const fontChoices: readonly { label: string; fontFamily: string }[] = [
  { label: "System", fontFamily: "system-ui" },
  { label: "Arial", fontFamily: "Arial, sans-serif" },
  { label: "Helvetica", fontFamily: "Helvetica, Arial, sans-serif" },
  { label: "Georgia", fontFamily: "Georgia, serif" },
  { label: "Times", fontFamily: '"Times New Roman", Times, serif' },
  { label: "Mono", fontFamily: '"Courier New", Courier, monospace' },
];

export const acceptedImageTypes: readonly string[] = ["image/png", "image/jpeg", "image/webp", "image/gif"];

export interface ParsedHotkey {
  modifier: string | null;
  key: string | null;
}

// The longest modifier the hotkey begins with, and the rest; a key counts only with a modifier.
export function parseHotkey(hotkey: string | null | undefined): ParsedHotkey {
  const text = (hotkey ?? "").trim();
  const lowered = text.toLowerCase();
  let modifier: string | null = null;
  for (const { text: candidate } of hotkeyModifiers) {
    if (lowered.startsWith(candidate.toLowerCase()) && (modifier === null || candidate.length > modifier.length)) {
      modifier = candidate;
    }
  }
  if (modifier === null) return { modifier: null, key: null };
  const key = text.slice(modifier.length);
  return { modifier, key: key === "" ? null : key };
}

export type PickerTab = "keys" | "combinations";

export interface PickerState {
  open: boolean;
  tab: PickerTab;
  pending: string;
  starting: string;
  modifier: string | null;
  key: string | null;
}

export const closedPicker: PickerState = { open: false, tab: "keys", pending: "", starting: "", modifier: null, key: null };

export const picker = {
  open(hotkey: string | null): PickerState {
    const value = hotkey ?? "";
    const { modifier, key } = parseHotkey(value);
    return { open: true, tab: modifier ? "combinations" : "keys", pending: value, starting: value, modifier, key };
  },

  chooseKey(state: PickerState, label: string): PickerState {
    if (isReservedPlaybackKey(label)) return state;
    return { ...state, pending: label, modifier: null, key: null };
  },

  chooseModifier(state: PickerState, modifier: string): PickerState {
    return { ...state, modifier, key: null, pending: modifier };
  },

  chooseCombinationKey(state: PickerState, label: string): PickerState {
    if (!state.modifier || isReservedPlaybackKey(label)) return state;
    return { ...state, key: label, pending: `${state.modifier}${label}` };
  },

  typed(state: PickerState, text: string): PickerState {
    const { modifier, key } = parseHotkey(text);
    return { ...state, pending: text, modifier, key };
  },

  canAccept(state: PickerState): boolean {
    const pending = state.pending.trim();
    if (hotkeyModifiers.some(({ text }) => text === pending)) return false;
    if (isReservedPlaybackKey(pending)) return false;
    return state.tab === "keys" || (state.modifier !== null && state.key !== null);
  },
};

export function hotkeyValue(text: string): string | null {
  const trimmed = text.trim();
  return trimmed === "" ? null : trimmed;
}

// What typing into the shortcut field sends, and how the picker follows it.
export function typedHotkey(text: string, state: PickerState): { patch: Pick<DashboardButton, "hotkey">; picker: PickerState } {
  const trimmed = text.trim();
  if (isReservedPlaybackKey(trimmed)) {
    return { patch: { hotkey: null }, picker: { ...state, pending: "", modifier: null, key: null } };
  }
  return { patch: { hotkey: hotkeyValue(trimmed) }, picker: state.open ? picker.typed(state, trimmed) : state };
}

export const maxCornerRadius = 28;

function clampSlider(value: number): number {
  if (!Number.isFinite(value)) return 0;
  return Math.round(Math.min(100, Math.max(0, value)));
}

export function roundedCornersSlider(borderRadius: number): number {
  return clampSlider((Math.min(maxCornerRadius, borderRadius) / maxCornerRadius) * 100);
}

export function borderRadiusOfSlider(value: number): number {
  return Math.round((value / 100) * maxCornerRadius);
}

export function transparencySlider(opacity: number): number {
  return clampSlider((1 - opacity) * 100);
}

export function opacityOfSlider(value: number): number {
  return Math.max(0, 1 - value / 100);
}

export type TextStyle = "regular" | "bold" | "italic" | "boldItalic";

export const textStyles: readonly TextStyle[] = ["regular", "bold", "italic", "boldItalic"];

export function textStyleOf(button: Pick<DashboardButton, "fontStyle" | "fontWeight">): TextStyle {
  const italic = button.fontStyle === "italic";
  const bold = button.fontWeight === "bold";
  if (italic && bold) return "boldItalic";
  if (italic) return "italic";
  if (bold) return "bold";
  return "regular";
}

export function textStylePatch(style: TextStyle): Pick<DashboardButton, "fontStyle" | "fontWeight"> {
  switch (style) {
    case "bold":
      return { fontStyle: "normal", fontWeight: "bold" };
    case "italic":
      return { fontStyle: "italic", fontWeight: "normal" };
    case "boldItalic":
      return { fontStyle: "italic", fontWeight: "bold" };
    default:
      return { fontStyle: "normal", fontWeight: "normal" };
  }
}

// The database keeps positions and sizes as whole numbers: a field sends a rounded number, and
// a field without a number sends nothing.
export function wholeNumberOf(text: string): number | null {
  if (text.trim() === "") return null;
  const value = Number(text);
  return Number.isFinite(value) ? Math.round(value) : null;
}

export function sizeFieldValue(text: string): number | null {
  const value = wholeNumberOf(text);
  return value === null ? null : Math.max(16, value);
}

// Size keeps the emptied field's 0.
export function fontSizeFieldValue(text: string): number {
  return wholeNumberOf(text) ?? 0;
}

export function clipRollFieldValue(text: string): number | null {
  if (text.trim() === "") return null;
  const value = Number(text);
  if (!Number.isFinite(value)) return null;
  return Math.min(maxClipRoll, Math.max(0, Math.round(value)));
}

export function isAcceptedImageType(type: string): boolean {
  return acceptedImageTypes.includes(type);
}
