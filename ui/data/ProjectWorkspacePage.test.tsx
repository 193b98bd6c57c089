import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter, Route, Routes, useLocation, useNavigate } from "react-router-dom";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../i18n";
import { readLatestSeekCommand } from "../live-tagging/playbackSync";
import { readRegisterFeed, writeProjectSession, writeRegisterFeed, type RegisterItem } from "../live-tagging/registerFeedStore";
import { readPlaylist, replacePlaylistClips } from "../presentations/playlistStore";
import type { PlaylistClip } from "../presentations/playlistTypes";
import { installFakeDesktop, settle, type FakeDesktop } from "../shell/windows/testing/fakeDesktop";
import { ProjectWorkspacePage } from "./ProjectWorkspacePage";
import { deleteProject, loadProject, setProjectWorkflow, type Project } from "./projects";
import { moveInactiveProjectsOut, moveProjectRecordsBack } from "./projectRecordsArchive";
import { listWorkflowTemplateOptions, loadProjectWorkflow } from "./projectWorkflowOptions";

vi.mock("./projects", () => ({ loadProject: vi.fn(), setProjectWorkflow: vi.fn(), deleteProject: vi.fn() }));
vi.mock("./projectWorkflowOptions", () => ({ listWorkflowTemplateOptions: vi.fn(), loadProjectWorkflow: vi.fn() }));
vi.mock("./projectRecordsArchive", () => ({ moveProjectRecordsBack: vi.fn(async () => []), moveInactiveProjectsOut: vi.fn(async () => {}) }));

function project(id: string, patch: Partial<Project> = {}): Project {
  return {
    id,
    name: `Game ${id}`,
    videoPath: `/media/${id}.mp4`,
    videoFilename: `${id}.mp4`,
    videoDurationSeconds: null,
    dashboardTemplateId: "w1",
    createdAt: "2026-01-02T10:00:00.000Z",
    updatedAt: "2026-01-02T10:00:00.000Z",
    ...patch,
  };
}

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((ok) => (resolve = ok));
  return { promise, resolve };
}

let pathname = "";
let go: (path: string) => void = () => {};
function Probe() {
  pathname = useLocation().pathname;
  go = useNavigate();
  return null;
}

function renderAt(path: string) {
  render(
    <I18nProvider>
      <MemoryRouter initialEntries={[path]}>
        <Routes>
          <Route path="/korvi/projects/:projectId" element={<ProjectWorkspacePage />} />
          <Route path="/korvi/workspace" element={<ProjectWorkspacePage />} />
          <Route path="*" element={null} />
        </Routes>
        <Probe />
      </MemoryRouter>
    </I18nProvider>,
  );
}

const settled = () => act(() => settle(40));
const button = (text: string) => screen.getByText(text).closest("button")!;
const select = () => document.getElementById("project-workflow") as HTMLSelectElement;

let desktop: FakeDesktop;
beforeEach(() => {
  desktop = installFakeDesktop();
  desktop.addWindow("main");
  vi.mocked(loadProject).mockImplementation(async (id) => project(id as string));
  vi.mocked(listWorkflowTemplateOptions).mockResolvedValue([
    { id: "w1", name: "Zone", sport: "Basketball" },
    { id: "w2", name: "Press", sport: "Basketball" },
  ]);
  vi.mocked(loadProjectWorkflow).mockImplementation(async (id) => ({ id: id as string, name: "Zone", sport: "Basketball", width: 1, height: 1 }));
  vi.mocked(setProjectWorkflow).mockResolvedValue();
});

afterEach(() => {
  cleanup();
  desktop.uninstall();
  localStorage.clear();
  vi.clearAllMocks();
});

describe("ProjectWorkspacePage", () => {
  it("without a project id says to open or create one, without a loading panel", async () => {
    renderAt("/korvi/workspace");
    expect(screen.getByText("Open or create a project first.")).toBeTruthy();
    expect(screen.queryByText("Loading project...")).toBeNull();
    fireEvent.click(screen.getByText("Back to projects"));
    expect(pathname).toBe("/korvi/projects");
  });

  it("drops the answer for an id that is no longer shown", async () => {
    const first = deferred<Project>();
    vi.mocked(loadProject).mockReturnValueOnce(first.promise);
    renderAt("/korvi/projects/p1");
    expect(screen.getByText("Loading project...")).toBeTruthy();
    act(() => go("/korvi/projects/p2"));
    await settled();
    first.resolve(project("p1"));
    await settled();
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Game p2");
  });

  it("disables both open buttons when the workflow is gone, and warns once the list is loaded", async () => {
    vi.mocked(loadProject).mockResolvedValue(project("p1", { dashboardTemplateId: "gone" }));
    renderAt("/korvi/projects/p1");
    await settled();
    expect(button("Continue Analysis").disabled).toBe(true);
    expect(button("Start From Beginning").disabled).toBe(true);
    expect(screen.getByText("The assigned workflow is missing. Select an existing workflow before continuing.")).toBeTruthy();
    expect(screen.getByText("No workflow selected")).toBeTruthy();
  });

  it("puts the select back for the placeholder without a write, and stores a real choice", async () => {
    renderAt("/korvi/projects/p1");
    await settled();
    fireEvent.change(select(), { target: { value: "" } });
    await settled();
    expect(setProjectWorkflow).not.toHaveBeenCalled();
    expect(select().value).toBe("w1");
    fireEvent.change(select(), { target: { value: "w2" } });
    await settled();
    expect(setProjectWorkflow).toHaveBeenCalledWith("p1", "w2");
    expect(select().value).toBe("w2");
    expect(document.querySelector(".project-workflow-head .project-action-title")!.textContent).toBe("Press");
  });

  it.each<[string, number | null, object | null]>([
    ["at the stored session time, playing", 83.5, { timestampSeconds: 83.5, playAfterSeek: true }],
    ["without a seek when no time is known", null, null],
  ])("continues %s, with the feed written back", async (_, stored, seek) => {
    writeProjectSession("p1", "w1", { lastVideoTimestampSeconds: stored });
    writeRegisterFeed([{ id: "r1", sequence: 1, timestampSeconds: null } as RegisterItem], "r1", [], [], "p1");
    renderAt("/korvi/projects/p1");
    await settled();
    fireEvent.click(screen.getByText("Continue Analysis"));
    await settled();
    expect(readLatestSeekCommand()).toEqual(seek === null ? null : expect.objectContaining(seek));
    expect(readRegisterFeed(null).items.map((item) => item.id)).toEqual(["r1"]);
    expect([...desktop.windows.keys()].map((label) => label.replace(/^video-window-.*/, "video-window")).sort()).toEqual(
      ["main", "register-feed-window", "video-window", "workflow-window-w1"],
    );
    expect(desktop.windows.get("main")!.minimized).toBe(true);
  });

  it("brings a game's records back from the database before any window reads them, then moves the others out", async () => {
    const held = { items: [{ id: "kept", sequence: 1, timestampSeconds: 12 }], activeItemId: null, updatedAt: "2026-01-02T10:00:00.000Z" };
    vi.mocked(moveProjectRecordsBack).mockImplementationOnce(async (id) => {
      localStorage.setItem(`korvi.registerFeed.project.${id}`, JSON.stringify(held));
      return [`korvi.registerFeed.project.${id}`];
    });
    renderAt("/korvi/projects/p1");
    await settled();
    fireEvent.click(screen.getByText("Continue Analysis"));
    await settled();
    expect(moveProjectRecordsBack).toHaveBeenCalledWith("p1");
    expect(readRegisterFeed(null).items.map((item) => item.id)).toEqual(["kept"]);
    expect(readLatestSeekCommand()).toEqual(expect.objectContaining({ timestampSeconds: 12 }));
    expect(moveInactiveProjectsOut).toHaveBeenCalled();
  });

  it("starts from the beginning with an empty feed and playlist, seeking to 0 without playing", async () => {
    writeProjectSession("p1", "w1", { lastVideoTimestampSeconds: 83.5 });
    writeRegisterFeed([{ id: "r1", sequence: 1, timestampSeconds: 4 } as RegisterItem], "r1", [], [], "p1");
    replacePlaylistClips([{ clipId: "c1", registerId: "r1", clipStartSeconds: 0, clipEndSeconds: 4 } as PlaylistClip], "p1");
    renderAt("/korvi/projects/p1");
    await settled();
    fireEvent.click(screen.getByText("Start From Beginning"));
    await settled();
    expect(readRegisterFeed("p1").items).toEqual([]);
    expect(readPlaylist("p1").clips).toEqual([]);
    expect(readLatestSeekCommand()).toMatchObject({ timestampSeconds: 0, playAfterSeek: false });
  });

  // Regression: a second Yes while the deletion ran deleted again.
  it("deletes once for two presses of Yes, announces the change and goes home", async () => {
    const deletion = deferred<void>();
    vi.mocked(deleteProject).mockReturnValue(deletion.promise);
    const changes = vi.fn();
    window.addEventListener("korvi:projects-changed", changes);
    renderAt("/korvi/projects/p1");
    await settled();
    fireEvent.click(screen.getByText("Delete Project"));
    fireEvent.click(screen.getByText("Yes"));
    fireEvent.click(screen.getByText("Yes"));
    expect(deleteProject).toHaveBeenCalledTimes(1);
    expect(button("Deleting Project...").disabled).toBe(true);
    deletion.resolve();
    await settled();
    expect(changes).toHaveBeenCalledTimes(1);
    expect(pathname).toBe("/korvi");
    window.removeEventListener("korvi:projects-changed", changes);
  });
});
