import { describe, expect, it } from "vitest";
import en from "./locales/en.json";
import enSource from "./locales/en.json?raw";
import ru from "./locales/ru.json";
import ruSource from "./locales/ru.json?raw";
import { textKeyFamilies, textKeyFamilyKeys } from "./textKeyFamilies";
import { findTextKeyUses } from "./textKeyUses";

const tables: Record<string, Record<string, string>> = { en, ru };
const sources: Record<string, string> = { en: enSource, ru: ruSource };
const englishKeys = Object.keys(en);
const knownAreas = new Set(englishKeys.map((key) => key.split(".")[0]));

// Every page module of the interface, read as text; tests and installed packages are not pages.
const pageSources = import.meta.glob<string>(
  ["/**/*.ts", "/**/*.tsx", "!/**/*.test.ts", "!/**/*.test.tsx", "!**/node_modules/**"],
  { query: "?raw", import: "default", eager: true },
);

function placeholders(text: string): string[] {
  return [...text.matchAll(/\{([A-Za-z0-9_]+)\}/g)].map((match) => match[1]);
}

describe("text tables", () => {
  it("hold the same 606 keys in both languages", () => {
    expect(englishKeys).toHaveLength(606);
    expect(Object.keys(ru).sort()).toEqual([...englishKeys].sort());
  });

  // JSON.parse keeps the last of two equal keys, which would hide a text silently.
  it.each(Object.keys(sources))("%s names every key once", (language) => {
    const names = [...sources[language].matchAll(/^\s*"([^"]+)"\s*:/gm)].map((match) => match[1]);
    expect(names).toHaveLength(Object.keys(tables[language]).length);
  });

  it("use keys of two or three dot-separated parts, area first", () => {
    const malformed = englishKeys.filter((key) => !/^[A-Za-z0-9]+(\.[A-Za-z0-9]+){1,2}$/.test(key));
    expect(malformed).toEqual([]);
    expect(knownAreas.size).toBe(31);
  });

  it("give every key a non-empty text in both languages", () => {
    const empty = Object.entries(tables).flatMap(([language, table]) =>
      Object.entries(table)
        .filter(([, text]) => typeof text !== "string" || text.trim() === "")
        .map(([key]) => `${language}:${key}`),
    );
    expect(empty).toEqual([]);
  });

  it("keep every placeholder of an English text in its Russian text", () => {
    const lost = englishKeys.flatMap((key) => {
      const russian = new Set(placeholders(tables.ru[key] ?? ""));
      return placeholders(tables.en[key])
        .filter((name) => !russian.has(name))
        .map((name) => `${key}: {${name}}`);
    });
    expect(lost).toEqual([]);
  });
});

describe("keys read by page code", () => {
  const uses = Object.entries(pageSources).map(([path, source]) => ({
    path,
    ...findTextKeyUses(source, knownAreas),
  }));

  it("scans the page modules", () => {
    expect(uses.some(({ path }) => path === "/i18n/translate.ts")).toBe(true);
    expect(uses.some(({ path }) => path.includes("node_modules") || path.includes(".test."))).toBe(
      false,
    );
  });

  it("are all in the tables", () => {
    const missing = uses.flatMap(({ path, literalKeys }) =>
      literalKeys.filter((key) => !(key in en) || !(key in ru)).map((key) => `${path}: ${key}`),
    );
    expect(missing).toEqual([]);
  });

  it("are built at run time only from the key families", () => {
    const prefixes = new Set(textKeyFamilies.map((family) => family.prefix));
    const unknown = uses.flatMap(({ path, dynamicPrefixes }) =>
      dynamicPrefixes.filter((prefix) => !prefixes.has(prefix)).map((p) => `${path}: ${p}…`),
    );
    expect(unknown).toEqual([]);
  });

  it("of the key families are all in the tables", () => {
    const keys = textKeyFamilyKeys();
    expect(keys).toHaveLength(11);
    expect(keys.filter((key) => !(key in en) || !(key in ru))).toEqual([]);
  });
});

describe("findTextKeyUses", () => {
  const source = [
    'const a = t("nav.home");',
    "const b = i18n.t('nav.support', { x: 1 });",
    "const c = translate(\n  `errors.loadProjects`,\n);",
    'const d = translateIn(language, "common.save");',
    "const e = t(`clipColor.${color}`);",
    'const items = [{ labelKey: "nav.projects", storageKey: "korvi.theme" }];',
    'const titleKey = "windowTitles.matrix";',
    'const f = format("common.cancel"); const g = set("common.close");',
    'const h = t(labelFor(item));',
  ].join("\n");

  it("finds literal keys, key-named literals of known areas and run-time prefixes", () => {
    const found = findTextKeyUses(source, new Set(["nav", "errors", "common", "windowTitles"]));
    expect(found.literalKeys.sort()).toEqual([
      "common.save",
      "errors.loadProjects",
      "nav.home",
      "nav.projects",
      "nav.support",
      "windowTitles.matrix",
    ]);
    expect(found.dynamicPrefixes).toEqual(["clipColor."]);
  });
});
