import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../i18n";
import { activeSessionKey } from "../live-tagging/registerFeedStore";
import { PlaylistWindowPage } from "./PlaylistWindowPage";

const records = vi.hoisted(() => ({ moveProjectRecordsBack: vi.fn(), requestInactiveProjectsMoveOut: vi.fn() }));
const windows = vi.hoisted(() => ({ openMatrixWindow: vi.fn() }));

vi.mock("../data/projectRecordsArchive", () => records);
vi.mock("../data/projects", () => ({
  listProjects: async () => [
    { id: "g1", name: "Game 1", videoPath: "/v/g1.mp4", videoFilename: "g1.mp4", dashboardTemplateId: null, createdAt: "2026-01-01T10:00:00.000Z", updatedAt: "2026-01-01T10:00:00.000Z" },
  ],
  loadProject: vi.fn(),
}));
vi.mock("../shell/windows", async (original) => ({ ...(await original<typeof import("../shell/windows")>()), ...windows }));

// The window's own status line (the drag-and-drop library keeps a status region of its own).
const statusLine = () => document.querySelector(".playlist-status");

beforeEach(() => {
  localStorage.clear();
  windows.openMatrixWindow.mockResolvedValue(undefined);
});
afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe("the playlist window's matrix picker", () => {
  // Fault guarded: when the picked game could not be brought back, the picker closed without a
  // word and no matrix opened.
  it.each([
    ["a full local storage, in its own words", new Error("Tags are not being saved: local storage is full."), "Tags are not being saved: local storage is full."],
    ["a failed database command, as the project not loading", "sql.select failed: disk I/O error", "Could not load the project."],
  ])("tells the coach when the game cannot be brought back: %s", async (_case, failure, shown) => {
    records.moveProjectRecordsBack.mockRejectedValue(failure);
    render(
      <I18nProvider>
        <PlaylistWindowPage />
      </I18nProvider>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Matrix" }));
    fireEvent.click(await screen.findByRole("option", { name: /Game 1/ }));
    await vi.waitFor(() => expect(statusLine()?.textContent).toBe(shown));
    expect(screen.queryByRole("listbox", { name: "Matrix" })).toBeNull();
    // The game was not made the active one, and no matrix reads it.
    expect(localStorage.getItem(activeSessionKey)).toBeNull();
    expect(windows.openMatrixWindow).not.toHaveBeenCalled();
    expect(records.moveProjectRecordsBack).toHaveBeenCalledWith("g1");
  });

  it("opens the matrix of the picked game once its records are back, and clears an earlier failure", async () => {
    records.moveProjectRecordsBack.mockRejectedValueOnce(new Error("Tags are not being saved: local storage is full.")).mockResolvedValue([]);
    render(
      <I18nProvider>
        <PlaylistWindowPage />
      </I18nProvider>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Matrix" }));
    fireEvent.click(await screen.findByRole("option", { name: /Game 1/ }));
    await vi.waitFor(() => expect(statusLine()).not.toBeNull());
    fireEvent.click(screen.getByRole("button", { name: "Matrix" }));
    fireEvent.click(await screen.findByRole("option", { name: /Game 1/ }));
    await vi.waitFor(() => expect(windows.openMatrixWindow).toHaveBeenCalledWith({ projectId: "g1" }));
    expect(JSON.parse(localStorage.getItem(activeSessionKey) ?? "{}").projectId).toBe("g1");
    expect(statusLine()).toBeNull();
  });
});
