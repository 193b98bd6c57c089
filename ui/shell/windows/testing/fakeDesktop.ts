import type { Monitor } from "../../../framework";
import { installFakeIpc, type RecordedCall } from "../../../framework/testing";

export interface FakeWindow {
  label: string;
  url: string;
  title: string;
  visible: boolean;
  minimized: boolean;
  // Physical pixels; the frame is added around the inner size once the window is mapped.
  x: number;
  y: number;
  width: number;
  height: number;
  frame: { width: number; height: number };
}

export function monitor(
  width: number,
  height: number,
  { x = 0, y = 0, scaleFactor = 1, name = "screen", workHeight = height }: Partial<{ x: number; y: number; scaleFactor: number; name: string; workHeight: number }> = {},
): Monitor {
  return {
    name,
    scaleFactor,
    position: { x, y },
    size: { width, height },
    workArea: { position: { x, y }, size: { width, height: workHeight } },
  };
}

interface Listener {
  event: string;
  target: string | null;
  handler: number;
  id: number;
}

// A desktop for page tests: windows by label, monitors, and the framework's window events.
export function installFakeDesktop({
  monitors = [monitor(1920, 1080, { workHeight: 1040 })],
  frame = { width: 0, height: 0 },
  label = "main",
}: { monitors?: Monitor[]; frame?: { width: number; height: number }; label?: string } = {}) {
  const windows = new Map<string, FakeWindow>();
  const listeners: Listener[] = [];
  let nextListener = 1;
  const creationFailures = new Map<string, string>();
  const commandFailures = new Set<string>();
  let ipc: ReturnType<typeof installFakeIpc>;

  const emit = (event: string, payload: unknown, target: string | null = null) => {
    for (const listener of [...listeners]) {
      if (listener.event !== event) continue;
      if (listener.target !== null && listener.target !== target) continue;
      ipc.deliver(listener.handler, { event, id: listener.id, payload });
    }
  };

  const destroy = (name: string, requestedByPage: boolean) => {
    if (!windows.delete(name)) return;
    emit("framework://window-destroyed", { label: name, requestedByPage }, name);
  };

  const scaleAt = () => monitors[0]?.scaleFactor ?? 1;

  const windowCommand = (command: string, args: Record<string, unknown>): unknown => {
    const name = args.label as string;
    const window = windows.get(name);
    const s = scaleAt();
    switch (command) {
      case "get_all_windows":
        return [...windows.keys()];
      case "primary_monitor":
        return monitors[0] ?? null;
      case "available_monitors":
        return monitors;
      case "current_monitor":
        return monitors[0] ?? null;
      case "monitor_from_point": {
        const { x, y } = args as { x: number; y: number };
        return (
          monitors.find(
            (m) => x >= m.position.x && y >= m.position.y && x < m.position.x + m.size.width && y < m.position.y + m.size.height,
          ) ?? null
        );
      }
    }
    if (!window) throw `window ${name} not found`;
    if (commandFailures.has(`${name}|${command}`)) throw `${command} failed`;
    switch (command) {
      case "show":
        window.visible = true;
        return null;
      case "hide":
        window.visible = false;
        return null;
      case "minimize":
        window.minimized = true;
        return null;
      case "unminimize":
        window.minimized = false;
        return null;
      case "set_focus":
      case "set_size_constraints":
        return null;
      case "close":
        queueMicrotask(() => destroy(name, true));
        return null;
      case "set_size":
        window.width = (args.width as number) * s;
        window.height = (args.height as number) * s;
        return null;
      case "set_position":
        window.x = (args.x as number) * s;
        window.y = (args.y as number) * s;
        return null;
      case "is_visible":
        return window.visible;
      case "is_minimized":
        return window.minimized;
      case "inner_size":
        return { width: window.width, height: window.height };
      case "outer_size":
        return { width: window.width + window.frame.width, height: window.height + window.frame.height };
      case "outer_position":
        return { x: window.x, y: window.y };
      case "scale_factor":
        return s;
      default:
        throw `unexpected window command ${command}`;
    }
  };

  const respond = (call: RecordedCall): unknown => {
    const [plugin, command] = call.cmd.replace("plugin:", "").split("|");
    if (plugin === "window") return windowCommand(command, call.args);
    if (plugin === "event") {
      if (command === "listen") {
        const listener = { ...(call.args as { event: string; target: string | null; handler: number }), id: nextListener++ };
        listeners.push(listener);
        return listener.id;
      }
      if (command === "unlisten") {
        const index = listeners.findIndex((l) => l.id === call.args.eventId);
        if (index >= 0) listeners.splice(index, 1);
        return null;
      }
      if (command === "emit") {
        emit(call.args.event as string, call.args.payload);
        return null;
      }
    }
    if (call.cmd === "plugin:webview|create_webview_window") {
      const options = call.args.options as Record<string, unknown> & { label: string };
      const failure = creationFailures.get(options.label) ?? (windows.has(options.label) ? "already exists" : undefined);
      queueMicrotask(() => {
        if (failure) {
          emit("framework://window-error", failure, options.label);
          return;
        }
        const s = scaleAt();
        windows.set(options.label, {
          label: options.label,
          url: options.url as string,
          title: options.title as string,
          visible: options.visible !== false,
          minimized: false,
          x: ((options.x as number | undefined) ?? 0) * s,
          y: ((options.y as number | undefined) ?? 0) * s,
          width: (options.width as number) * s,
          height: (options.height as number) * s,
          frame: { width: frame.width * s, height: frame.height * s },
        });
        emit("framework://window-created", { label: options.label }, options.label);
      });
      return null;
    }
    throw `unexpected command ${call.cmd}`;
  };

  ipc = installFakeIpc(respond, label);
  const addWindow = (name: string, rect: Partial<FakeWindow> = {}): FakeWindow => {
    const window: FakeWindow = {
      label: name,
      url: "/",
      title: "",
      visible: true,
      minimized: false,
      x: 0,
      y: 0,
      width: 800,
      height: 600,
      frame: { width: frame.width * scaleAt(), height: frame.height * scaleAt() },
      ...rect,
    };
    windows.set(name, window);
    return window;
  };
  return {
    calls: ipc.calls,
    windows,
    addWindow,
    failCreation: (name: string, message: string) => creationFailures.set(name, message),
    failCommand: (name: string, command: string) => commandFailures.add(`${name}|${command}`),
    // Another page's close: the framework marks it as asked for by a page.
    closeByOtherPage: (name: string) => destroy(name, true),
    emit,
    moved: (name: string) => emit("framework://window-moved", { x: 0, y: 0 }, name),
    closeByUser: (name: string) => destroy(name, false),
    commandsFor: (name: string) =>
      ipc.calls.filter((call) => call.args.label === name && call.cmd.startsWith("plugin:window|")).map((call) => call.cmd.split("|")[1]),
    uninstall: ipc.uninstall,
  };
}

export type FakeDesktop = ReturnType<typeof installFakeDesktop>;

// Lets every queued event and reply run.
export async function settle(rounds = 20): Promise<void> {
  for (let i = 0; i < rounds; i++) await new Promise((resolve) => setTimeout(resolve, 0));
}
