import { defaultLanguage, isSupportedLanguage, type Language } from "./language";
import { storageKeys } from "./storageKeys";

// Same text as the storage key, but a name of its own: one is a channel, the other a record.
export const languageChannelName = "korvi.language";

// Reads storage on every call so that code outside the component tree never holds a stale language.
export function readStoredLanguage(): Language {
  if (typeof window === "undefined") {
    return defaultLanguage;
  }
  try {
    const stored = window.localStorage.getItem(storageKeys.language);
    return isSupportedLanguage(stored) ? stored : defaultLanguage;
  } catch {
    return defaultLanguage;
  }
}

export function storeLanguage(language: Language): void {
  try {
    window.localStorage.setItem(storageKeys.language, language);
  } catch {
    // A full or blocked storage must not stop the change from reaching the other windows.
  }
}
