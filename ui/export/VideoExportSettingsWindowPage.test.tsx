import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFakeIpc } from "../framework/testing";
import { I18nProvider, setLanguage } from "../i18n";
import { refuseStorageWrites } from "../shell/windows/testing/refusingStorage";
import { exportSettingsDefaults } from "./exportSettings";
import { exportSettingsNotStoredText, VideoExportSettingsWindowPage } from "./VideoExportSettingsWindowPage";

const key = "korvi.export.settings";
let ipc: ReturnType<typeof installFakeIpc>;

function renderPage() {
  render(
    <I18nProvider>
      <VideoExportSettingsWindowPage />
    </I18nProvider>,
  );
}

const stored = () => JSON.parse(localStorage.getItem(key) ?? "null") as Record<string, unknown> | null;
const closes = () => ipc.calls.filter((call) => call.cmd === "plugin:window|close");
const tab = (name: string) => fireEvent.click(screen.getByRole("tab", { name }));
const save = async () => {
  await act(async () => {
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
  });
};

beforeEach(() => {
  localStorage.clear();
  ipc = installFakeIpc(() => null, "video-export-settings-window");
});

afterEach(() => {
  cleanup();
  ipc.uninstall();
});

describe("export settings window", () => {
  it("shows each tab's controls in order, one tab at a time", () => {
    renderPage();
    const panelText = () => screen.getByRole("tabpanel").textContent;
    expect(screen.getAllByRole("tab").map((element) => element.textContent)).toEqual(["General", "Audio", "Text"]);
    expect(panelText()).toMatch(/Quick Export.*Resolution.*Maintain Original Resolution.*FPS.*Quality.*Split Files.*Close Window when Export Finishes.*Graphics.*Show Video and Drawings.*Insert Image \/ Logo.*Insert Image/);
    tab("Audio");
    expect(panelText()).toMatch(/Export Audio.*Use Original Audio.*External Audio File.*Add audio track/);
    expect(panelText()).not.toContain("Quick Export");
    tab("Text");
    expect(panelText()).toMatch(/Add Text.*Use Video Player Settings.*Show Clip Name.*Show Descriptors.*Show Notes.*Show Text at Bottom.*Show Text at Top/);
    expect(screen.getByRole("tab", { name: "Text" }).getAttribute("aria-selected")).toBe("true");
  });

  it("stores the whole edited copy on Save, fps as text, then closes the window", async () => {
    renderPage();
    fireEvent.click(screen.getByRole("button", { name: "Quick Export" }));
    expect(screen.getByRole("button", { name: "Quick Export" }).getAttribute("aria-pressed")).toBe("true");
    fireEvent.change(screen.getByLabelText("FPS"), { target: { value: "50" } });
    fireEvent.change(screen.getByLabelText("Quality"), { target: { value: "Low Quality" } });
    fireEvent.click(screen.getByLabelText("Split Files"));
    tab("Audio");
    fireEvent.click(screen.getByLabelText("External Audio File"));
    tab("Text");
    fireEvent.click(screen.getByLabelText("Show Text at Top"));
    fireEvent.click(screen.getByLabelText("Show Notes"));
    expect(closes()).toHaveLength(0);
    await save();
    expect(stored()).toEqual({
      ...exportSettingsDefaults,
      quickExport: true,
      fps: "50",
      quality: "Low Quality",
      splitFiles: true,
      useOriginalAudio: false,
      externalAudioFile: true,
      textPosition: "top",
      showNotes: false,
    });
    expect(closes()).toEqual([{ cmd: "plugin:window|close", args: { label: "video-export-settings-window" } }]);
  });

  it("sets both audio keys from either radio button", async () => {
    localStorage.setItem(key, JSON.stringify({ useOriginalAudio: false, externalAudioFile: true }));
    renderPage();
    tab("Audio");
    expect((screen.getByLabelText("External Audio File") as HTMLInputElement).checked).toBe(true);
    fireEvent.click(screen.getByLabelText("Use Original Audio"));
    await save();
    expect(stored()).toMatchObject({ useOriginalAudio: true, externalAudioFile: false });
  });

  it("keeps an unknown stored resolution, shown as none of the options, through Save", async () => {
    localStorage.setItem(key, JSON.stringify({ resolution: "2560 x 1440", custom: 1 }));
    renderPage();
    expect((screen.getByLabelText("Resolution") as HTMLSelectElement).selectedIndex).toBe(-1);
    await save();
    expect(stored()).toMatchObject({ resolution: "2560 x 1440", custom: 1 });
  });

  it("discards every change when closed with the cross", async () => {
    localStorage.setItem(key, JSON.stringify({ fps: "24" }));
    renderPage();
    fireEvent.change(screen.getByLabelText("FPS"), { target: { value: "60" } });
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Close export settings" }));
    });
    expect(localStorage.getItem(key)).toBe(JSON.stringify({ fps: "24" }));
    expect(closes()).toHaveLength(1);
  });

  // A full storage used to close the window as if the settings had been kept.
  it("stays open with the user's choices when storage refuses the record", async () => {
    const refusal = refuseStorageWrites((name) => name === key);
    try {
      renderPage();
      fireEvent.change(screen.getByLabelText("FPS"), { target: { value: "30" } });
      await save();
      expect(closes()).toHaveLength(0);
      expect(screen.getByRole("alert").textContent).toBe(exportSettingsNotStoredText);
      expect((screen.getByLabelText("FPS") as HTMLSelectElement).value).toBe("30");
      refusal.release();
      await save();
      expect(stored()).toMatchObject({ fps: "30" });
      expect(closes()).toHaveLength(1);
    } finally {
      refusal.restore();
    }
  });

  it("titles the document in the chosen language", async () => {
    renderPage();
    expect(document.title).toBe("Video Export Settings");
    await act(async () => {
      setLanguage("ru");
      await new Promise((resolve) => setTimeout(resolve, 20));
    });
    expect(document.title).not.toBe("Video Export Settings");
    expect(document.title).toBe(screen.getByRole("heading", { level: 1 }).textContent);
  });
});
