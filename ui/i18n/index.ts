export { I18nContext, type I18nValue } from "./I18nContext";
export { I18nProvider, type I18nProviderProps } from "./I18nProvider";
export { interpolate, type TranslationValue, type TranslationValues } from "./interpolate";
export { defaultLanguage, isSupportedLanguage, supportedLanguages, type Language } from "./language";
export { languageChannelName, readStoredLanguage } from "./languageRecord";
export { setLanguage } from "./setLanguage";
export { storageKeys } from "./storageKeys";
export {
  clipColorTextKey,
  inspectorTabTextKey,
  textKeyFamilies,
  themeTextKey,
} from "./textKeyFamilies";
export { translate, translateIn } from "./translate";
export { translations, type TextKey, type TextTable } from "./translations";
export { useI18n } from "./useI18n";
