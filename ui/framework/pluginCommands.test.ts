import { afterEach, describe, expect, it } from "vitest";
import table from "./pluginCommands.json";
import { installFakeIpc, type RecordedCall } from "./testing";
import * as dialog from "./dialog";
import { emit, emitTo, listen } from "./event";
import {
  WindowHandle,
  availableMonitors,
  createWindow,
  getAllWindows,
  monitorFromPoint,
  primaryMonitor,
} from "./window";

const shapes = table.commands as Record<string, Record<string, string>>;

function typeOf(value: unknown): string {
  if (Array.isArray(value)) return "array";
  if (value === null) return "null";
  return typeof value;
}

// Every argument is named by the table with a matching type, and every required key is there.
function expectMatchesTable(call: RecordedCall): void {
  const shape = shapes[call.cmd];
  expect(shape, `${call.cmd} is in the command table`).toBeDefined();
  for (const [key, value] of Object.entries(call.args)) {
    const type = shape[key];
    expect(type, `${call.cmd} sends the key ${key}`).toBeDefined();
    const optional = type.endsWith("?");
    const base = type.replace("?", "");
    if (value === null && optional) continue;
    if (base !== "any") expect(typeOf(value), `${call.cmd}.${key}`).toBe(base);
  }
  for (const [key, type] of Object.entries(shape)) {
    if (!type.endsWith("?")) expect(call.args, `${call.cmd} needs ${key}`).toHaveProperty(key);
  }
}

describe("page-side client against the command table", () => {
  let fake: ReturnType<typeof installFakeIpc>;
  afterEach(() => fake.uninstall());

  it("sends every window, event and dialog command in its table shape", async () => {
    fake = installFakeIpc((call) =>
      call.cmd === "plugin:window|get_all_windows" ? ["main"] : call.cmd === "plugin:event|listen" ? 7 : null,
    );
    const w = new WindowHandle("matrix-window");
    await Promise.all([
      w.show(), w.hide(), w.close(), w.minimize(), w.unminimize(), w.setFocus(), w.center(),
      w.setSize(800, 600), w.setPosition(10, -20), w.setSizeConstraints({ minWidth: 300 }),
      w.setFullscreen(true), w.setSimpleFullscreen(false), w.isFullscreen(), w.isVisible(),
      w.isMinimized(), w.isFocused(), w.title(), w.innerSize(), w.outerPosition(), w.outerSize(),
      w.scaleFactor(), w.currentMonitor(), getAllWindows(), primaryMonitor(), availableMonitors(),
      monitorFromPoint(5, 6), emit("x", { a: 1 }), emitTo("main", "x"),
      dialog.message("hi"), dialog.open({ directory: true }), dialog.save({ defaultPath: "/tmp/a.mp4" }),
    ]);
    const unlisten = await listen("korvi://thing", () => undefined, { target: "main" });
    unlisten();
    await new Promise((resolve) => setTimeout(resolve, 0));
    for (const call of fake.calls) expectMatchesTable(call);
    const sent = new Set(fake.calls.map((call) => call.cmd));
    const unsent = Object.keys(shapes).filter((cmd) => !sent.has(cmd) && !cmd.startsWith("plugin:sql|") &&
      cmd !== "plugin:webview|create_webview_window");
    expect(unsent).toEqual([]);
  });

  it("creates a window once its created event arrives, and rejects with the error event's text", async () => {
    const listeners: { event: string; handler: number; target: unknown }[] = [];
    fake = installFakeIpc((call) => {
      if (call.cmd === "plugin:event|listen") {
        listeners.push({ event: call.args.event as string, handler: call.args.handler as number, target: call.args.target });
        return listeners.length;
      }
      if (call.cmd === "plugin:webview|create_webview_window") {
        const options = call.args.options as { label: string };
        const wanted = options.label === "taken" ? "framework://window-error" : "framework://window-created";
        const listener = listeners.find((l) => l.event === wanted && l.target === options.label);
        setTimeout(() => fake.deliver(listener!.handler, { event: wanted, id: 1, payload: "a window with label `taken` already exists" }), 0);
      }
      return null;
    });
    const handle = await createWindow("matrix-window", { url: "/matrix", width: 800, height: 600 });
    expect(handle.label).toBe("matrix-window");
    await expect(createWindow("taken", { url: "/" })).rejects.toBe("a window with label `taken` already exists");
    for (const call of fake.calls) expectMatchesTable(call);
  });
});
