import { useI18n } from "../i18n";
import { digitKeys, functionKeys, hotkeyModifiers, letterRows, picker, type PickerState } from "./inspectorRules";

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
