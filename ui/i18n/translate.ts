import { interpolate, type TranslationValues } from "./interpolate";
import type { Language } from "./language";
import { readStoredLanguage } from "./languageRecord";
import { translations, type TextTable } from "./translations";

// Own members only: "constructor" or "toString" are not texts of a table.
function textOf(table: TextTable | undefined, key: string): string | undefined {
  if (table === undefined || !Object.prototype.hasOwnProperty.call(table, key)) {
    return undefined;
  }
  return table[key];
}

export function translateIn(language: Language, key: string, values?: TranslationValues): string {
  const text = textOf(translations[language], key) ?? textOf(translations.en, key) ?? key;
  return interpolate(text, values);
}

// For code outside the component tree: answers in the language stored at this moment.
export function translate(key: string, values?: TranslationValues): string {
  return translateIn(readStoredLanguage(), key, values);
}
