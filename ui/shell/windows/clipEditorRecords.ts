import { postOnChannel, subscribeChannel } from "./crossWindowChannel";
import { readText, removeKey, writeText } from "./localRecords";

export const activeClipIdKey = "korvi.clipEditor.activeClipId";
export const clipEditorChannelName = "korvi-clip-editor";

export interface ClipEditorOpenMessage {
  type: "clip-editor:open";
  clipId: string;
}

// The clip editor page switches to this clip, or reads it when its route names none.
export function announceClipEditorClip(clipId: string): void {
  writeText(activeClipIdKey, clipId);
  const message: ClipEditorOpenMessage = { type: "clip-editor:open", clipId };
  postOnChannel(clipEditorChannelName, message);
}

export function readActiveClipEditorClipId(): string | null {
  return readText(activeClipIdKey);
}

export function clearActiveClipEditorClipId(): void {
  removeKey(activeClipIdKey);
}

export function subscribeClipEditorOpen(handler: (message: ClipEditorOpenMessage) => void): () => void {
  return subscribeChannel(clipEditorChannelName, (message) => {
    if (typeof message === "object" && message !== null && (message as { type?: unknown }).type === "clip-editor:open") {
      handler(message as ClipEditorOpenMessage);
    }
  });
}
