import { invoke, isDesktopShell } from "./invoke";

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  filters?: DialogFilter[];
  multiple?: boolean;
  directory?: boolean;
  defaultPath?: string;
}

export interface SaveDialogOptions {
  title?: string;
  filters?: DialogFilter[];
  defaultPath?: string;
}

export interface MessageDialogOptions {
  title?: string;
  kind?: "info" | "warning" | "error";
}

// Shows a native message and resolves when the user has closed it.
export async function message(text: string, options: MessageDialogOptions = {}): Promise<void> {
  if (!isDesktopShell()) {
    window.alert(text);
    return;
  }
  await invoke("plugin:dialog|message", { message: text, title: options.title ?? null, kind: options.kind ?? null });
}

// The picked path (or paths with `multiple`), or null when the user cancelled. A picked file or
// folder may be loaded through the local-file protocol for the rest of the run.
export async function open(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  if (!isDesktopShell()) return null;
  return invoke<string | string[] | null>("plugin:dialog|open", {
    title: options.title ?? null,
    filters: options.filters ?? null,
    multiple: options.multiple ?? false,
    directory: options.directory ?? false,
    defaultPath: options.defaultPath ?? null,
  });
}

export async function save(options: SaveDialogOptions = {}): Promise<string | null> {
  if (!isDesktopShell()) return null;
  return invoke<string | null>("plugin:dialog|save", {
    title: options.title ?? null,
    filters: options.filters ?? null,
    defaultPath: options.defaultPath ?? null,
  });
}
