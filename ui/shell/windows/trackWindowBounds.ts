import type { UnlistenFn, WindowHandle } from "../../framework";

export interface TrackOptions {
  saveDelayMs?: number;
  // Asked at each move or resize; false ignores the event (a save already scheduled stays).
  shouldSave?: () => boolean;
  saveImmediately?: boolean;
}

export const defaultSaveDelayMs = 750;

// Saves once after a burst of moves and resizes, and a last time when the window is destroyed.
// The listeners belong to this page and end with the window.
export async function trackWindowBounds(
  window: WindowHandle,
  save: () => Promise<void>,
  { saveDelayMs = defaultSaveDelayMs, shouldSave, saveImmediately = false }: TrackOptions = {},
): Promise<void> {
  if (saveImmediately) await save();
  let timer: ReturnType<typeof setTimeout> | undefined;
  let ended = false;
  const cancel = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
  };
  const schedule = () => {
    if (ended || (shouldSave && !shouldSave())) return;
    cancel();
    timer = setTimeout(() => {
      timer = undefined;
      void save().catch(() => undefined);
    }, saveDelayMs);
  };
  const moveListeners: UnlistenFn[] = [];
  const stop = () => {
    for (const unlisten of moveListeners.splice(0)) unlisten();
  };
  moveListeners.push(await window.onMoved(schedule), await window.onResized(schedule));
  let unlistenDestroyed: UnlistenFn | undefined;
  unlistenDestroyed = await window.onDestroyed(() => {
    if (ended) return;
    ended = true;
    cancel();
    stop();
    unlistenDestroyed?.();
    void save().catch(() => undefined);
  });
  // The event may arrive before the listener's remover is known.
  if (ended) unlistenDestroyed();
}
