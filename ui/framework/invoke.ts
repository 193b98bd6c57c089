import { currentIpc } from "./transport";

export type InvokeArgs = Record<string, unknown> | Uint8Array;

// True when the page runs inside the desktop program, false in a plain browser.
export function isDesktopShell(): boolean {
  return currentIpc() !== undefined;
}

function toBase64(bytes: Uint8Array): string {
  let binary = "";
  for (const byte of bytes) binary += String.fromCharCode(byte);
  return btoa(binary);
}

interface ReplyEnvelope {
  ok: boolean;
  value?: unknown;
  error?: unknown;
}

// Calls a native command by name. Resolves with its JSON value; rejects with its error value
// (a string for every command of the program and its services).
export async function invoke<T>(cmd: string, args: InvokeArgs = {}): Promise<T> {
  const ipc = currentIpc();
  if (!ipc) throw new Error(`Command ${cmd} is only available in the desktop program`);
  const isBytes = args instanceof Uint8Array;
  const reply = await ipc.post({
    key: ipc.key,
    cmd,
    payload: isBytes ? toBase64(args) : JSON.stringify(args),
    ...(isBytes ? { bytes: true } : {}),
  });
  const envelope = JSON.parse(reply) as ReplyEnvelope;
  if (!envelope.ok) throw envelope.error;
  return envelope.value as T;
}
