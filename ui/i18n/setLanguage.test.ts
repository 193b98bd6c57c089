import { afterEach, describe, expect, it, vi } from "vitest";
import { setLanguage } from "./setLanguage";

afterEach(() => {
  vi.unstubAllGlobals();
  localStorage.clear();
});

const removeListeners: Array<() => void> = [];

afterEach(() => {
  removeListeners.splice(0).forEach((remove) => remove());
});

function captureStorageEvents(): StorageEvent[] {
  const events: StorageEvent[] = [];
  const listener = (event: StorageEvent) => events.push(event);
  window.addEventListener("storage", listener);
  removeListeners.push(() => window.removeEventListener("storage", listener));
  return events;
}

describe("setLanguage", () => {
  it("stores the language and posts it alone on the language channel", async () => {
    const listener = new BroadcastChannel("korvi.language");
    const received = new Promise<unknown>((resolve) => {
      listener.onmessage = (event: MessageEvent) => resolve(event.data);
    });
    const events = captureStorageEvents();
    try {
      setLanguage("ru");
      expect(localStorage.getItem("korvi.language")).toBe("ru");
      expect(await received).toBe("ru");
      expect(events).toHaveLength(0);
    } finally {
      listener.close();
    }
  });

  class ThrowingOnPost {
    static closed = 0;
    postMessage(): void {
      throw new Error("DataCloneError");
    }
    close(): void {
      ThrowingOnPost.closed += 1;
    }
  }
  class MissingChannel {
    constructor() {
      throw new ReferenceError("BroadcastChannel is not defined");
    }
  }

  it.each([
    ["posting throws", ThrowingOnPost],
    ["no channel can be made", MissingChannel],
  ])("dispatches a storage event on its own window when %s", (_name, channel) => {
    vi.stubGlobal("BroadcastChannel", channel);
    const events = captureStorageEvents();
    setLanguage("ru");
    expect(localStorage.getItem("korvi.language")).toBe("ru");
    expect(events).toHaveLength(1);
    expect(events[0].key).toBe("korvi.language");
    expect(events[0].newValue).toBe("ru");
  });

  it("closes the channel that failed to post", () => {
    ThrowingOnPost.closed = 0;
    vi.stubGlobal("BroadcastChannel", ThrowingOnPost);
    setLanguage("en");
    expect(ThrowingOnPost.closed).toBe(1);
  });

  it("still announces the change when storage refuses the write", async () => {
    const setItem = vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("QuotaExceededError");
    });
    const listener = new BroadcastChannel("korvi.language");
    const received = new Promise<unknown>((resolve) => {
      listener.onmessage = (event: MessageEvent) => resolve(event.data);
    });
    try {
      expect(() => setLanguage("ru")).not.toThrow();
      expect(await received).toBe("ru");
    } finally {
      listener.close();
      setItem.mockRestore();
    }
  });
});
