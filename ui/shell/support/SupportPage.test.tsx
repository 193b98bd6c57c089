import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../i18n";
import { SupportPage } from "./SupportPage";

function renderPage() {
  return render(
    <I18nProvider>
      <SupportPage />
    </I18nProvider>,
  );
}

function statusValue(): HTMLElement {
  const row = screen.getByText("Status").closest(".support-info-row");
  return row!.querySelector("dd")!;
}

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("SupportPage", () => {
  it("shows the build's facts and, on first start, no check yet and no message", () => {
    renderPage();
    for (const [label, value] of [
      ["Version", "0.4.2"],
      ["Build", "v0.5.0-coach-testing-candidate"],
      ["Build channel", "coach-testing"],
      ["Build date", "2026-06-06"],
    ]) {
      expect(screen.getByText(label).nextElementSibling?.textContent).toBe(value);
    }
    expect(statusValue().textContent).toBe("Not checked yet");
    expect(document.querySelector(".support-message")?.textContent).toBe("Coach testing support and installation help.");
    expect(screen.queryByText("Download update")).toBeNull();
  });

  it("offline: disables the button while checking, then shows the error in the danger tone with the message", () => {
    vi.useFakeTimers();
    vi.spyOn(navigator, "onLine", "get").mockReturnValue(false);
    const view = renderPage();
    fireEvent.click(screen.getByText("Check updates"));
    const button = screen.getByRole("button", { name: "Checking..." });
    expect(button).toHaveProperty("disabled", true);
    expect(statusValue().textContent).toBe("Checking...");
    act(() => vi.advanceTimersByTime(600));
    expect(statusValue().textContent).toBe("Error checking update");
    expect(statusValue().className).toContain("danger");
    expect(screen.getByText("Could not check. KORVI continues to work offline.")).toBeTruthy();
    expect(screen.getByText("Check updates")).toHaveProperty("disabled", false);
    view.unmount();
    renderPage();
    expect(statusValue().textContent).toBe("Error checking update");
    expect(screen.queryByText("Could not check. KORVI continues to work offline.")).toBeNull();
  });

  it("online: ends with no update and no message, and the outcome is stored after leaving the page", () => {
    vi.useFakeTimers();
    vi.spyOn(navigator, "onLine", "get").mockReturnValue(true);
    const view = renderPage();
    fireEvent.click(screen.getByText("Check updates"));
    view.unmount();
    act(() => vi.advanceTimersByTime(600));
    expect(localStorage.getItem("korvi.support.updateStatus")).toBe("no_update");
    renderPage();
    expect(statusValue().textContent).toBe("No update available");
  });

  // A program that ended during a check left "checking" behind; it must not lock the button.
  it("reads a stored checking as not checked yet, with the button usable", () => {
    localStorage.setItem("korvi.support.updateStatus", "checking");
    renderPage();
    expect(statusValue().textContent).toBe("Not checked yet");
    expect(screen.getByText("Check updates")).toHaveProperty("disabled", false);
  });

  it("a stored available shows the accent tone and the download button", () => {
    localStorage.setItem("korvi.support.updateStatus", "available");
    renderPage();
    expect(statusValue().textContent).toBe("Update available");
    expect(statusValue().className).toContain("accent");
    expect(screen.getByText("Download update")).toBeTruthy();
  });
});
