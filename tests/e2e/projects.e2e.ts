import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";

interface Project {
  id: string;
  name: string;
  videoFilename: string;
  dashboardTemplateId: string | null;
}

// Runs a body in the launcher's page with the projects module as `p` and the data layer as `d`.
function inPage<T = unknown>(korvi: Korvi, body: string, ...args: (string | null)[]): Promise<T> {
  return korvi.evaluate<T>(
    "launcher",
    `const p = window.__korviAutomation.registry.projects;
     const d = window.__korviAutomation.registry.dashboards;
     ${body}`,
    ...args,
  );
}

describe("projects in the real program", () => {
  it("are created, re-assigned, detached from a deleted workflow and deleted with their local data", async () => {
    await Korvi.with({}, async (korvi) => {
      const workflow = await inPage<string>(korvi, "return (await d.createBlankWorkflow()).template.id;");
      const [first, second] = await inPage<Project[]>(
        korvi,
        `const first = await p.createProject({ name: "  Finals  ", videoPath: "/videos/GAME01.MP4", videoFilename: "" });
         const second = await p.createProject({ name: "Semis", videoPath: "/videos/semis.mp4", videoFilename: "semis.mp4" });
         return [first, second];`,
      );
      expect([first.name, first.videoFilename]).toEqual(["Finals", "No video selected"]);
      await expect(inPage(korvi, `return p.createProject({ name: " ", videoPath: "", videoFilename: "" });`)).rejects.toThrow(
        "Enter a project name.",
      );

      // The re-assigned project moves to the top.
      await inPage(korvi, "await p.setProjectWorkflow(arguments[0], arguments[1]); return null;", first.id, workflow);
      const listed = await inPage<Project[]>(korvi, "return p.listProjects();");
      expect(listed.map((project) => [project.name, project.dashboardTemplateId])).toEqual([
        ["Finals", workflow],
        ["Semis", null],
      ]);
      await inPage(korvi, "await d.deleteDashboardTemplate(arguments[0]); return null;", workflow);
      expect((await inPage<Project>(korvi, "return p.loadProject(arguments[0]);", first.id)).dashboardTemplateId).toBeNull();

      // The first project is being tagged: its keys, session and clock go with it.
      const left = await inPage<string[]>(
        korvi,
        `const [id] = arguments;
         for (const key of p.projectStorageKeys(id)) localStorage.setItem(key, "{}");
         localStorage.setItem("korvi.registerFeed.activeSession", JSON.stringify({ projectId: id, workflowId: null, updatedAt: new Date().toISOString() }));
         localStorage.setItem("korvi.presentations.active", JSON.stringify({ presentationId: "pr1", projectId: id }));
         localStorage.setItem("korvi.playbackClock", JSON.stringify({ currentTime: 12 }));
         await p.deleteProject(id);
         const keys = [...p.projectStorageKeys(id), "korvi.registerFeed.activeSession", "korvi.presentations.active", "korvi.playbackClock"];
         return keys.filter((key) => localStorage.getItem(key) !== null);`,
        first.id,
      );
      expect(left).toEqual([]);
      expect((await inPage<Project[]>(korvi, "return p.listProjects();")).map((project) => project.name)).toEqual(["Semis"]);
      await expect(inPage(korvi, "return p.loadProject(arguments[0]);", first.id)).rejects.toThrow("Project could not be found.");
    });
  });
});
