import { listen, type UnlistenFn } from "./event";
import { invoke, isDesktopShell } from "./invoke";
import { currentIpc } from "./transport";

export interface PhysicalPosition {
  x: number;
  y: number;
}

export interface PhysicalSize {
  width: number;
  height: number;
}

// A monitor in physical pixels, as the native side reports it.
export interface Monitor {
  name: string | null;
  scaleFactor: number;
  position: PhysicalPosition;
  size: PhysicalSize;
  workArea: { position: PhysicalPosition; size: PhysicalSize };
}

// Options of a new window. Sizes and positions are logical pixels; sizes are inner sizes.
export interface WindowOptions {
  url: string;
  title?: string;
  width?: number;
  height?: number;
  minWidth?: number;
  minHeight?: number;
  maxWidth?: number;
  maxHeight?: number;
  x?: number;
  y?: number;
  center?: boolean;
  resizable?: boolean;
  maximized?: boolean;
  focus?: boolean;
  visible?: boolean;
}

export interface SizeConstraints {
  minWidth?: number | null;
  minHeight?: number | null;
  maxWidth?: number | null;
  maxHeight?: number | null;
}

export interface WindowDestroyedEvent {
  label: string;
  // True when a page asked for the close, false when the user closed the window.
  requestedByPage: boolean;
}

export const WINDOW_CREATED_EVENT = "framework://window-created";
export const WINDOW_ERROR_EVENT = "framework://window-error";
export const WINDOW_MOVED_EVENT = "framework://window-moved";
export const WINDOW_RESIZED_EVENT = "framework://window-resized";
export const WINDOW_DESTROYED_EVENT = "framework://window-destroyed";

// A window of the program, named by its label. Every operation targets that label.
export class WindowHandle {
  constructor(readonly label: string) {}

  private call<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
    return invoke<T>(`plugin:window|${command}`, { label: this.label, ...args });
  }

  show(): Promise<void> {
    return this.call("show");
  }
  hide(): Promise<void> {
    return this.call("hide");
  }
  // Passes the same close rules as the user's close.
  close(): Promise<void> {
    return this.call("close");
  }
  minimize(): Promise<void> {
    return this.call("minimize");
  }
  unminimize(): Promise<void> {
    return this.call("unminimize");
  }
  setFocus(): Promise<void> {
    return this.call("set_focus");
  }
  center(): Promise<void> {
    return this.call("center");
  }
  // Inner size in logical pixels.
  setSize(width: number, height: number): Promise<void> {
    return this.call("set_size", { width, height });
  }
  // Outer position in logical pixels.
  setPosition(x: number, y: number): Promise<void> {
    return this.call("set_position", { x, y });
  }
  setSizeConstraints(constraints: SizeConstraints): Promise<void> {
    return this.call("set_size_constraints", {
      minWidth: constraints.minWidth ?? null,
      minHeight: constraints.minHeight ?? null,
      maxWidth: constraints.maxWidth ?? null,
      maxHeight: constraints.maxHeight ?? null,
    });
  }
  setFullscreen(value: boolean): Promise<void> {
    return this.call("set_fullscreen", { value });
  }
  setSimpleFullscreen(value: boolean): Promise<void> {
    return this.call("set_simple_fullscreen", { value });
  }
  isFullscreen(): Promise<boolean> {
    return this.call("is_fullscreen");
  }
  isVisible(): Promise<boolean> {
    return this.call("is_visible");
  }
  isMinimized(): Promise<boolean> {
    return this.call("is_minimized");
  }
  isFocused(): Promise<boolean> {
    return this.call("is_focused");
  }
  title(): Promise<string> {
    return this.call("title");
  }
  // Physical pixels.
  innerSize(): Promise<PhysicalSize> {
    return this.call("inner_size");
  }
  outerPosition(): Promise<PhysicalPosition> {
    return this.call("outer_position");
  }
  outerSize(): Promise<PhysicalSize> {
    return this.call("outer_size");
  }
  scaleFactor(): Promise<number> {
    return this.call("scale_factor");
  }
  currentMonitor(): Promise<Monitor | null> {
    return this.call("current_monitor");
  }

  // The new outer position in physical pixels.
  onMoved(handler: (position: PhysicalPosition) => void): Promise<UnlistenFn> {
    return listen<PhysicalPosition>(WINDOW_MOVED_EVENT, (e) => handler(e.payload), { target: this.label });
  }
  // The new inner size in physical pixels.
  onResized(handler: (size: PhysicalSize) => void): Promise<UnlistenFn> {
    return listen<PhysicalSize>(WINDOW_RESIZED_EVENT, (e) => handler(e.payload), { target: this.label });
  }
  onDestroyed(handler: (event: WindowDestroyedEvent) => void): Promise<UnlistenFn> {
    return listen<WindowDestroyedEvent>(WINDOW_DESTROYED_EVENT, (e) => handler(e.payload), { target: this.label });
  }
}

export async function getAllWindows(): Promise<WindowHandle[]> {
  if (!isDesktopShell()) return [];
  const labels = await invoke<string[]>("plugin:window|get_all_windows");
  return labels.map((label) => new WindowHandle(label));
}

// The window with this label, or null when none exists.
export async function getWindow(label: string): Promise<WindowHandle | null> {
  const windows = await getAllWindows();
  return windows.find((window) => window.label === label) ?? null;
}

// The window of the calling page (null in a plain browser).
export function getCurrentWindow(): WindowHandle | null {
  const ipc = currentIpc();
  return ipc ? new WindowHandle(ipc.label) : null;
}

// Creates a window and resolves once it exists; rejects with the window-error text (also when
// the label is already in use).
export async function createWindow(label: string, options: WindowOptions): Promise<WindowHandle> {
  let resolveCreated: (handle: WindowHandle) => void = () => {};
  let rejectCreated: (error: unknown) => void = () => {};
  const settled = new Promise<WindowHandle>((resolve, reject) => {
    resolveCreated = resolve;
    rejectCreated = reject;
  });
  // The listeners exist before the window does, so neither event can be missed.
  const unlisteners = await Promise.all([
    listen(WINDOW_CREATED_EVENT, () => resolveCreated(new WindowHandle(label)), { target: label }),
    listen<string>(WINDOW_ERROR_EVENT, (e) => rejectCreated(e.payload), { target: label }),
  ]);
  try {
    await invoke("plugin:webview|create_webview_window", { options: { ...options, label } });
    return await settled;
  } finally {
    for (const unlisten of unlisteners) unlisten();
  }
}

export function primaryMonitor(): Promise<Monitor | null> {
  if (!isDesktopShell()) return Promise.resolve(null);
  return invoke<Monitor | null>("plugin:window|primary_monitor");
}

export function availableMonitors(): Promise<Monitor[]> {
  if (!isDesktopShell()) return Promise.resolve([]);
  return invoke<Monitor[]>("plugin:window|available_monitors");
}

// The monitor of the calling page's window.
export function currentMonitor(): Promise<Monitor | null> {
  const current = getCurrentWindow();
  return current ? current.currentMonitor() : Promise.resolve(null);
}

// The monitor holding this physical point, or null.
export function monitorFromPoint(x: number, y: number): Promise<Monitor | null> {
  if (!isDesktopShell()) return Promise.resolve(null);
  return invoke<Monitor | null>("plugin:window|monitor_from_point", { x, y });
}
