import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { exportSettingsDefaults, readExportSettings, saveExportSettings, storeExportSettings } from "./exportSettings";

const key = "korvi.export.settings";

function listenOnSettingsChannel() {
  const messages: unknown[] = [];
  const channel = new BroadcastChannel("korvi-export-settings");
  channel.onmessage = (event) => messages.push(event.data);
  return { messages, close: () => channel.close() };
}

describe("export settings store", () => {
  beforeEach(() => localStorage.clear());
  afterEach(() => vi.restoreAllMocks());

  it("reads the defaults when nothing readable is stored, and never writes", () => {
    expect(readExportSettings()).toEqual(exportSettingsDefaults);
    localStorage.setItem(key, "{not json");
    expect(readExportSettings()).toEqual(exportSettingsDefaults);
    localStorage.setItem(key, "[1,2]");
    expect(readExportSettings()).toEqual(exportSettingsDefaults);
    expect(localStorage.getItem(key)).toBe("[1,2]");
  });

  it("lays stored keys over the defaults without checking them, unknown keys kept", () => {
    localStorage.setItem(key, JSON.stringify({ fps: 30, resolution: "2560 x 1440", legacyOption: "x" }));
    expect(readExportSettings()).toEqual({ ...exportSettingsDefaults, fps: 30, resolution: "2560 x 1440", legacyOption: "x" });
  });

  it("saves the given keys over the defaults and announces the stored record", async () => {
    const listener = listenOnSettingsChannel();
    const saved = saveExportSettings({ fps: "50", textPosition: "top" });
    expect(saved).toEqual({ ...exportSettingsDefaults, fps: "50", textPosition: "top" });
    expect(JSON.parse(localStorage.getItem(key) ?? "null")).toEqual(saved);
    await vi.waitFor(() => expect(listener.messages).toEqual([{ type: "export-settings:update", settings: saved }]));
    listener.close();
  });

  it("tells when storage refused the record", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    const result = storeExportSettings({ fps: "60" });
    expect(result.stored).toBe(false);
    expect(result.settings.fps).toBe("60");
    expect(() => saveExportSettings({})).not.toThrow();
  });
});
