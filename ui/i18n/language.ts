export type Language = "en" | "ru";

export const defaultLanguage: Language = "en";

export const supportedLanguages: readonly Language[] = ["en", "ru"];

// Exact match only: "RU" or "en-US" are not interface languages.
export function isSupportedLanguage(value: unknown): value is Language {
  return value === "en" || value === "ru";
}
