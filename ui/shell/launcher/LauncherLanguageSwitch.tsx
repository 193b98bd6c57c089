import type { Language } from "../../i18n";
import type { LauncherCopy } from "./launcherCopy";

export interface LauncherLanguageSwitchProps {
  copy: Readonly<LauncherCopy>;
  language: Language;
  onChange: (language: Language) => void;
}

const languageNames: Readonly<Record<Language, string>> = { en: "English", ru: "Русский" };

// The current language comes first.
export function languageSwitchOrder(language: Language): readonly [Language, Language] {
  return language === "ru" ? ["ru", "en"] : ["en", "ru"];
}

export function LauncherLanguageSwitch({ copy, language, onChange }: LauncherLanguageSwitchProps) {
  const [first, second] = languageSwitchOrder(language);
  const segment = (value: Language) => (
    <button
      type="button"
      lang={value}
      className="launcher-language__segment"
      aria-pressed={value === language}
      onClick={() => onChange(value)}
    >
      {languageNames[value]}
    </button>
  );
  return (
    <div className="launcher-language">
      <div className="launcher-language__group" role="group" aria-label={copy.language}>
        {segment(first)}
        <span className="launcher-language__separator" aria-hidden="true">
          |
        </span>
        {segment(second)}
      </div>
    </div>
  );
}
