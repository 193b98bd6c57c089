import { useEffect, useRef, useState, type ChangeEvent, type ReactNode } from "react";
import { useI18n } from "../i18n";
import { isReservedPlaybackKey } from "../live-tagging/playbackSync";
import { maxClipRoll } from "../live-tagging/registerFeedStore";
import type { DashboardButton } from "./dashboardRecords";
import { textAligns } from "./dashboardRecords";
import { DraftInput } from "./DraftInput";
import { HotkeyPicker } from "./HotkeyPicker";
import {
  acceptedImageTypes,
  borderRadiusOfSlider,
  clipRollFieldValue,
  closedPicker,
  fontChoices,
  fontSizeFieldValue,
  hotkeyValue,
  isAcceptedImageType,
  opacityOfSlider,
  picker,
  roundedCornersSlider,
  sizeFieldValue,
  textStyleOf,
  textStylePatch,
  textStyles,
  transparencySlider,
  typedHotkey,
  wholeNumberOf,
  type PickerState,
  type TextStyle,
} from "./inspectorRules";

export interface ButtonSettingsPanelProps {
  button: DashboardButton;
  onPatch: (patch: Partial<DashboardButton>) => void;
}

const styleKeys: Record<TextStyle, string> = {
  regular: "builderInspector.textStyle.regular",
  bold: "builderInspector.textStyle.bold",
  italic: "builderInspector.textStyle.italic",
  boldItalic: "builderInspector.textStyle.boldItalic",
};

function Panel({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="inspector-panel">
      <h3 className="inspector-panel-title korvi-label">{title}</h3>
      {children}
    </section>
  );
}

function Row({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="inspector-row">
      <span className="inspector-row-label">{label}</span>
      {children}
    </label>
  );
}

function Slider({ label, value, onChange }: { label: string; value: number; onChange: (value: number) => void }) {
  return (
    <Row label={label}>
      <span className="inspector-slider">
        <input type="range" min={0} max={100} value={value} aria-label={label} onChange={(event) => onChange(event.target.valueAsNumber)} />
        <span className="inspector-slider-value korvi-data">{value}</span>
      </span>
    </Row>
  );
}

function AlignIcon({ alignment }: { alignment: string }) {
  const short = alignment === "left" ? "M2 8h7" : alignment === "right" ? "M7 8h7" : "M4.5 8h7";
  return (
    <svg viewBox="0 0 16 16" width="14" height="14" aria-hidden="true">
      <path d={`M2 4h12 ${short} M2 12h12`} stroke="currentColor" strokeWidth="1.6" fill="none" />
    </svg>
  );
}

function readAsDataUrl(file: File): Promise<string | null> {
  return new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(typeof reader.result === "string" && reader.result !== "" ? reader.result : null);
    reader.onerror = () => resolve(null);
    reader.onabort = () => resolve(null);
    try {
      reader.readAsDataURL(file);
    } catch {
      resolve(null);
    }
  });
}

export function ButtonSettingsPanel({ button, onPatch }: ButtonSettingsPanelProps) {
  const { t } = useI18n();
  const [tab, setTab] = useState<"view" | "parameters">("view");
  const [hotkeyPicker, setHotkeyPicker] = useState<PickerState>(closedPicker);
  const [imageError, setImageError] = useState<string | null>(null);
  const fileInput = useRef<HTMLInputElement>(null);
  const patchRef = useRef(onPatch);
  patchRef.current = onPatch;

  // No button keeps a playback key: one stored earlier is cleared as soon as it is shown.
  useEffect(() => {
    if (isReservedPlaybackKey(button.hotkey)) patchRef.current({ hotkey: null });
  }, [button.id, button.hotkey]);

  // An inactive button's shortcut cannot be edited, so its picker closes.
  useEffect(() => {
    if (button.isInactive) setHotkeyPicker(closedPicker);
  }, [button.isInactive]);

  const closePicker = (hotkey: string) => {
    onPatch({ hotkey: hotkeyValue(hotkey) });
    setHotkeyPicker(closedPicker);
  };

  const onShortcutText = (text: string) => {
    const { patch, picker: next } = typedHotkey(text, hotkeyPicker);
    onPatch(patch);
    setHotkeyPicker(next);
  };

  const onImageChosen = async (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0] ?? null;
    // Reset, so that the same file can be chosen again.
    event.target.value = "";
    setImageError(null);
    if (!file) return;
    if (!isAcceptedImageType(file.type)) {
      setImageError(t("builderInspector.imageTypeError"));
      return;
    }
    const dataUrl = await readAsDataUrl(file);
    if (dataUrl === null) {
      setImageError(t("builderInspector.imageLoadError"));
      return;
    }
    onPatch({ imagePath: dataUrl });
  };

  const numberPatch = (field: "x" | "y", text: string) => {
    const value = wholeNumberOf(text);
    if (value !== null) onPatch({ [field]: value });
  };
  const sizePatch = (field: "width" | "height", text: string) => {
    const value = sizeFieldValue(text);
    if (value !== null) onPatch({ [field]: value });
  };
  const rollPatch = (field: "preRoll" | "postRoll", text: string) => {
    const value = clipRollFieldValue(text);
    if (value !== null) onPatch({ [field]: value });
  };

  const category = button.type === "category";
  const currentStyle = textStyleOf(button);

  return (
    <div className="button-settings">
      <h2 className="inspector-title">{t("builderInspector.buttonSettings")}</h2>
      <div className="inspector-tabs" role="tablist">
        <button type="button" role="tab" aria-selected={tab === "view"} onClick={() => setTab("view")}>
          {t("builderInspector.focusedTabs.view")}
        </button>
        <button type="button" role="tab" aria-selected={tab === "parameters"} onClick={() => setTab("parameters")}>
          {t("builderInspector.focusedTabs.parameters")}
        </button>
      </div>
      {tab === "view" ? (
        <div className="inspector-tab-body">
          <Panel title={t("builderInspector.textOptions")}>
            <Row label={t("common.name")}>
              <DraftInput value={button.name} onText={(name) => onPatch({ name })} />
            </Row>
            <label className="inspector-check">
              <input type="checkbox" checked={button.isInactive} onChange={(event) => onPatch({ isInactive: event.target.checked })} />
              <span>{t("builderInspector.inactiveButton")}</span>
            </label>
            <div className="inspector-row">
              <span className="inspector-row-label">{t("builderInspector.shortcut")}</span>
              <div className="inspector-shortcut">
                {hotkeyPicker.open ? (
                  <input
                    aria-label={t("builderInspector.shortcut")}
                    placeholder={t("builderInspector.setShortcut")}
                    value={hotkeyPicker.pending}
                    disabled={button.isInactive}
                    onChange={(event) => onShortcutText(event.target.value)}
                  />
                ) : (
                  <DraftInput
                    aria-label={t("builderInspector.shortcut")}
                    placeholder={t("builderInspector.setShortcut")}
                    value={button.hotkey ?? ""}
                    disabled={button.isInactive}
                    onText={onShortcutText}
                  />
                )}
                <button
                  type="button"
                  className="inspector-picker-button"
                  title={t("builderInspector.selectHotkey")}
                  aria-expanded={hotkeyPicker.open}
                  disabled={button.isInactive}
                  onClick={() => setHotkeyPicker(picker.open(button.hotkey))}
                >
                  A
                </button>
                <label className="inspector-switch">
                  <input
                    type="checkbox"
                    role="switch"
                    checked={button.showHotkey}
                    disabled={button.isInactive}
                    onChange={(event) => onPatch({ showHotkey: event.target.checked })}
                  />
                  <span>{t("builderInspector.showHotkey")}</span>
                </label>
              </div>
              {hotkeyPicker.open && (
                <HotkeyPicker
                  state={hotkeyPicker}
                  onChange={setHotkeyPicker}
                  onAccept={() => closePicker(hotkeyPicker.pending)}
                  onCancel={() => closePicker(hotkeyPicker.starting)}
                />
              )}
            </div>
          </Panel>
          <Panel title={t("builderInspector.textFormat")}>
            <Row label={t("builderInspector.font")}>
              <select value={button.fontFamily} onChange={(event) => onPatch({ fontFamily: event.target.value })}>
                {!fontChoices.some((choice) => choice.fontFamily === button.fontFamily) && (
                  <option value={button.fontFamily}>{button.fontFamily}</option>
                )}
                {fontChoices.map((choice) => (
                  <option key={choice.fontFamily} value={choice.fontFamily}>
                    {choice.label}
                  </option>
                ))}
              </select>
            </Row>
            <Row label={t("builderInspector.style")}>
              <select value={currentStyle} onChange={(event) => onPatch(textStylePatch(event.target.value as TextStyle))}>
                {textStyles.map((style) => (
                  <option key={style} value={style}>
                    {t(styleKeys[style])}
                  </option>
                ))}
              </select>
            </Row>
            <Row label={t("builderInspector.colour")}>
              <input type="color" value={button.textColor} onChange={(event) => onPatch({ textColor: event.target.value })} />
            </Row>
            <Row label={t("builderInspector.size")}>
              <DraftInput
                type="number"
                min={8}
                value={String(button.fontSize)}
                onText={(text) => onPatch({ fontSize: fontSizeFieldValue(text) })}
              />
            </Row>
            <div className="inspector-row">
              <span className="inspector-row-label">{t("builderInspector.alignment")}</span>
              <div className="inspector-segments">
                {textAligns.map((alignment) => (
                  <button
                    key={alignment}
                    type="button"
                    aria-label={t("builderInspector.alignValue", { alignment })}
                    aria-pressed={button.textAlign === alignment}
                    onClick={() => onPatch({ textAlign: alignment })}
                  >
                    <AlignIcon alignment={alignment} />
                  </button>
                ))}
              </div>
            </div>
          </Panel>
          <Panel title={t("builderInspector.buttonOptions")}>
            <div className="inspector-row">
              <span className="inspector-row-label">{t("builderInspector.size")}</span>
              <div className="inspector-pair">
                <label>
                  W
                  <DraftInput type="number" min={16} value={String(Math.round(button.width))} onText={(text) => sizePatch("width", text)} />
                </label>
                <label>
                  H
                  <DraftInput type="number" min={16} value={String(Math.round(button.height))} onText={(text) => sizePatch("height", text)} />
                </label>
              </div>
            </div>
            <Slider
              label={t("builderInspector.roundedCorners")}
              value={roundedCornersSlider(button.borderRadius)}
              onChange={(value) => onPatch({ borderRadius: borderRadiusOfSlider(value) })}
            />
            <div className="inspector-row">
              <span className="inspector-row-label">{t("builderInspector.position")}</span>
              <div className="inspector-pair">
                <label>
                  X
                  <DraftInput type="number" value={String(Math.round(button.x))} onText={(text) => numberPatch("x", text)} />
                </label>
                <label>
                  Y
                  <DraftInput type="number" value={String(Math.round(button.y))} onText={(text) => numberPatch("y", text)} />
                </label>
              </div>
            </div>
            <Slider
              label={t("builderInspector.transparency")}
              value={transparencySlider(button.opacity)}
              onChange={(value) => onPatch({ opacity: opacityOfSlider(value) })}
            />
          </Panel>
          <Panel title={t("builderInspector.colourAndImage")}>
            <Row label={t("builderInspector.colour")}>
              <input type="color" value={button.color} onChange={(event) => onPatch({ color: event.target.value })} />
            </Row>
            <button type="button" className="inspector-image-button" onClick={() => fileInput.current?.click()}>
              {t("builderInspector.addImage")}
            </button>
            <input
              ref={fileInput}
              className="inspector-file-input"
              type="file"
              accept={acceptedImageTypes.join(",")}
              data-testid="inspector-image-input"
              onChange={(event) => void onImageChosen(event)}
            />
            <p className="inspector-note">
              {button.imagePath ? t("builderInspector.imageSelected") : t("builderInspector.noImageSelected")}
            </p>
            {imageError && (
              <p className="inspector-error" role="alert">
                {imageError}
              </p>
            )}
            {button.imagePath && (
              <button type="button" className="inspector-link-button" onClick={() => onPatch({ imagePath: null })}>
                {t("builderInspector.removeImage")}
              </button>
            )}
          </Panel>
        </div>
      ) : (
        <div className="inspector-tab-body">
          <div className="inspector-segments inspector-kind" role="radiogroup">
            <button
              type="button"
              role="radio"
              aria-checked={category}
              onClick={() => !category && onPatch({ type: "category" })}
            >
              {t("common.category")}
            </button>
            <button
              type="button"
              role="radio"
              aria-checked={!category}
              onClick={() => category && onPatch({ type: "descriptor" })}
            >
              {t("common.descriptors")}
            </button>
          </div>
          {category ? (
            <>
              <Panel title={t("builderInspector.clipMode")}>
                <label className="inspector-check">
                  <input type="radio" name={`clip-mode-${button.id}`} checked={!button.manualMode} onChange={() => onPatch({ manualMode: false })} />
                  <span>{t("builderInspector.lagTime")}</span>
                </label>
                <label className="inspector-check">
                  <input type="radio" name={`clip-mode-${button.id}`} checked={button.manualMode} onChange={() => onPatch({ manualMode: true })} />
                  <span>{t("builderInspector.noLagTime")}</span>
                </label>
                {button.manualMode && <p className="inspector-note">{t("builderInspector.noLagTimeRecordingHint")}</p>}
              </Panel>
              {!button.manualMode && (
                <Panel title={t("builderInspector.prePostClickTime")}>
                  <Row label={t("builderInspector.preClickTime")}>
                    <DraftInput
                      type="number"
                      min={0}
                      max={maxClipRoll}
                      step={1}
                      value={String(button.preRoll)}
                      onText={(text) => rollPatch("preRoll", text)}
                    />
                  </Row>
                  <Row label={t("builderInspector.postClickTime")}>
                    <DraftInput
                      type="number"
                      min={0}
                      max={maxClipRoll}
                      step={1}
                      value={String(button.postRoll)}
                      onText={(text) => rollPatch("postRoll", text)}
                    />
                  </Row>
                </Panel>
              )}
            </>
          ) : (
            <label className="inspector-check">
              <input
                type="checkbox"
                checked={button.hideDescriptorIcon}
                onChange={(event) => onPatch({ hideDescriptorIcon: event.target.checked })}
              />
              <span>{t("builderInspector.hideDescriptorIcon")}</span>
            </label>
          )}
        </div>
      )}
    </div>
  );
}
