import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { I18nProvider, useI18n } from "../../i18n";
import { SettingsPage } from "./SettingsPage";

let switchLanguage: (language: "en" | "ru") => void = () => {};

function LanguageHandle() {
  switchLanguage = useI18n().setLanguage;
  return null;
}

function renderPage() {
  return render(
    <I18nProvider>
      <LanguageHandle />
      <SettingsPage />
    </I18nProvider>,
  );
}

function groupTexts(): Array<[string, string]> {
  return [...document.querySelectorAll(".hotkey-group")].map((group) => [
    group.querySelector(".hotkey-group-header")!.textContent!,
    [...group.querySelectorAll("kbd")].map((key) => key.textContent).join(""),
  ]);
}

afterEach(() => {
  cleanup();
  localStorage.clear();
});

describe("SettingsPage", () => {
  it("opens on General, whose panel holds only its heading, and starts there again after leaving", () => {
    const view = renderPage();
    expect(screen.getByRole("tab", { selected: true }).textContent).toBe("General");
    expect(screen.getByRole("tabpanel").textContent).toBe("General");
    fireEvent.click(screen.getByRole("tab", { name: "Hotkeys" }));
    view.unmount();
    renderPage();
    expect(screen.getByRole("tab", { selected: true }).textContent).toBe("General");
  });

  it("lists the reserved keys and both groups in order", () => {
    renderPage();
    fireEvent.click(screen.getByRole("tab", { name: "Hotkeys" }));
    const panel = screen.getByRole("tabpanel");
    expect(within(panel).getByText("Reserved keys: Q, W, E, A, S, D")).toBeTruthy();
    expect(groupTexts()).toEqual([
      ["Playback", "QWE"],
      ["Clip Review", "ASD"],
    ]);
    const replay = panel.querySelector('[data-hotkey="S"]')!;
    expect(within(replay as HTMLElement).getByText("Replay Current Clip")).toBeTruthy();
    expect([...replay.querySelectorAll(".hotkey-place")].map((chip) => chip.textContent)).toEqual([
      "Matrix review",
      "Presentation review",
      "Clip Editor",
    ]);
  });

  it("keeps the Hotkeys tab and turns every text Russian when the language changes", () => {
    renderPage();
    fireEvent.click(screen.getByRole("tab", { name: "Hotkeys" }));
    act(() => switchLanguage("ru"));
    expect(screen.getByRole("tab", { selected: true }).textContent).toBe("Горячие клавиши");
    expect(screen.getByText("Зарезервированные клавиши: Q, W, E, A, S, D")).toBeTruthy();
    expect(groupTexts()).toEqual([
      ["Воспроизведение", "QWE"],
      ["Просмотр клипов", "ASD"],
    ]);
    expect(screen.getAllByText("Замедлить воспроизведение")).toHaveLength(1);
    expect(screen.queryByText("Slow Down Playback")).toBeNull();
    expect(screen.getAllByText("Назначение")).toHaveLength(6);
  });
});
