import { act, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ThemeProvider } from "./ThemeProvider";
import { useTheme } from "./useTheme";

function Probe() {
  const { theme, setTheme } = useTheme();
  return (
    <button type="button" onClick={() => setTheme(theme === "dark" ? "light" : "dark")}>
      {theme}
    </button>
  );
}

function nextMessage(name: string): Promise<unknown> {
  const channel = new BroadcastChannel(name);
  return new Promise((resolve) => {
    channel.onmessage = (event) => {
      channel.close();
      resolve(event.data);
    };
  });
}

afterEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute("data-theme");
});

describe("ThemeProvider", () => {
  it("starts from the stored choice and applies it to the document", () => {
    localStorage.setItem("korvi.theme", "light");
    localStorage.setItem("korvi.theme.explicit", "1");
    const view = render(<ThemeProvider><Probe /></ThemeProvider>);
    expect(screen.getByRole("button").textContent).toBe("light");
    expect(document.documentElement.dataset.theme).toBe("light");
    view.unmount();
  });

  it("stores, flags, announces the bare name and tells this window's storage listeners", async () => {
    const view = render(<ThemeProvider><Probe /></ThemeProvider>);
    const seen: Array<[string | null, string | null]> = [];
    const onStorage = (event: StorageEvent) => seen.push([event.key, event.newValue]);
    window.addEventListener("storage", onStorage);
    const message = nextMessage("korvi.theme");
    act(() => screen.getByRole("button").click());
    expect(document.documentElement.dataset.theme).toBe("light");
    expect(localStorage.getItem("korvi.theme")).toBe("light");
    expect(localStorage.getItem("korvi.theme.explicit")).toBe("1");
    expect(seen).toEqual([["korvi.theme", "light"]]);
    expect(await message).toBe("light");
    window.removeEventListener("storage", onStorage);
    view.unmount();
  });

  it("follows valid themes from the channel and storage events, storing nothing", async () => {
    const view = render(<ThemeProvider><Probe /></ThemeProvider>);
    const sender = new BroadcastChannel("korvi.theme");
    sender.postMessage("blue");
    sender.postMessage("light");
    await vi.waitFor(() => expect(screen.getByRole("button").textContent).toBe("light"));
    act(() => {
      window.dispatchEvent(new StorageEvent("storage", { key: "korvi.language", newValue: "dark" }));
      window.dispatchEvent(new StorageEvent("storage", { key: "korvi.theme", newValue: "purple" }));
    });
    expect(screen.getByRole("button").textContent).toBe("light");
    act(() => {
      window.dispatchEvent(new StorageEvent("storage", { key: "korvi.theme", newValue: "dark" }));
    });
    expect(screen.getByRole("button").textContent).toBe("dark");
    expect(document.documentElement.dataset.theme).toBe("dark");
    expect(localStorage.getItem("korvi.theme.explicit")).toBeNull();
    sender.close();
    view.unmount();
  });

  it("shows a failed store in this window only", () => {
    const view = render(<ThemeProvider><Probe /></ThemeProvider>);
    const setItem = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("QuotaExceededError");
    });
    const onError = vi.fn((event: ErrorEvent) => event.preventDefault());
    window.addEventListener("error", onError);
    try {
      act(() => screen.getByRole("button").click());
    } catch {
      // React rethrows the handler's failure after rendering.
    }
    expect(document.documentElement.dataset.theme).toBe("light");
    window.removeEventListener("error", onError);
    setItem.mockRestore();
    view.unmount();
  });

  it("refuses useTheme outside the provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => render(<Probe />)).toThrow("useTheme must be used within ThemeProvider");
    vi.restoreAllMocks();
  });
});
