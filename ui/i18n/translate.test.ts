import { afterEach, describe, expect, it } from "vitest";
import { readStoredLanguage } from "./languageRecord";
import { translate, translateIn } from "./translate";
import { translations } from "./translations";

afterEach(() => {
  localStorage.clear();
});

describe("translateIn", () => {
  it("takes the text of the chosen language, then English, then the key", () => {
    const ru = translations.ru as Record<string, string>;
    const original = ru["common.folder"];
    delete ru["common.folder"];
    try {
      expect(translateIn("ru", "nav.home")).toBe("Главная");
      expect(translateIn("en", "nav.home")).toBe("Home");
      expect(translateIn("ru", "common.folder", { folder: "/tmp" })).toBe("Folder: /tmp");
      expect(translateIn("ru", "no.such.key")).toBe("no.such.key");
    } finally {
      ru["common.folder"] = original;
    }
  });

  it("interpolates after the lookup", () => {
    expect(translateIn("en", "common.clipCount", { count: 3 })).toBe("3 clips");
    expect(translateIn("ru", "common.clipCount", { count: 3 })).toBe("3 клипов");
    expect(translateIn("en", "common.clipCount")).toBe("{count} clips");
    expect(translateIn("en", "common.folder", { count: 1 })).toBe("Folder: {folder}");
    expect(translateIn("ru", "no.such.{key}", { key: "x" })).toBe("no.such.x");
  });

  // Guards against a lookup that reads Object.prototype members as texts.
  it.each(["constructor", "toString", "__proto__", "hasOwnProperty"])(
    "shows the inherited member name %s as a missing key",
    (key) => {
      expect(translateIn("ru", key)).toBe(key);
    },
  );
});

describe("stored language", () => {
  it.each([
    [null, "en"],
    ["en", "en"],
    ["ru", "ru"],
    ["RU", "en"],
    ["de", "en"],
    ["ru ", "en"],
    ["", "en"],
  ])("stored %s reads as %s, and translate follows it", (stored, expected) => {
    if (stored !== null) {
      localStorage.setItem("korvi.language", stored);
    }
    expect(readStoredLanguage()).toBe(expected);
    expect(translate("nav.settings")).toBe(expected === "ru" ? "Настройки" : "Settings");
  });

  it("reads storage at every call", () => {
    expect(translate("confirm.yes")).toBe("Yes");
    localStorage.setItem("korvi.language", "ru");
    expect(translate("confirm.yes")).toBe("Да");
  });
});
