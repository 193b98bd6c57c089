import { createContext } from "react";
import type { TranslationValues } from "./interpolate";
import type { Language } from "./language";

export interface I18nValue {
  language: Language;
  setLanguage: (language: Language) => void;
  t: (key: string, values?: TranslationValues) => string;
}

export const I18nContext = createContext<I18nValue | null>(null);
