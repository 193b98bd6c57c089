// The rules of the runtime dashboard as pure functions over its working state: presses, keys,
// forwarded keys and the item messages of other windows. The component only draws the state and
// writes the feed when a step says the registers changed.
import type { DashboardButton } from "../workflows/dashboardRecords";
import { isReservedPlaybackKey } from "./playbackSync";
import {
  clampClipRoll,
  pairDescriptors,
  unnamedDescriptor,
  type CategoryOption,
  type DescriptorOption,
  type RegisterFeedSnapshot,
  type RegisterFeedUpdateCategory,
  type RegisterFeedUpdateDescriptors,
  type RegisterFeedUpdateNotes,
  type RegisterItem,
} from "./registerFeedStore";
import { acceptsKeyShortcut, keyCandidates, normalizeHotkey } from "./runtimeShortcuts";

export const maxRuntimeRegisters = 200;
export const maxDescriptorsPerRegister = 5;
export const minRecordingSeconds = 0.5;
export const flashMilliseconds = 160;

export type RuntimeButton = Pick<
  DashboardButton,
  | "id" | "type" | "name" | "color" | "hotkey" | "preRoll" | "postRoll" | "manualMode"
  | "runtimeAction" | "actionTargetId" | "actionStateKey" | "actionStateValue"
  | "visibilityCondition" | "visibilitySourceId" | "visibilityStateKey" | "visibilityStateValue"
  | "isHidden" | "isInactive"
>;

export interface RuntimeState {
  registers: RegisterItem[];
  activeRegisterId: string | null;
  recordingRegisterId: string | null;
  activeCategoryId: string | null;
  selectedDescriptorIds: string[];
  hiddenElementIds: string[];
  stateValues: Record<string, string>;
  sequence: number;
}

// What a step needs from outside: the buttons, the dashboard's template and project, the clock,
// the time and new ids. Tests pass fixed ones.
export interface RuntimeContext {
  buttons: readonly RuntimeButton[];
  templateId: string | null;
  projectId: string | null;
  readClock: () => number | null;
  now: () => string;
  newRegisterId: () => string;
}

export function newRegisterId(): string {
  try {
    if (typeof crypto !== "undefined" && typeof crypto.randomUUID === "function") return crypto.randomUUID();
  } catch {
    // Falls through to the draft id: pages outside a secure context have no random UUIDs.
  }
  return `runtime-draft-${Date.now()}-${Math.random().toString(36).slice(2, 10)}`;
}

export function initialRuntimeState(feed: Pick<RegisterFeedSnapshot, "items" | "activeItemId">, buttons: readonly RuntimeButton[]): RuntimeState {
  const registers = [...feed.items];
  const active =
    feed.activeItemId === null ? (registers[0] ?? null) : (registers.find((item) => item.id === feed.activeItemId) ?? null);
  const state: RuntimeState = {
    registers,
    activeRegisterId: active?.id ?? null,
    recordingRegisterId: active?.isRecording ? active.id : null,
    activeCategoryId: active?.categoryId ?? null,
    selectedDescriptorIds: active ? [...active.descriptorIds] : [],
    hiddenElementIds: [],
    stateValues: {},
    sequence: Math.max(0, ...registers.map((item) => (Number.isFinite(item.sequence) ? item.sequence : 0))),
  };
  return reconcileWithButtons(state, buttons);
}

export function runtimeOptions(buttons: readonly RuntimeButton[]): { descriptorOptions: DescriptorOption[]; categoryOptions: CategoryOption[] } {
  return {
    descriptorOptions: buttons.filter((b) => b.type === "descriptor").map((b) => ({ id: b.id, name: b.name, color: b.color })),
    categoryOptions: buttons
      .filter((b) => b.type === "category")
      .map((b) => ({
        id: b.id,
        name: b.name,
        color: b.color,
        preClickTime: Math.round(clampClipRoll(b.preRoll)),
        postClickTime: Math.round(clampClipRoll(b.postRoll)),
      })),
  };
}

// ---- Visibility and consistency

export function isButtonVisible(button: RuntimeButton, state: RuntimeState): boolean {
  if (button.isHidden || state.hiddenElementIds.includes(button.id)) return false;
  const source = button.visibilitySourceId;
  switch (button.visibilityCondition) {
    case "category-active":
      return source ? state.activeCategoryId === source : state.activeCategoryId !== null;
    case "descriptor-selected":
      return source ? state.selectedDescriptorIds.includes(source) : state.selectedDescriptorIds.length > 0;
    case "state-equals": {
      const key = button.visibilityStateKey;
      if (!key) return true;
      if (!Object.prototype.hasOwnProperty.call(state.stateValues, key)) return false;
      return state.stateValues[key] === (button.visibilityStateValue ?? "");
    }
    default:
      return true;
  }
}

export function drawnButtons<T extends RuntimeButton>(buttons: readonly T[], state: RuntimeState): T[] {
  return buttons.filter((button) => isButtonVisible(button, state));
}

export function reconcileWithButtons(state: RuntimeState, buttons: readonly RuntimeButton[]): RuntimeState {
  let next = state;
  if (state.activeCategoryId !== null) {
    const category = buttons.find((b) => b.id === state.activeCategoryId);
    if (!category || category.isHidden || category.isInactive || category.type !== "category") {
      next = { ...next, activeCategoryId: null, selectedDescriptorIds: [], activeRegisterId: null };
    }
  }
  const usable = next.selectedDescriptorIds.filter((id) =>
    buttons.some((b) => b.id === id && b.type === "descriptor" && !b.isHidden && !b.isInactive),
  );
  if (usable.length !== next.selectedDescriptorIds.length) next = { ...next, selectedDescriptorIds: usable };
  return next;
}

// ---- Presses

function putFirst(registers: readonly RegisterItem[], register: RegisterItem): RegisterItem[] {
  return [register, ...registers].slice(0, maxRuntimeRegisters);
}

function replaceRegister(registers: readonly RegisterItem[], register: RegisterItem): RegisterItem[] {
  return registers.map((item) => (item.id === register.id ? register : item));
}

function makeRegister(state: RuntimeState, button: RuntimeButton, ctx: RuntimeContext, t: number | null, recording: boolean): [RuntimeState, RegisterItem] {
  const sequence = state.sequence + 1;
  const now = ctx.now();
  const register: RegisterItem = {
    id: ctx.newRegisterId(),
    sequence,
    categoryId: button.id,
    categoryName: button.name,
    categoryColor: button.color,
    descriptorIds: [],
    descriptorNames: [],
    notes: "",
    timestampSeconds: t,
    preClickTime: recording ? 0 : Math.round(clampClipRoll(button.preRoll)),
    postClickTime: recording ? 0 : Math.round(clampClipRoll(button.postRoll)),
    createdAt: now,
    updatedAt: now,
    projectId: ctx.projectId,
    workflowId: ctx.templateId,
    videoPath: null,
    source: "runtime",
    isRecording: recording,
  };
  return [{ ...state, sequence }, register];
}

function createRegister(state: RuntimeState, button: RuntimeButton, ctx: RuntimeContext, t: number | null): RuntimeState {
  const [counted, register] = makeRegister({ ...state, selectedDescriptorIds: [], activeCategoryId: button.id }, button, ctx, t, false);
  return { ...counted, activeRegisterId: register.id, registers: putFirst(counted.registers, register) };
}

function startRecording(state: RuntimeState, button: RuntimeButton, ctx: RuntimeContext, t: number | null): RuntimeState | null {
  if (t === null) return null;
  const [counted, register] = makeRegister(state, button, ctx, t, true);
  return {
    ...counted,
    selectedDescriptorIds: [],
    activeCategoryId: button.id,
    activeRegisterId: register.id,
    recordingRegisterId: register.id,
    registers: putFirst(counted.registers, register),
  };
}

function finishRecording(state: RuntimeState, button: RuntimeButton, ctx: RuntimeContext, t: number | null): RuntimeState | null {
  const recording = state.registers.find((item) => item.id === state.recordingRegisterId);
  if (!recording || t === null || recording.timestampSeconds === null) return null;
  const elapsed = t - recording.timestampSeconds;
  if (elapsed < minRecordingSeconds) return null;
  const finished: RegisterItem = {
    ...recording,
    categoryId: button.id,
    categoryName: button.name,
    categoryColor: button.color,
    preClickTime: 0,
    postClickTime: elapsed,
    updatedAt: ctx.now(),
    isRecording: false,
  };
  return { ...state, registers: replaceRegister(state.registers, finished), activeRegisterId: finished.id, recordingRegisterId: null };
}

function toggleDescriptor(state: RuntimeState, button: RuntimeButton, ctx: RuntimeContext): RuntimeState {
  const register = state.registers.find((item) => item.id === state.activeRegisterId);
  if (!register) return state;
  let ids: string[];
  if (register.descriptorIds.includes(button.id)) ids = register.descriptorIds.filter((id) => id !== button.id);
  else if (register.descriptorIds.length >= maxDescriptorsPerRegister) return state;
  else ids = [...register.descriptorIds, button.id];
  // One name for each id, so the two lists never drift apart when a button has gone.
  const known = pairDescriptors(register.descriptorIds, register.descriptorNames, runtimeOptions(ctx.buttons).descriptorOptions);
  const names = ids.map((id) => {
    const named = ctx.buttons.find((b) => b.id === id)?.name;
    if (named && named.trim() !== "") return named;
    return known.find((pair) => pair.id === id)?.name ?? unnamedDescriptor;
  });
  const changed: RegisterItem = { ...register, descriptorIds: ids, descriptorNames: names, updatedAt: ctx.now() };
  return { ...state, registers: replaceRegister(state.registers, changed), selectedDescriptorIds: [...ids] };
}

export function resetRuntime(state: RuntimeState): RuntimeState {
  return {
    ...state,
    activeCategoryId: null,
    selectedDescriptorIds: [],
    hiddenElementIds: [],
    stateValues: {},
    activeRegisterId: null,
    recordingRegisterId: null,
    registers: state.registers.some((item) => item.isRecording) ? state.registers.filter((item) => !item.isRecording) : state.registers,
  };
}

export function runRuntimeAction(state: RuntimeState, button: RuntimeButton): RuntimeState {
  const target = button.actionTargetId ? button.actionTargetId : button.id;
  const hidden = state.hiddenElementIds;
  switch (button.runtimeAction) {
    case "show-element":
      return { ...state, hiddenElementIds: hidden.filter((id) => id !== target) };
    case "hide-element":
      return hidden.includes(target) ? state : { ...state, hiddenElementIds: [...hidden, target] };
    case "toggle-element":
      return { ...state, hiddenElementIds: hidden.includes(target) ? hidden.filter((id) => id !== target) : [...hidden, target] };
    case "set-state":
      if (!button.actionStateKey) return state;
      return { ...state, stateValues: { ...state.stateValues, [button.actionStateKey]: button.actionStateValue ?? "active" } };
    case "clear-state": {
      if (!button.actionStateKey) return state;
      const { [button.actionStateKey]: _removed, ...rest } = state.stateValues;
      return { ...state, stateValues: rest };
    }
    case "reset-workflow":
      return resetRuntime(state);
    default:
      return state;
  }
}

// `clockSeconds` is the time a forwarded key carried; otherwise the clock is read at the press.
export function pressDashboardButton(state: RuntimeState, buttonId: string, ctx: RuntimeContext, clockSeconds?: number | null): RuntimeState {
  const button = ctx.buttons.find((b) => b.id === buttonId);
  if (!button || button.isInactive) return state;
  const time = () => (clockSeconds !== undefined ? clockSeconds : ctx.readClock());
  let next: RuntimeState | null;
  if (button.type === "category" && button.manualMode) {
    const recording = state.registers.find((item) => item.id === state.recordingRegisterId);
    next = recording && recording.categoryId === button.id ? finishRecording(state, button, ctx, time()) : startRecording(state, button, ctx, time());
    if (next === null) return state;
  } else if (button.type === "category") {
    next = createRegister(state, button, ctx, time());
  } else {
    if (state.activeCategoryId === null || !state.registers.some((item) => item.id === state.activeRegisterId)) return state;
    next = toggleDescriptor(state, button, ctx);
  }
  return reconcileWithButtons(runRuntimeAction(next, button), ctx.buttons);
}

// The first drawn, usable button whose hotkey is a candidate; it counts as used even when its
// press is refused.
export function matchHotkey(state: RuntimeState, candidates: readonly string[], buttons: readonly RuntimeButton[]): RuntimeButton | null {
  if (candidates.length === 0) return null;
  return (
    drawnButtons(buttons, state).find((button) => {
      if (button.isInactive || !button.hotkey || button.hotkey.trim() === "" || isReservedPlaybackKey(button.hotkey)) return false;
      return candidates.includes(normalizeHotkey(button.hotkey));
    }) ?? null
  );
}

export interface RuntimeStep {
  state: RuntimeState;
  // The button to flash, when a hotkey pressed one.
  flashedButtonId: string | null;
  preventDefault: boolean;
}

type KeyFacts = Pick<KeyboardEvent, "key" | "code" | "altKey" | "ctrlKey" | "metaKey" | "shiftKey" | "repeat" | "target">;

// A key-down in the dashboard's own window. A repeat of a held key tags nothing: X11 repeats about
// 25 times a second, which made a burst of registers and flipped manual recordings.
export function runtimeKeyDown(state: RuntimeState, event: KeyFacts, ctx: RuntimeContext): RuntimeStep {
  const unchanged: RuntimeStep = { state, flashedButtonId: null, preventDefault: false };
  if (!acceptsKeyShortcut(event)) return unchanged;
  if (event.key === "Escape") return { state: reconcileWithButtons(resetRuntime(state), ctx.buttons), flashedButtonId: null, preventDefault: true };
  const button = matchHotkey(state, keyCandidates(event), ctx.buttons);
  if (button) {
    if (event.repeat) return { ...unchanged, preventDefault: true };
    return { state: pressDashboardButton(state, button.id, ctx), flashedButtonId: button.id, preventDefault: true };
  }
  if (!event.shiftKey && !event.ctrlKey && !event.metaKey && typeof event.key === "string" && event.key.toLowerCase() === "r") {
    if (event.repeat) return { ...unchanged, preventDefault: true };
    return { state: reconcileWithButtons(resetRuntime(state), ctx.buttons), flashedButtonId: null, preventDefault: true };
  }
  return unchanged;
}

export function runtimeForwardedKey(state: RuntimeState, candidates: readonly string[], clockSeconds: number | null | undefined, ctx: RuntimeContext): RuntimeStep {
  const button = matchHotkey(state, candidates, ctx.buttons);
  if (!button) return { state, flashedButtonId: null, preventDefault: false };
  return { state: pressDashboardButton(state, button.id, ctx, clockSeconds), flashedButtonId: button.id, preventDefault: false };
}

// ---- Item messages of other windows

export type RuntimeItemMessage =
  | { type: "register-feed:delete-items"; itemIds: string[] }
  | { type: "register-feed:select-item"; itemId: string }
  | ({ type: "register-feed:update-descriptors" } & RegisterFeedUpdateDescriptors)
  | ({ type: "register-feed:update-category" } & RegisterFeedUpdateCategory)
  | ({ type: "register-feed:update-notes" } & RegisterFeedUpdateNotes);

export function applyItemMessage(state: RuntimeState, message: RuntimeItemMessage, ctx: RuntimeContext): RuntimeState {
  const find = (id: string) => state.registers.find((item) => item.id === id);
  let next = state;
  switch (message.type) {
    case "register-feed:delete-items": {
      const gone = new Set(message.itemIds);
      next = { ...state, registers: state.registers.filter((item) => !gone.has(item.id)) };
      if (state.recordingRegisterId !== null && gone.has(state.recordingRegisterId)) next.recordingRegisterId = null;
      if (state.activeRegisterId !== null && gone.has(state.activeRegisterId)) {
        next = { ...next, activeCategoryId: null, selectedDescriptorIds: [], activeRegisterId: null };
      }
      break;
    }
    case "register-feed:select-item": {
      const register = find(message.itemId);
      if (!register) return state;
      next = { ...state, activeRegisterId: register.id, activeCategoryId: register.categoryId, selectedDescriptorIds: [...register.descriptorIds] };
      break;
    }
    case "register-feed:update-descriptors": {
      const register = find(message.itemId);
      if (!register) return state;
      const changed = { ...register, descriptorIds: [...message.descriptorIds], descriptorNames: [...message.descriptorNames] };
      next = { ...state, registers: replaceRegister(state.registers, changed) };
      if (state.activeRegisterId === register.id) next.selectedDescriptorIds = [...message.descriptorIds];
      break;
    }
    case "register-feed:update-category": {
      const register = find(message.itemId);
      if (!register) return state;
      const changed: RegisterItem = {
        ...register,
        categoryId: message.categoryId,
        categoryName: message.categoryName,
        categoryColor: message.categoryColor,
        preClickTime: clampClipRoll(message.preClickTime),
        postClickTime: clampClipRoll(message.postClickTime),
        updatedAt: ctx.now(),
      };
      next = { ...state, registers: replaceRegister(state.registers, changed) };
      if (state.activeRegisterId === register.id) next.activeCategoryId = message.categoryId;
      break;
    }
    case "register-feed:update-notes": {
      const register = find(message.itemId);
      if (!register) return state;
      next = { ...state, registers: replaceRegister(state.registers, { ...register, notes: message.notes, updatedAt: ctx.now() }) };
      break;
    }
  }
  return reconcileWithButtons(next, ctx.buttons);
}

// What the feed holds once the dashboard has gone: a recording that was never finished has no clip.
export function closingRegisters(state: RuntimeState): { registers: RegisterItem[]; activeRegisterId: string | null } {
  if (!state.registers.some((item) => item.isRecording)) return { registers: state.registers, activeRegisterId: state.activeRegisterId };
  return { registers: state.registers.filter((item) => !item.isRecording), activeRegisterId: null };
}
