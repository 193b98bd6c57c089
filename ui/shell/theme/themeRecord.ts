import { storageKeys } from "../../i18n";
import { defaultTheme, isThemeName, type ThemeName } from "./themeName";

// Same text as the storage key: every window listens on it for the bare theme name.
export const themeChannelName = "korvi.theme";

// A stored theme counts only once the user has chosen one; anything else is the default.
export function resolveTheme(storedTheme: string | null, explicitFlag: string | null): ThemeName {
  return explicitFlag === "1" && isThemeName(storedTheme) ? storedTheme : defaultTheme;
}

export function readStoredTheme(storage: Pick<Storage, "getItem"> = window.localStorage): ThemeName {
  try {
    return resolveTheme(storage.getItem(storageKeys.theme), storage.getItem(storageKeys.themeExplicit));
  } catch {
    return defaultTheme;
  }
}

export function applyThemeToDocument(theme: ThemeName, root: HTMLElement = document.documentElement): void {
  root.setAttribute("data-theme", theme);
}
