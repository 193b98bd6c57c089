import en from "./locales/en.json";
import ru from "./locales/ru.json";
import type { Language } from "./language";

export type TextTable = Readonly<Record<string, string>>;
export type TextKey = keyof typeof en;

export const translations: Readonly<Record<Language, TextTable>> = { en, ru };
