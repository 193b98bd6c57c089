import { describe, expect, it } from "vitest";
import { hotkeyGroupOrder, hotkeyRegistry, hotkeysOfGroup, pickLocalizedText, reservedHotkeys } from "./hotkeyRegistry";

describe("hotkey registry", () => {
  it("groups the reserved keys in registry order", () => {
    expect(hotkeyRegistry.map((entry) => entry.key)).toEqual(reservedHotkeys);
    expect(hotkeyGroupOrder.map((group) => hotkeysOfGroup(group).map((entry) => entry.key).join(""))).toEqual([
      "QWE",
      "ASD",
    ]);
  });

  it("gives every English text exactly one Russian twin across the registry", () => {
    const twins = new Map<string, Set<string>>();
    for (const entry of hotkeyRegistry) {
      for (const text of [entry.actionName, entry.purpose, ...entry.behavior, ...entry.examples, ...entry.usedIn]) {
        expect(text.ru.trim()).not.toBe("");
        twins.set(text.en, (twins.get(text.en) ?? new Set()).add(text.ru));
      }
    }
    expect([...twins].filter(([, ru]) => ru.size !== 1)).toEqual([]);
  });

  it("picks the language's text, else the English one", () => {
    expect(pickLocalizedText({ en: "Next Clip", ru: "Следующий клип" }, "ru")).toBe("Следующий клип");
    expect(pickLocalizedText({ en: "Next Clip", ru: "" }, "ru")).toBe("Next Clip");
    expect(pickLocalizedText({ en: "Next Clip", ru: "Следующий клип" }, "en")).toBe("Next Clip");
  });
});
