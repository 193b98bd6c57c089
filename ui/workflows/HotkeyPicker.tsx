import { useI18n, type I18nValue, type Language } from "../i18n";
import { workstationKeyOwner } from "../live-tagging/workstationKeys";
import { hotkeyGroupLabels, pickLocalizedText } from "../shell/settings/hotkeyRegistry";
import { digitKeys, functionKeys, hotkeyModifiers, letterRows, picker, type PickerState } from "./inspectorRules";

// Says which workstation function already answers a refused hotkey; null when it is not refused.
export function refusedHotkeyMessage(hotkey: string | null, t: I18nValue["t"], language: Language): string | null {
  const owner = workstationKeyOwner(hotkey);
  if (hotkey === null || owner === null) return null;
  const name =
    owner === "videoWindow" ? t("videoWindow.eyebrow") : pickLocalizedText(hotkeyGroupLabels[owner], language);
  const shown = hotkey.trim().length === 1 ? hotkey.trim().toUpperCase() : hotkey.trim();
  return t("tagDashboard.hotkeyConflict", { hotkey: shown, name });
}

export function RefusedHotkey({ hotkey }: { hotkey: string | null }) {
  const { t, language } = useI18n();
  const message = refusedHotkeyMessage(hotkey, t, language);
  if (message === null) return null;
  return (
    <p className="hotkey-picker-refused" role="alert">
      {message}
    </p>
  );
}

export interface HotkeyPickerProps {
  state: PickerState;
  onChange: (state: PickerState) => void;
  onAccept: () => void;
  onCancel: () => void;
}

function KeyRows({ highlighted, onChoose }: { highlighted: string | null; onChoose: (label: string) => void }) {
  const lowered = highlighted?.toLowerCase() ?? null;
  const key = (label: string, small = false) => (
    <button
      key={label}
      type="button"
      className={[
        "hotkey-picker-key",
        small ? "hotkey-picker-key-small" : "",
        lowered === label.toLowerCase() ? "hotkey-picker-key-active" : "",
      ]
        .filter(Boolean)
        .join(" ")}
      aria-pressed={lowered === label.toLowerCase()}
      onClick={() => onChoose(label)}
    >
      {label}
    </button>
  );
  return (
    <div className="hotkey-picker-rows">
      <div className="hotkey-picker-row">{functionKeys.map((label) => key(label, true))}</div>
      <div className="hotkey-picker-row">{digitKeys.map((label) => key(label))}</div>
      {letterRows.map((row) => (
        <div key={row.join("")} className="hotkey-picker-row">
          {row.map((label) => key(label))}
        </div>
      ))}
    </div>
  );
}

export function HotkeyPicker({ state, onChange, onAccept, onCancel }: HotkeyPickerProps) {
  const { t } = useI18n();
  return (
    <div className="hotkey-picker" role="dialog" aria-label={t("builderInspector.selectHotkey")}>
      <div className="hotkey-picker-tabs" role="tablist">
        <button
          type="button"
          role="tab"
          aria-selected={state.tab === "keys"}
          onClick={() => onChange({ ...state, tab: "keys" })}
        >
          {t("builderInspector.shortcutKeys")}
        </button>
        <button
          type="button"
          role="tab"
          aria-selected={state.tab === "combinations"}
          onClick={() => onChange({ ...state, tab: "combinations" })}
        >
          {t("builderInspector.shortcutCombinations")}
        </button>
      </div>
      {state.tab === "keys" ? (
        <>
          <p className="hotkey-picker-caption">{t("builderInspector.selectHotkey")}</p>
          <KeyRows highlighted={state.pending} onChoose={(label) => onChange(picker.chooseKey(state, label))} />
        </>
      ) : (
        <>
          <div className="hotkey-picker-modifiers">
            {hotkeyModifiers.map(({ text, symbol }, index) => (
              <span key={text} className="hotkey-picker-modifier-slot">
                {index > 0 && <span aria-hidden="true">+</span>}
                <button
                  type="button"
                  className={state.modifier === text ? "hotkey-picker-modifier hotkey-picker-key-active" : "hotkey-picker-modifier"}
                  aria-pressed={state.modifier === text}
                  aria-label={text}
                  onClick={() => onChange(picker.chooseModifier(state, text))}
                >
                  <span className="hotkey-picker-symbol">{symbol}</span>
                  <span className="hotkey-picker-modifier-text">{text}</span>
                </button>
              </span>
            ))}
          </div>
          <KeyRows highlighted={state.key} onChoose={(label) => onChange(picker.chooseCombinationKey(state, label))} />
        </>
      )}
      <RefusedHotkey hotkey={state.refused} />
      <div className="hotkey-picker-actions">
        <button type="button" className="korvi-button-primary" disabled={!picker.canAccept(state)} onClick={onAccept}>
          {t("builderInspector.accept")}
        </button>
        <button type="button" onClick={onCancel}>
          {t("common.cancel")}
        </button>
      </div>
    </div>
  );
}
