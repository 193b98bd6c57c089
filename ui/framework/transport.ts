// The channel between a page and the native side. The program's start script, injected into every
// page before the page's own scripts, provides it as `window.__FRAMEWORK_IPC__`; in a plain browser it
// is missing and every framework call falls back.

export interface IpcMessage {
  key: string;
  cmd: string;
  // The arguments as JSON text, or raw bytes in Base64.
  payload: string;
  bytes?: boolean;
}

export interface KorviIpc {
  readonly key: string;
  readonly label: string;
  readonly automation: boolean;
  // Resolves with the reply envelope as JSON text: {"ok":true,"value":…} or {"ok":false,"error":…}.
  post(message: IpcMessage): Promise<string>;
  // Registers a callback that native code can call with one JSON value; answers its id.
  register(callback: (payload: unknown) => void): number;
  unregister(id: number): void;
}

declare global {
  interface Window {
    __FRAMEWORK_IPC__?: KorviIpc;
  }
}

export function currentIpc(): KorviIpc | undefined {
  return typeof window === "undefined" ? undefined : window.__FRAMEWORK_IPC__;
}
