import { useMemo, useState } from "react";
import { PageHeader } from "../../data/PageHeader";
import { useI18n } from "../../i18n";
import { HotkeyCard } from "./HotkeyCard";
import { hotkeyGroupLabels, hotkeyGroupOrder, hotkeysOfGroup, pickLocalizedText, reservedHotkeys } from "./hotkeyRegistry";
import "./SettingsPage.css";

export type SettingsTab = "general" | "hotkeys";

export function SettingsPage() {
  const { language, t } = useI18n();
  const [tab, setTab] = useState<SettingsTab>("general");
  const groups = useMemo(
    () =>
      hotkeyGroupOrder.map((group) => ({
        group,
        label: pickLocalizedText(hotkeyGroupLabels[group], language),
        entries: hotkeysOfGroup(group),
      })),
    [language],
  );
  const tabs: Array<{ id: SettingsTab; label: string }> = [
    { id: "general", label: t("settings.general") },
    { id: "hotkeys", label: t("settings.hotkeys") },
  ];

  return (
    <div className="settings-page">
      <PageHeader eyebrow={t("settings.eyebrow")} title={t("settings.title")} description={t("settings.description")} />
      <div className="settings-tabs" role="tablist">
        {tabs.map(({ id, label }) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={tab === id}
            className={tab === id ? "settings-tab settings-tab-current" : "settings-tab"}
            onClick={() => setTab(id)}
          >
            {label}
          </button>
        ))}
      </div>
      {tab === "general" ? (
        <section className="korvi-panel settings-panel" role="tabpanel">
          <h2 className="korvi-label settings-heading">{t("settings.general")}</h2>
        </section>
      ) : (
        <section className="korvi-panel settings-panel" role="tabpanel">
          <h2 className="korvi-label settings-heading">{t("settings.hotkeys")}</h2>
          <p className="settings-hotkeys-description">{t("settings.hotkeysDescription")}</p>
          <p className="korvi-data settings-reserved">
            {t("settings.hotkeysReserved", { keys: reservedHotkeys.join(", ") })}
          </p>
          {groups.map(({ group, label, entries }) => (
            <section key={group} className="hotkey-group" data-group={group}>
              <h3 className="hotkey-group-header">{label}</h3>
              {entries.map((entry) => (
                <HotkeyCard key={entry.key} item={entry} language={language} />
              ))}
            </section>
          ))}
        </section>
      )}
    </div>
  );
}
