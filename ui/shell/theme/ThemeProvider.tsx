import { useCallback, useEffect, useMemo, useState, type ReactNode } from "react";
import { storageKeys } from "../../i18n";
import { storeAndAnnounceTheme } from "./setTheme";
import { ThemeContext, type ThemeValue } from "./ThemeContext";
import { isThemeName, type ThemeName } from "./themeName";
import { applyThemeToDocument, readStoredTheme, themeChannelName } from "./themeRecord";

export interface ThemeProviderProps {
  children?: ReactNode;
}

export function ThemeProvider({ children }: ThemeProviderProps) {
  const [theme, setThemeState] = useState<ThemeName>(() => readStoredTheme());

  useEffect(() => {
    applyThemeToDocument(theme);
  }, [theme]);

  useEffect(() => {
    // Received themes are applied only: storing or sending them again would echo between windows.
    const follow = (value: unknown) => {
      if (isThemeName(value)) setThemeState(value);
    };
    const onStorage = (event: StorageEvent) => {
      if (event.key === storageKeys.theme) follow(event.newValue);
    };
    window.addEventListener("storage", onStorage);
    let channel: BroadcastChannel | null = null;
    try {
      channel = new BroadcastChannel(themeChannelName);
      channel.onmessage = (event: MessageEvent) => follow(String(event.data));
    } catch {
      channel = null;
    }
    return () => {
      window.removeEventListener("storage", onStorage);
      channel?.close();
    };
  }, []);

  const setTheme = useCallback((next: ThemeName) => {
    setThemeState(next);
    storeAndAnnounceTheme(next);
  }, []);

  const value = useMemo<ThemeValue>(() => ({ theme, setTheme }), [theme, setTheme]);
  return <ThemeContext.Provider value={value}>{children}</ThemeContext.Provider>;
}
