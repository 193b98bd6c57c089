import { cleanup, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../i18n";
import { installFakeDesktop, type FakeDesktop } from "../windows/testing/fakeDesktop";
import { LauncherPage } from "./LauncherPage";

// A page keeps its preflight's outcome, failures included, for its whole life: the failing start
// has a file of its own so that no other launcher test meets it.
const diskFull = "Could not create local data backup: database or disk is full";

describe("the launcher when local data storage cannot be used", () => {
  let desktop: FakeDesktop;

  beforeEach(() => {
    localStorage.clear();
    vi.spyOn(console, "debug").mockImplementation(() => undefined);
    desktop = installFakeDesktop({ label: "launcher" });
    desktop.addWindow("launcher", { visible: false, width: 620, height: 560 });
    desktop.addWindow("main", { visible: true });
    const ipc = window.__FRAMEWORK_IPC__!;
    window.__FRAMEWORK_IPC__ = {
      ...ipc,
      post: async (message) =>
        message.cmd === "database_preflight_check" ? JSON.stringify({ ok: false, error: diskFull }) : ipc.post(message),
    };
  });
  afterEach(() => {
    cleanup();
    desktop.uninstall();
    vi.restoreAllMocks();
  });

  // A start with the disk nearly full showed only the message: the cause the program reported
  // goes below it.
  it("shows the cause below the message, compact and isolated, with no way on", async () => {
    render(<I18nProvider><LauncherPage /></I18nProvider>);
    const alert = await screen.findByRole("alert");
    const lines = [...alert.querySelectorAll("p")].map((line) => line.textContent);
    expect(lines).toEqual(["Local data storage is not available right now.", diskFull]);
    expect(screen.queryByRole("button", { name: /Open KORVI/ })).toBeNull();
    await waitFor(() => {
      const launcher = desktop.windows.get("launcher")!;
      expect({ width: launcher.width, height: launcher.height, visible: launcher.visible }).toEqual({ width: 560, height: 540, visible: true });
    });
    expect(desktop.windows.get("main")!.visible).toBe(false);
  });
});
