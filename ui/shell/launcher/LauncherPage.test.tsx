import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DatabaseHealthReport } from "../../data/databaseHealthReport";
import { I18nProvider } from "../../i18n";
import { installFakeDesktop, settle, type FakeDesktop } from "../windows/testing/fakeDesktop";
import { LauncherPage } from "./LauncherPage";

const healthy: DatabaseHealthReport = {
  status: "healthy",
  databasePath: "/data/korvi.db",
  dataFolderPath: "/data",
  backupFolderPath: "/data/backups",
  latestBackupPath: "/data/backups/daily/korvi-backup-20260101-101010-100.db",
  movedCorruptPath: null,
  message: "Local data storage is ready.",
};

// The fake desktop answers window commands; the preflight is answered here and counted.
function installLauncherDesktop(): { desktop: FakeDesktop; preflights: () => number } {
  const desktop = installFakeDesktop({ label: "launcher" });
  desktop.addWindow("launcher", { visible: false, width: 620, height: 560 });
  const ipc = window.__FRAMEWORK_IPC__!;
  let preflights = 0;
  window.__FRAMEWORK_IPC__ = {
    ...ipc,
    post: async (message) => {
      if (message.cmd !== "database_preflight_check") return ipc.post(message);
      preflights += 1;
      return JSON.stringify({ ok: true, value: healthy });
    },
  };
  return { desktop, preflights: () => preflights };
}

// Longer than the wait for the layout before the footer fit.
async function sizingsDone(): Promise<void> {
  await act(() => new Promise((resolve) => setTimeout(resolve, 300)));
  await settle();
}

function sizeOf(desktop: FakeDesktop, label: string) {
  const window = desktop.windows.get(label)!;
  return { width: window.width, height: window.height, visible: window.visible };
}

describe("LauncherPage", () => {
  let desktop: FakeDesktop;
  let preflights: () => number;

  beforeEach(() => {
    localStorage.clear();
    vi.spyOn(console, "debug").mockImplementation(() => undefined);
    ({ desktop, preflights } = installLauncherDesktop());
  });
  afterEach(() => {
    cleanup();
    desktop.uninstall();
    vi.restoreAllMocks();
  });

  it("shows itself once sized for the workspace, isolated, and launches main at the left edge", async () => {
    desktop.addWindow("main", { visible: true });
    desktop.addWindow("matrix-window", { visible: true });
    render(<I18nProvider><LauncherPage /></I18nProvider>);
    await waitFor(() => expect(sizeOf(desktop, "launcher").visible).toBe(true));
    await screen.findByRole("button", { name: /Open KORVI/ });
    await sizingsDone();
    expect(sizeOf(desktop, "launcher")).toEqual({ width: 1190, height: 760, visible: true });
    // Never shown before a sizing had finished.
    const commands = desktop.commandsFor("launcher");
    expect(commands.indexOf("show")).toBeGreaterThan(commands.indexOf("center"));
    expect(desktop.windows.get("main")!.visible).toBe(false);
    expect(desktop.windows.has("matrix-window")).toBe(false);

    desktop.windows.delete("main");
    fireEvent.click(screen.getByRole("button", { name: /Open KORVI/ }));
    await waitFor(() => expect(desktop.windows.get("launcher")!.visible).toBe(false));
    const main = desktop.windows.get("main")!;
    expect({ url: main.url, title: main.title, x: main.x, width: main.width, height: main.height }).toEqual({
      url: "/korvi", title: "Korvi", x: 0, width: 560, height: 760,
    });
    expect(main.visible).toBe(true);
  });

  // Regression: a language chosen in another window made the hidden launcher load again, show
  // itself, hide main and close every other window.
  it("follows a language chosen in another window with its texts only", async () => {
    render(<I18nProvider><LauncherPage /></I18nProvider>);
    fireEvent.click(await screen.findByRole("button", { name: /Open KORVI/ }));
    await waitFor(() => expect(desktop.windows.get("launcher")!.visible).toBe(false));
    desktop.addWindow("register-feed-window", { visible: true });
    await sizingsDone();
    const before = desktop.calls.length;

    act(() => {
      localStorage.setItem("korvi.language", "ru");
      window.dispatchEvent(new StorageEvent("storage", { key: "korvi.language", newValue: "ru" }));
    });
    expect(await screen.findByRole("button", { name: /Открыть KORVI/ })).toBeTruthy();
    await sizingsDone();
    expect(desktop.calls.slice(before)).toEqual([]);
    expect(desktop.windows.get("launcher")!.visible).toBe(false);
    expect(desktop.windows.get("main")!.visible).toBe(true);
    expect(desktop.windows.has("register-feed-window")).toBe(true);
  });

  it("its own language switch loads again through checking, isolating again, without a second check", async () => {
    render(<I18nProvider><LauncherPage /></I18nProvider>);
    await screen.findByRole("button", { name: /Open KORVI/ });
    await sizingsDone();
    desktop.addWindow("main", { visible: true });
    const before = desktop.commandsFor("launcher").length;

    fireEvent.click(screen.getByRole("button", { name: "Русский" }));
    expect(await screen.findByRole("button", { name: /Открыть KORVI/ })).toBeTruthy();
    await waitFor(() => expect(desktop.windows.get("main")!.visible).toBe(false));
    await sizingsDone();
    expect(desktop.commandsFor("launcher").slice(before).filter((command) => command === "set_size")).toHaveLength(4);
    expect(sizeOf(desktop, "launcher")).toEqual({ width: 1190, height: 760, visible: true });
    expect(localStorage.getItem("korvi.language")).toBe("ru");
    expect(preflights()).toBe(0);
  });
});
