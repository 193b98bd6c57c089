import { act, cleanup, render, renderHook, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { I18nValue } from "./I18nContext";
import { I18nProvider } from "./I18nProvider";
import { translate } from "./translate";
import { useI18n } from "./useI18n";

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  localStorage.clear();
});

// One provider stands for one window; its page shows a text and hands out its value.
function mountWindow(name: string) {
  const seen: I18nValue[] = [];
  function Page() {
    const value = useI18n();
    seen.push(value);
    return <p data-testid={name}>{value.t("nav.settings")}</p>;
  }
  render(
    <I18nProvider>
      <Page />
    </I18nProvider>,
  );
  return {
    text: () => screen.getByTestId(name).textContent,
    latest: () => seen[seen.length - 1],
    seen,
  };
}

function otherWindowStores(value: string | null) {
  act(() => {
    window.dispatchEvent(new StorageEvent("storage", { key: "korvi.language", newValue: value }));
  });
}

describe("I18nProvider", () => {
  it("starts from the stored language", () => {
    localStorage.setItem("korvi.language", "ru");
    expect(mountWindow("main").text()).toBe("Настройки");
  });

  // Guards against missing a change that another window stores after the first render but
  // before the provider subscribes.
  it("catches up with a language stored before it started listening", () => {
    function StoresDuringFirstRender() {
      if (localStorage.getItem("korvi.language") === null) {
        localStorage.setItem("korvi.language", "ru");
      }
      return <p data-testid="late">{useI18n().t("nav.settings")}</p>;
    }
    render(
      <I18nProvider>
        <StoresDuringFirstRender />
      </I18nProvider>,
    );
    expect(screen.getByTestId("late").textContent).toBe("Настройки");
  });

  it("starts in English when nothing usable is stored", () => {
    localStorage.setItem("korvi.language", "RU");
    expect(mountWindow("main").text()).toBe("Settings");
  });

  it("changes its own page at once and reaches the other window over the channel", async () => {
    const main = mountWindow("main");
    const feed = mountWindow("feed");
    act(() => main.latest().setLanguage("ru"));
    expect(main.text()).toBe("Настройки");
    expect(localStorage.getItem("korvi.language")).toBe("ru");
    expect(translate("nav.settings")).toBe("Настройки");
    await waitFor(() => expect(feed.text()).toBe("Настройки"));
    expect(feed.latest().language).toBe("ru");
  });

  it("reaches the other window through the storage event when there is no channel", () => {
    vi.stubGlobal(
      "BroadcastChannel",
      class {
        constructor() {
          throw new ReferenceError("BroadcastChannel is not defined");
        }
      },
    );
    const main = mountWindow("main");
    const feed = mountWindow("feed");
    act(() => main.latest().setLanguage("ru"));
    expect(main.text()).toBe("Настройки");
    expect(feed.text()).toBe("Настройки");
  });

  it("follows storage events for its key and ignores other keys and unknown values", () => {
    const feed = mountWindow("feed");
    otherWindowStores("ru");
    expect(feed.text()).toBe("Настройки");
    otherWindowStores("de");
    otherWindowStores("EN");
    otherWindowStores(null);
    act(() => {
      window.dispatchEvent(new StorageEvent("storage", { key: "korvi.theme", newValue: "en" }));
    });
    expect(feed.text()).toBe("Настройки");
    expect(localStorage.getItem("korvi.language")).toBeNull();
  });

  it("takes a channel message as text and ignores unknown values", async () => {
    const feed = mountWindow("feed");
    const sender = new BroadcastChannel("korvi.language");
    try {
      sender.postMessage({ language: "ru" });
      sender.postMessage("ru");
      await waitFor(() => expect(feed.text()).toBe("Настройки"));
      sender.postMessage("fr");
      sender.postMessage("en");
      await waitFor(() => expect(feed.text()).toBe("Settings"));
    } finally {
      sender.close();
    }
  });

  it("keeps setLanguage for its life and gives a new value and t only when the language changes", () => {
    const main = mountWindow("main");
    const first = main.latest();
    act(() => first.setLanguage("en"));
    expect(main.latest()).toBe(first);
    act(() => first.setLanguage("ru"));
    const second = main.latest();
    expect(second).not.toBe(first);
    expect(second.t).not.toBe(first.t);
    expect(second.setLanguage).toBe(first.setLanguage);
  });

  it("stops following changes once unmounted", () => {
    const removed = vi.spyOn(window, "removeEventListener");
    const closed = vi.spyOn(BroadcastChannel.prototype, "close");
    mountWindow("main");
    cleanup();
    expect(removed).toHaveBeenCalledWith("storage", expect.any(Function));
    expect(closed).toHaveBeenCalled();
    removed.mockRestore();
    closed.mockRestore();
  });
});

describe("useI18n", () => {
  it("throws outside a provider", () => {
    const quiet = vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => renderHook(() => useI18n())).toThrow("useI18n must be used inside I18nProvider");
    quiet.mockRestore();
  });
});
