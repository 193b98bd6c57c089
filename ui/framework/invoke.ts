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

// A lone surrogate (half of a character, from a cut text or a broken paste) becomes U+FFFD: the
// native side refuses a message whose texts are not well-formed.
export function wellFormedText(text: string): string {
  const native = (text as { toWellFormed?: () => string }).toWellFormed;
  if (typeof native === "function") return native.call(text);
  return text.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, "\uFFFD");
}

function wellFormedArgs(args: Record<string, unknown>): string {
  return JSON.stringify(args, (_key, value: unknown) => (typeof value === "string" ? wellFormedText(value) : value));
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
    cmd: wellFormedText(cmd),
    payload: isBytes ? toBase64(args) : wellFormedArgs(args),
    ...(isBytes ? { bytes: true } : {}),
  });
  const envelope = JSON.parse(reply) as ReplyEnvelope;
  if (!envelope.ok) throw envelope.error;
  return envelope.value as T;
}
