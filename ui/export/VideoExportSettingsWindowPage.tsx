import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { getCurrentWindow } from "../framework";
import { useI18n } from "../i18n";
import { readExportSettings, storeExportSettings, type ExportSettings } from "./exportSettings";
import "./VideoExportSettingsWindowPage.css";

export type VideoExportSettingsTab = "general" | "audio" | "text";

const tabs: Array<{ id: VideoExportSettingsTab; labelKey: string }> = [
  { id: "general", labelKey: "videoExport.tabs.general" },
  { id: "audio", labelKey: "videoExport.tabs.audio" },
  { id: "text", labelKey: "videoExport.tabs.text" },
];

const resolutions = ["1920 x 1080", "1280 x 720", "854 x 480"];
const frameRates = ["24", "25", "30", "50", "60"];
const qualities: Array<{ value: string; labelKey: string }> = [
  { value: "High Quality", labelKey: "videoExport.highQuality" },
  { value: "Medium Quality", labelKey: "videoExport.mediumQuality" },
  { value: "Low Quality", labelKey: "videoExport.lowQuality" },
];

// Shown when local storage refuses the record: the window stays open with the user's choices.
export const exportSettingsNotStoredText = "Export settings could not be stored.";

async function closeThisWindow(): Promise<void> {
  try {
    const current = getCurrentWindow();
    if (!current) throw new Error("no desktop window");
    await current.close();
  } catch {
    window.close();
  }
}

function SwitchRow({ label, value, onChange }: { label: string; value: boolean; onChange: (value: boolean) => void }) {
  return (
    <div className="video-export-switch-row">
      <span className="video-export-switch-label">{label}</span>
      <button
        type="button"
        className={value ? "video-export-switch video-export-switch-on" : "video-export-switch"}
        aria-label={label}
        aria-pressed={value}
        onClick={() => onChange(!value)}
      >
        <span className="video-export-switch-knob" />
      </button>
    </div>
  );
}

function CheckRow({ label, checked, onChange }: { label: string; checked: boolean; onChange: (value: boolean) => void }) {
  return (
    <label className="video-export-check">
      <input type="checkbox" checked={checked} onChange={(event) => onChange(event.target.checked)} />
      <span>{label}</span>
    </label>
  );
}

function RadioRow({
  label,
  name,
  checked,
  dim = false,
  onChoose,
  children,
}: {
  label: string;
  name: string;
  checked: boolean;
  dim?: boolean;
  onChoose: () => void;
  children?: ReactNode;
}) {
  return (
    <div className="video-export-radio-cell">
      <label className={dim ? "video-export-check video-export-dim" : "video-export-check"}>
        <input type="radio" name={name} checked={checked} onChange={onChoose} />
        <span>{label}</span>
      </label>
      {children}
    </div>
  );
}

// A stored value that is none of the options selects none of them (rather than the first one
// showing as chosen); it is kept as it is until the user picks an option.
function Dropdown({
  label,
  value,
  options,
  onChange,
}: {
  label: string;
  value: string;
  options: Array<{ value: string; label: string }>;
  onChange: (value: string) => void;
}) {
  const select = useRef<HTMLSelectElement>(null);
  const known = options.some((option) => option.value === value);
  useLayoutEffect(() => {
    if (!known && select.current) select.current.selectedIndex = -1;
  });
  return (
    <label className="video-export-field-label">
      {label}
      <select ref={select} value={value} onChange={(event) => onChange(event.target.value)}>
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
    </label>
  );
}

function DashedButton({ label }: { label: string }) {
  // Placeholder for choosing a file; it has no action yet.
  return (
    <button type="button" className="video-export-dashed-button">
      <span aria-hidden="true">+</span> {label}
    </button>
  );
}

// The two bars of a text-position preview, at the bottom or the top of the box. The borders
// do not follow the selection.
function TextPositionPreview({ position }: { position: "bottom" | "top" }) {
  return (
    <div className={`video-export-preview video-export-preview-${position}`} aria-hidden="true">
      <span className="video-export-preview-bar" />
      <span className="video-export-preview-bar video-export-preview-bar-short" />
    </div>
  );
}

export function VideoExportSettingsWindowPage() {
  const { t } = useI18n();
  const [settings, setSettings] = useState<ExportSettings>(readExportSettings);
  const [tab, setTab] = useState<VideoExportSettingsTab>("general");
  const [saveError, setSaveError] = useState("");
  const title = t("videoExport.title");

  useEffect(() => {
    document.title = title;
  }, [title]);

  const change = (patch: Partial<ExportSettings>) => setSettings((current) => ({ ...current, ...patch }));
  const flag = (key: keyof ExportSettings) => settings[key] === true;

  const save = () => {
    if (!storeExportSettings(settings).stored) {
      setSaveError(exportSettingsNotStoredText);
      return;
    }
    void closeThisWindow();
  };

  return (
    <div className="video-export-page">
      <section className="video-export-panel">
        <header className="video-export-header">
          <div>
            <p className="video-export-eyebrow">{t("videoExport.eyebrow")}</p>
            <h1 className="video-export-title">{title}</h1>
          </div>
          <button type="button" className="video-export-close" aria-label={t("videoExport.close")} onClick={() => void closeThisWindow()}>
            <svg viewBox="0 0 16 16" width="14" height="14" aria-hidden="true">
              <path d="M3 3l10 10M13 3L3 13" stroke="currentColor" strokeWidth="1.8" strokeLinecap="round" />
            </svg>
          </button>
        </header>
        <div className="video-export-tabs" role="tablist">
          {tabs.map(({ id, labelKey }) => (
            <button
              key={id}
              type="button"
              role="tab"
              aria-selected={tab === id}
              className={tab === id ? "video-export-tab video-export-tab-current" : "video-export-tab"}
              onClick={() => setTab(id)}
            >
              {t(labelKey)}
            </button>
          ))}
        </div>
        <div className="video-export-content" role="tabpanel">
          {tab === "general" && (
            <>
              <SwitchRow label={t("videoExport.quickExport")} value={flag("quickExport")} onChange={(quickExport) => change({ quickExport })} />
              <div className="video-export-columns">
                <div className="video-export-field">
                  <Dropdown
                    label={t("videoExport.resolution")}
                    value={String(settings.resolution)}
                    options={resolutions.map((value) => ({ value, label: value }))}
                    onChange={(resolution) => change({ resolution })}
                  />
                  <CheckRow
                    label={t("videoExport.maintainOriginalResolution")}
                    checked={flag("maintainOriginalResolution")}
                    onChange={(maintainOriginalResolution) => change({ maintainOriginalResolution })}
                  />
                </div>
                <div className="video-export-field">
                  <Dropdown
                    label={t("videoExport.fps")}
                    value={String(settings.fps)}
                    options={frameRates.map((value) => ({ value, label: value }))}
                    onChange={(fps) => change({ fps })}
                  />
                </div>
              </div>
              <Dropdown
                label={t("videoExport.quality")}
                value={String(settings.quality)}
                options={qualities.map(({ value, labelKey }) => ({ value, label: t(labelKey) }))}
                onChange={(quality) => change({ quality })}
              />
              <CheckRow label={t("videoExport.splitFiles")} checked={flag("splitFiles")} onChange={(splitFiles) => change({ splitFiles })} />
              <CheckRow
                label={t("videoExport.closeWhenFinished")}
                checked={flag("closeWindowWhenExportFinishes")}
                onChange={(closeWindowWhenExportFinishes) => change({ closeWindowWhenExportFinishes })}
              />
              <h2 className="video-export-section">{t("videoExport.graphics")}</h2>
              <CheckRow
                label={t("videoExport.showVideoAndDrawings")}
                checked={flag("showVideoAndDrawings")}
                onChange={(showVideoAndDrawings) => change({ showVideoAndDrawings })}
              />
              <CheckRow
                label={t("videoExport.insertImageLogo")}
                checked={flag("insertImageLogo")}
                onChange={(insertImageLogo) => change({ insertImageLogo })}
              />
              <DashedButton label={t("videoExport.insertImage")} />
            </>
          )}
          {tab === "audio" && (
            <>
              <SwitchRow label={t("videoExport.exportAudio")} value={flag("exportAudio")} onChange={(exportAudio) => change({ exportAudio })} />
              <RadioRow
                label={t("videoExport.useOriginalAudio")}
                name="audio-source"
                checked={flag("useOriginalAudio")}
                onChoose={() => change({ useOriginalAudio: true, externalAudioFile: false })}
              />
              <RadioRow
                label={t("videoExport.externalAudioFile")}
                name="audio-source"
                dim
                checked={flag("externalAudioFile")}
                onChoose={() => change({ useOriginalAudio: false, externalAudioFile: true })}
              />
              <DashedButton label={t("videoExport.addAudioTrack")} />
            </>
          )}
          {tab === "text" && (
            <>
              <SwitchRow label={t("videoExport.addText")} value={flag("addText")} onChange={(addText) => change({ addText })} />
              <CheckRow
                label={t("videoExport.useVideoPlayerSettings")}
                checked={flag("useVideoPlayerSettings")}
                onChange={(useVideoPlayerSettings) => change({ useVideoPlayerSettings })}
              />
              <CheckRow label={t("videoExport.showClipName")} checked={flag("showClipName")} onChange={(showClipName) => change({ showClipName })} />
              <CheckRow
                label={t("videoExport.showDescriptors")}
                checked={flag("showDescriptors")}
                onChange={(showDescriptors) => change({ showDescriptors })}
              />
              <CheckRow label={t("videoExport.showNotes")} checked={flag("showNotes")} onChange={(showNotes) => change({ showNotes })} />
              <div className="video-export-columns">
                <RadioRow
                  label={t("videoExport.showTextAtBottom")}
                  name="text-position"
                  checked={settings.textPosition === "bottom"}
                  onChoose={() => change({ textPosition: "bottom" })}
                >
                  <TextPositionPreview position="bottom" />
                </RadioRow>
                <RadioRow
                  label={t("videoExport.showTextAtTop")}
                  name="text-position"
                  dim
                  checked={settings.textPosition === "top"}
                  onChoose={() => change({ textPosition: "top" })}
                >
                  <TextPositionPreview position="top" />
                </RadioRow>
              </div>
            </>
          )}
        </div>
        <footer className="video-export-footer">
          {saveError && (
            <p className="video-export-save-error" role="alert">
              {saveError}
            </p>
          )}
          <button type="button" className="video-export-save" onClick={save}>
            {t("common.save")}
          </button>
        </footer>
      </section>
    </div>
  );
}
