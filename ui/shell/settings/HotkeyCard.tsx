import { useI18n, type Language } from "../../i18n";
import { HotkeyDetailList } from "./HotkeyDetailList";
import { pickLocalizedText, type HotkeyRegistryEntry } from "./hotkeyRegistry";

export interface HotkeyCardProps {
  item: HotkeyRegistryEntry;
  language: Language;
}

export function HotkeyCard({ item, language }: HotkeyCardProps) {
  const { t } = useI18n();
  const pick = (text: HotkeyRegistryEntry["purpose"]) => pickLocalizedText(text, language);
  return (
    <article className="hotkey-card" data-hotkey={item.key}>
      <div className="hotkey-card-key">
        <kbd className="hotkey-keycap korvi-data">{item.key}</kbd>
      </div>
      <div className="hotkey-card-texts">
        <div className="hotkey-detail">
          <p className="korvi-label hotkey-detail-label">{t("settings.hotkeys.action")}</p>
          <h4 className="hotkey-action-name">{pick(item.actionName)}</h4>
        </div>
        <HotkeyDetailList label={t("settings.hotkeys.purpose")} values={[pick(item.purpose)]} />
        <HotkeyDetailList label={t("settings.hotkeys.behavior")} values={item.behavior.map(pick)} />
        <HotkeyDetailList label={t("settings.hotkeys.examples")} values={item.examples.map(pick)} />
        <div className="hotkey-detail">
          <p className="korvi-label hotkey-detail-label">{t("settings.hotkeys.usedIn")}</p>
          <ul className="hotkey-places">
            {item.usedIn.map((place) => (
              <li key={place.en} className="hotkey-place">
                {pick(place)}
              </li>
            ))}
          </ul>
        </div>
      </div>
    </article>
  );
}
