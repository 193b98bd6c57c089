import { invoke, isDesktopShell } from "./invoke";
import { currentIpc } from "./transport";

export type UnlistenFn = () => void;

export interface FrameworkEvent<T> {
  event: string;
  id: number;
  payload: T;
}

export interface ListenOptions {
  // Only events aimed at this window label (window events name the window they concern).
  target?: string;
}

// Listens to an application event. Resolves with the function that ends the listening.
export async function listen<T>(
  event: string,
  handler: (event: FrameworkEvent<T>) => void,
  options: ListenOptions = {},
): Promise<UnlistenFn> {
  const ipc = currentIpc();
  if (!ipc) return () => {};
  const handlerId = ipc.register((payload) => handler(payload as FrameworkEvent<T>));
  let eventId: number;
  try {
    eventId = await invoke<number>("plugin:event|listen", {
      event,
      target: options.target ?? null,
      handler: handlerId,
    });
  } catch (error) {
    ipc.unregister(handlerId);
    throw error;
  }
  let listening = true;
  return () => {
    if (!listening) return;
    listening = false;
    ipc.unregister(handlerId);
    void invoke("plugin:event|unlisten", { event, eventId }).catch(() => undefined);
  };
}

// Emits an application event to every window.
export async function emit(event: string, payload?: unknown): Promise<void> {
  if (!isDesktopShell()) return;
  await invoke("plugin:event|emit", { event, payload: payload ?? null });
}

// Emits an application event to the window with this label only.
export async function emitTo(target: string, event: string, payload?: unknown): Promise<void> {
  if (!isDesktopShell()) return;
  await invoke("plugin:event|emit_to", { target, event, payload: payload ?? null });
}
