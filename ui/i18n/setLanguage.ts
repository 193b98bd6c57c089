import type { Language } from "./language";
import { languageChannelName, storeLanguage } from "./languageRecord";
import { storageKeys } from "./storageKeys";

// Stores the language and tells every window; the provider's own setLanguage updates its page first.
export function setLanguage(language: Language): void {
  storeLanguage(language);
  try {
    const channel = new BroadcastChannel(languageChannelName);
    try {
      channel.postMessage(language);
    } finally {
      channel.close();
    }
  } catch {
    // Without a channel the storage event carries the change; this window gets one of its own.
    window.dispatchEvent(
      new StorageEvent("storage", { key: storageKeys.language, newValue: language }),
    );
  }
}
