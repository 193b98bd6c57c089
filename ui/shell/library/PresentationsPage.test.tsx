import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../i18n";
import { writeProjectSession } from "../../live-tagging/registerFeedStore";
import { readPlaylist, replacePlaylistClips } from "../../presentations/playlistStore";
import type { PlaylistClip } from "../../presentations/playlistTypes";
import { createPresentation, deletePresentation, readActivePresentationRef, readAllPresentations } from "../../presentations/presentationsStore";
import { installFakeDesktop, settle, type FakeDesktop } from "../windows/testing/fakeDesktop";
import { PresentationsPage } from "./PresentationsPage";
import { moveInactiveProjectsOut, moveProjectRecordsBack, readStoredPresentations } from "../../data/projectRecordsArchive";

vi.mock("../../data/projects", () => ({ loadProject: vi.fn(async () => Promise.reject(new Error("none"))) }));
vi.mock("../../data/projectRecordsArchive", () => ({
  moveProjectRecordsBack: vi.fn(async () => []),
  moveInactiveProjectsOut: vi.fn(async () => {}),
  readStoredPresentations: vi.fn(async () => []),
}));

const clip = (clipId: string): PlaylistClip =>
  ({
    clipId,
    registerId: `r-${clipId}`,
    projectId: "p1",
    videoPath: `/media/${clipId}.mp4`,
    timestampSeconds: 5,
    clipStartSeconds: 0,
    clipEndSeconds: 10,
    isVisible: true,
    orderIndex: 1,
  }) as PlaylistClip;

function renderPage() {
  render(
    <I18nProvider>
      <PresentationsPage />
    </I18nProvider>,
  );
}

const rows = () => [...document.querySelectorAll<HTMLElement>("[data-presentation-id]")];
const rowNamed = (name: string) => rows().find((row) => row.querySelector(".library-row-name")!.textContent === name)!;
const settled = () => act(() => settle(30));

let desktop: FakeDesktop;
beforeEach(() => {
  desktop = installFakeDesktop();
  desktop.addWindow("main");
});
afterEach(() => {
  cleanup();
  desktop.uninstall();
  localStorage.clear();
});

describe("PresentationsPage", () => {
  it("refuses a blank name with the form open, and sets the field back after a creation in the current language", async () => {
    localStorage.setItem("korvi.language", "ru");
    writeProjectSession("p1", "w1", { videoPath: "/media/game.mp4" });
    replacePlaylistClips([clip("c1")], "p1");
    renderPage();
    expect(screen.getByText("Презентаций пока нет. Создайте презентацию из Матрицы или в этой библиотеке.")).toBeTruthy();
    fireEvent.click(screen.getByText("Новая"));
    const field = document.getElementById("presentation-name") as HTMLInputElement;
    expect(field.value).toBe("Скаутинговая презентация");
    fireEvent.change(field, { target: { value: "   " } });
    fireEvent.click(screen.getByText("Создать"));
    expect(screen.getByRole("alert").textContent).toBe("Enter a presentation name.");
    expect(document.getElementById("presentation-name")).toBeTruthy();

    fireEvent.change(field, { target: { value: "Defence" } });
    fireEvent.click(screen.getByText("Создать"));
    await settled();
    expect(document.getElementById("presentation-name")).toBeNull();
    expect(rows().map((row) => row.querySelector(".library-row-name")!.textContent)).toEqual(["Defence"]);
    // It belongs to the session's project, is the active one, and that project's playlist is empty.
    expect(readAllPresentations().presentations[0]).toMatchObject({ projectId: "p1", storageLocation: "/media/Presentations" });
    expect(readPlaylist("p1").clips).toEqual([]);
    fireEvent.click(screen.getByText("Новая"));
    expect((document.getElementById("presentation-name") as HTMLInputElement).value).toBe("Скаутинговая презентация");
  });

  it("re-reads on every snapshot and keeps the selection only while it exists", async () => {
    const first = createPresentation({ name: "First", projectId: null, clips: [], storageLocation: "" });
    renderPage();
    fireEvent.click(rowNamed("First"));
    expect(rowNamed("First").getAttribute("aria-selected")).toBe("true");
    act(() => void createPresentation({ name: "Second", projectId: null, clips: [], storageLocation: "" }));
    await settled();
    expect(rows()).toHaveLength(2);
    expect(rowNamed("First").getAttribute("aria-selected")).toBe("true");
    act(() => void deletePresentation(first.presentationId, null));
    await settled();
    expect(rows().map((row) => row.getAttribute("aria-selected"))).toEqual(["false"]);
  });

  it("selects the row of Delete, not of Open, and reports a presentation deleted meanwhile", async () => {
    const gone = createPresentation({ name: "Gone", projectId: null, clips: [], storageLocation: "" });
    renderPage();
    const changes = vi.fn();
    window.addEventListener("korvi:presentations-changed", changes);
    fireEvent.click(rowNamed("Gone").querySelector(".korvi-button-primary")!);
    await settled();
    expect(rowNamed("Gone").getAttribute("aria-selected")).toBe("false");
    fireEvent.click(rowNamed("Gone").querySelector(".library-button-danger")!);
    expect(rowNamed("Gone").getAttribute("aria-selected")).toBe("true");
    expect(screen.getByText("Delete presentation?")).toBeTruthy();
    // Another window deletes it first; its message has not arrived here yet.
    localStorage.removeItem("korvi.presentations.snapshot");
    fireEvent.click(screen.getByText("Yes"));
    expect(screen.getByRole("alert").textContent).toBe("Could not delete presentation.");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(changes).not.toHaveBeenCalled();
    expect(gone.presentationId).toBeTruthy();
    window.removeEventListener("korvi:presentations-changed", changes);
  });

  it("opens the playlist window, plays the first clip in a new video window and minimises main", async () => {
    const presentation = createPresentation({ name: "Offence", projectId: "p1", clips: [clip("c1"), clip("c2")], storageLocation: "" });
    renderPage();
    fireEvent.click(rowNamed("Offence").querySelector(".korvi-button-primary")!);
    await settled();
    expect(readActivePresentationRef()).toEqual({ presentationId: presentation.presentationId, projectId: "p1" });
    expect(readPlaylist("p1").clips.map((c) => c.clipId)).toEqual(["c1", "c2"]);
    const labels = desktop.calls
      .filter((call) => call.cmd === "plugin:webview|create_webview_window")
      .map((call) => (call.args.options as { label: string }).label.replace(/^video-window-.*/, "video-window"));
    expect(labels).toEqual(["playlist-window", "video-window"]);
    expect(desktop.windows.get("main")!.minimized).toBe(true);
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("lists the presentations of games kept in the database, newest first, and opens one with its game brought back", async () => {
    createPresentation({ name: "Local", projectId: "p1", clips: [clip("c1")], storageLocation: "" });
    const local = readAllPresentations().presentations[0]!;
    const archived = { ...local, presentationId: "kept", projectId: "p9", name: "Game 9 defence", updatedAt: "2030-01-01T00:00:00.000Z" };
    vi.mocked(readStoredPresentations).mockResolvedValue([archived]);
    vi.mocked(moveProjectRecordsBack).mockImplementation(async (projectId) => {
      // The store finds it locally once its game is back.
      localStorage.setItem(`korvi.presentations.project.${projectId}`, JSON.stringify({ presentations: [archived], updatedAt: archived.updatedAt }));
      vi.mocked(readStoredPresentations).mockResolvedValue([]);
      return [];
    });
    renderPage();
    await settled();
    expect(rows().map((row) => row.querySelector(".library-row-name")!.textContent)).toEqual(["Game 9 defence", "Local"]);
    fireEvent.click(rowNamed("Game 9 defence").querySelector(".korvi-button-primary")!);
    await settled();
    expect(moveProjectRecordsBack).toHaveBeenCalledWith("p9");
    expect(readActivePresentationRef()).toEqual({ presentationId: "kept", projectId: "p9" });
    expect(moveInactiveProjectsOut).toHaveBeenCalled();
    expect(screen.queryByRole("alert")).toBeNull();
  });
});
