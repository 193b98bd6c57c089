import { emit, isDesktopShell, listen } from "../../framework";
import { postOnChannel, subscribeChannel } from "./crossWindowChannel";
import { isPlainObject, nowIso, readJson, writeJson } from "./localRecords";

export const presentationModeStateKey = "korvi.presentationMode.state";
export const presentationModeWindowStatusKey = "korvi.presentationMode.windowStatus";
export const presentationModeWindowStatusChannelName = "korvi-presentation-mode-window-status";
export const presentationModeWindowStatusEvent = "korvi://presentation-mode-window-status";

export interface PresentationModeState {
  clipId: string | null;
  listId: string | null;
  updatedAt: string;
}

export interface PresentationModeWindowStatus {
  isOpen: boolean;
  updatedAt: string;
}

export function writePresentationModeState({ clipId = null, listId = null }: { clipId?: string | null; listId?: string | null }): void {
  const state: PresentationModeState = { clipId, listId, updatedAt: nowIso() };
  writeJson(presentationModeStateKey, state);
}

export function readPresentationModeState(): PresentationModeState {
  const stored = readJson(presentationModeStateKey);
  const record = isPlainObject(stored) ? stored : {};
  return {
    clipId: (record.clipId as string | null | undefined) ?? null,
    listId: (record.listId as string | null | undefined) ?? null,
    updatedAt: (record.updatedAt as string | undefined) ?? nowIso(),
  };
}

// This page's last published status.
const pageStatus = { isOpen: false };

export function presentationModeOpenFlag(): boolean {
  return pageStatus.isOpen;
}

export function setPresentationModeOpenFlag(isOpen: boolean): void {
  pageStatus.isOpen = isOpen;
}

// Reaches the other pages through the record, the channel and, in the program, the event.
export function publishPresentationModeWindowStatus(isOpen: boolean): void {
  pageStatus.isOpen = isOpen;
  const status: PresentationModeWindowStatus = { isOpen, updatedAt: nowIso() };
  writeJson(presentationModeWindowStatusKey, status);
  postOnChannel(presentationModeWindowStatusChannelName, status);
  if (isDesktopShell()) void emit(presentationModeWindowStatusEvent, status).catch(() => undefined);
}

function isStatus(value: unknown): value is PresentationModeWindowStatus {
  return isPlainObject(value) && typeof value.isOpen === "boolean";
}

// One status may reach the handler more than once (it travels three ways).
export function subscribePresentationModeWindowStatus(
  handler: (status: PresentationModeWindowStatus) => void,
): () => void {
  const closeChannel = subscribeChannel(presentationModeWindowStatusChannelName, (message) => {
    if (isStatus(message)) handler(message);
  });
  const onStorage = (event: StorageEvent) => {
    if (event.key !== presentationModeWindowStatusKey || !event.newValue) return;
    let parsed: unknown;
    try {
      parsed = JSON.parse(event.newValue);
    } catch {
      return;
    }
    const record = isPlainObject(parsed) ? parsed : {};
    handler({ isOpen: Boolean(record.isOpen), updatedAt: (record.updatedAt as string | undefined) ?? nowIso() });
  };
  window.addEventListener("storage", onStorage);
  let removed = false;
  let unlisten: (() => void) | undefined;
  if (isDesktopShell()) {
    void listen<unknown>(presentationModeWindowStatusEvent, (event) => {
      if (isStatus(event.payload)) handler(event.payload);
    })
      .then((remover) => {
        // A remover that ran before the registration ended removes the listener now.
        if (removed) remover();
        else unlisten = remover;
      })
      .catch(() => undefined);
  }
  return () => {
    removed = true;
    closeChannel();
    window.removeEventListener("storage", onStorage);
    unlisten?.();
  };
}
