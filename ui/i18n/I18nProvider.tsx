import { useCallback, useEffect, useMemo, useState, type ReactNode } from "react";
import { I18nContext, type I18nValue } from "./I18nContext";
import type { TranslationValues } from "./interpolate";
import { isSupportedLanguage, type Language } from "./language";
import { languageChannelName, readStoredLanguage } from "./languageRecord";
import { setLanguage as storeAndAnnounceLanguage } from "./setLanguage";
import { storageKeys } from "./storageKeys";
import { translateIn } from "./translate";

export interface I18nProviderProps {
  children?: ReactNode;
}

export function I18nProvider({ children }: I18nProviderProps) {
  const [language, setLanguageState] = useState<Language>(readStoredLanguage);

  useEffect(() => {
    const offer = (value: unknown) => {
      if (isSupportedLanguage(value)) {
        setLanguageState(value);
      }
    };
    const onStorage = (event: StorageEvent) => {
      if (event.key === storageKeys.language) {
        offer(event.newValue);
      }
    };
    window.addEventListener("storage", onStorage);

    let channel: BroadcastChannel | null = null;
    try {
      channel = new BroadcastChannel(languageChannelName);
      channel.onmessage = (event: MessageEvent) => offer(String(event.data));
    } catch {
      channel = null;
    }

    // A change stored between the first render and these subscriptions would otherwise be missed.
    offer(readStoredLanguage());

    return () => {
      window.removeEventListener("storage", onStorage);
      channel?.close();
    };
  }, []);

  const setLanguage = useCallback((next: Language) => {
    setLanguageState(next);
    storeAndAnnounceLanguage(next);
  }, []);

  const t = useCallback(
    (key: string, values?: TranslationValues) => translateIn(language, key, values),
    [language],
  );

  const value = useMemo<I18nValue>(() => ({ language, setLanguage, t }), [language, setLanguage, t]);

  return <I18nContext.Provider value={value}>{children}</I18nContext.Provider>;
}
