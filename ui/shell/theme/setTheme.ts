import { storageKeys } from "../../i18n";
import { applyThemeToDocument, themeChannelName } from "./themeRecord";
import type { ThemeName } from "./themeName";

// Stores and announces a chosen theme; the caller has already made it current. A storage failure
// is left to surface in the console: the theme then shows here but reaches no other window.
export function storeAndAnnounceTheme(theme: ThemeName): void {
  applyThemeToDocument(theme);
  window.localStorage.setItem(storageKeys.theme, theme);
  window.localStorage.setItem(storageKeys.themeExplicit, "1");
  // This window's own storage listeners see the change as the other windows do.
  window.dispatchEvent(new StorageEvent("storage", { key: storageKeys.theme, newValue: theme }));
  let channel: BroadcastChannel | null = null;
  try {
    channel = new BroadcastChannel(themeChannelName);
  } catch {
    return;
  }
  try {
    channel.postMessage(theme);
  } finally {
    channel.close();
  }
}
