import type { IpcMessage, KorviIpc } from "./transport";

export interface RecordedCall {
  cmd: string;
  args: Record<string, unknown>;
}

// A stand-in for the program's channel in page tests: records every call and answers it with
// what the responder gives (a value, or a thrown error value for a rejection).
export function installFakeIpc(
  responder: (call: RecordedCall) => unknown = () => null,
  label = "main",
): { calls: RecordedCall[]; deliver: (handlerId: number, payload: unknown) => void; uninstall: () => void } {
  const calls: RecordedCall[] = [];
  const callbacks = new Map<number, (payload: unknown) => void>();
  let nextId = 1;
  const ipc: KorviIpc = {
    key: "test-key",
    label,
    automation: false,
    post: async (message: IpcMessage) => {
      const call = { cmd: message.cmd, args: JSON.parse(message.payload) as Record<string, unknown> };
      calls.push(call);
      try {
        return JSON.stringify({ ok: true, value: await responder(call) });
      } catch (error) {
        return JSON.stringify({ ok: false, error });
      }
    },
    register: (callback) => {
      const id = nextId++;
      callbacks.set(id, callback);
      return id;
    },
    unregister: (id) => {
      callbacks.delete(id);
    },
  };
  window.__FRAMEWORK_IPC__ = ipc;
  return {
    calls,
    deliver: (handlerId, payload) => callbacks.get(handlerId)?.(payload),
    uninstall: () => {
      delete window.__FRAMEWORK_IPC__;
    },
  };
}
