import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeIpc, type RecordedCall } from "../framework/testing";
import type { ExportJob } from "./exportJobs";
import { exportSettingsDefaults } from "./exportSettings";
import { runPresentationExport, runSelectedListExport, runSeparateListExports, runSingleClipExport } from "./exportRuns";
import { clip, list, presentation, titleCard } from "./testing/exportFixtures";

const clips = ["a1", "a2", "b1", "c1"].map((id) => clip(id));
const [a1, a2, b1, c1] = clips;
const folder = "/home/coach/Exports";
let ipc: ReturnType<typeof installFakeIpc>;
let answer: (call: RecordedCall) => unknown;

const jobs = () => (JSON.parse(localStorage.getItem("korvi.export.jobs") ?? '{"jobs":[]}') as { jobs: ExportJob[] }).jobs;
const statuses = () => jobs().map((job) => `${job.outputName}:${job.status}`);
const exportCalls = () => ipc.calls.filter((call) => call.cmd.startsWith("export_"));

function threeLists(middle: string[] = ["b1"]) {
  return presentation([list("A", "Attack", 1, ["a1", "a2"]), list("B", "Defence", 2, middle), list("C", "Transition", 3, ["c1"])], clips);
}

function stubCanvas() {
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(
    new Proxy({}, { get: () => () => undefined, set: () => true }) as CanvasRenderingContext2D,
  );
  vi.spyOn(HTMLCanvasElement.prototype, "toDataURL").mockReturnValue("data:image/png;base64,CARD");
}

beforeEach(() => {
  localStorage.clear();
  answer = (call) => ({ outputPath: `${call.args.outputDir}/${call.args.outputName}` });
  ipc = installFakeIpc((call) => answer(call));
});

afterEach(() => {
  ipc.uninstall();
  vi.restoreAllMocks();
});

describe("runSingleClipExport", () => {
  it("exports the clip with the stored settings and records the job through to completed", async () => {
    localStorage.setItem("korvi.export.settings", JSON.stringify({ fps: "50" }));
    const result = await runSingleClipExport({ presentation: threeLists(), clip: { ...a2, notes: "Box out", isVisible: false }, outputFolder: folder, outputName: " Drive " });
    expect(exportCalls()).toEqual([
      {
        cmd: "export_single_clip",
        args: {
          sourcePath: "/videos/a2.mp4",
          outputDir: folder,
          outputName: "Drive.mp4",
          clipStartSeconds: 5,
          clipEndSeconds: 15,
          clipName: "Clip a2",
          notes: "Box out",
          settings: { ...exportSettingsDefaults, fps: "50" },
        },
      },
    ]);
    expect(result.outputPath).toBe(`${folder}/Drive.mp4`);
    expect(result.job).toMatchObject({ status: "completed", listIds: ["A"], clipIds: ["a2"] });
    expect(statuses()).toEqual(["Drive.mp4:completed"]);
  });

  it.each([
    ["a clip without a source", { clip: { ...a1, videoPath: null } }, "Selected clip has no source video path."],
    ["a blank name", { outputName: "  " }, "Enter a file name."],
    ["a name with a colon", { outputName: "a:b" }, 'File name cannot contain < > : " / \\ | ? * characters.'],
    ["a name ending in a dot", { outputName: "Game." }, "File name cannot end with a space or dot."],
  ])("rejects %s before any job", async (_name, change, message) => {
    await expect(runSingleClipExport({ presentation: threeLists(), clip: a1, outputFolder: folder, outputName: "x", ...change })).rejects.toThrow(message);
    expect(jobs()).toEqual([]);
    expect(exportCalls()).toEqual([]);
  });

  it("rejects outside the desktop program", async () => {
    ipc.uninstall();
    await expect(runSingleClipExport({ presentation: threeLists(), clip: a1, outputFolder: folder, outputName: "x" })).rejects.toThrow(
      "Single clip export is available in the KORVI desktop app.",
    );
  });

  it.each([
    ["the native text unchanged", "Source video file was not found: /videos/a1.mp4", "Source video file was not found: /videos/a1.mp4"],
    ["a text that mentions the command", "invalid args `settings` for command `export_single_clip`: invalid type: integer `30`, expected a string", "invalid args `settings` for command `export_single_clip`: invalid type: integer `30`, expected a string"],
    ["a whole FFmpeg log", "ffmpeg version 5.1\nline two\n/x.mp4: No such file or directory", "ffmpeg version 5.1\nline two\n/x.mp4: No such file or directory"],
    ["a value that is not text", 42, "42"],
  ])("fails the job and rejects with %s", async (_name, thrown, message) => {
    answer = () => {
      throw thrown;
    };
    const run = runSingleClipExport({ presentation: threeLists(), clip: a1, outputFolder: folder, outputName: "x" });
    await expect(run).rejects.toThrow(message);
    await run.catch((error: unknown) => {
      expect(error).toBeInstanceOf(Error);
      expect((error as Error).message).toBe(message);
    });
    expect(statuses()).toEqual(["x.mp4:failed"]);
  });

  it("sends stored settings as they are, so a number fps reaches the native check", async () => {
    localStorage.setItem("korvi.export.settings", JSON.stringify({ fps: 30 }));
    await runSingleClipExport({ presentation: threeLists(), clip: a1, outputFolder: folder, outputName: "x" });
    expect(exportCalls()[0].args.settings).toMatchObject({ fps: 30 });
  });

  it("marks the job rendering before the native call", async () => {
    answer = (call) => {
      expect(statuses()).toEqual(["x.mp4:rendering"]);
      return { outputPath: String(call.args.outputName) };
    };
    await runSingleClipExport({ presentation: threeLists(), clip: a1, outputFolder: folder, outputName: "x" });
  });
});

describe("runSelectedListExport", () => {
  it("uses the list command for one list of several, hidden clips included", async () => {
    const three = threeLists();
    const hidden = { ...b1, isVisible: false };
    await runSelectedListExport({ presentation: three, listId: "B", clips: [hidden], outputFolder: folder, outputName: "Defence" });
    expect(exportCalls()).toEqual([
      {
        cmd: "export_selected_list",
        args: {
          outputDir: folder,
          outputName: "Defence.mp4",
          clips: [{ sourcePath: "/videos/b1.mp4", clipStartSeconds: 5, clipEndSeconds: 15, clipName: "Clip b1", notes: "" }],
          settings: exportSettingsDefaults,
        },
      },
    ]);
    expect(statuses()).toEqual(["Defence.mp4:completed"]);
  });

  it("uses the timeline command with the card for the only list of a presentation", async () => {
    stubCanvas();
    const only = presentation([list("A", "Attack", 1, [titleCard("card", { durationMs: 1000 }), "a1"])], clips);
    await runSelectedListExport({ presentation: only, listId: "A", clips: [a1], outputFolder: folder, outputName: "Attack" });
    expect(exportCalls()[0].cmd).toBe("export_presentation_timeline");
    expect((exportCalls()[0].args.timeline as Array<{ type: string }>).map((segment) => segment.type)).toEqual(["titleCard", "clip"]);
  });

  it.each([
    ["no list with that id", "Z", [a1], "Selected list has no clips to export.", ["Attack.mp4:ready"]],
    ["an empty list", "B", [], "Selected list has no clips to export.", ["Defence.mp4:ready"]],
    ["clips missing from the caller", "A", [], "Selected list has no clips to export.", ["Attack.mp4:failed"]],
  ])("rejects %s", async (_name, listId, given, message, expected) => {
    const three = threeLists([]);
    const name = listId === "B" ? "Defence" : "Attack";
    await expect(runSelectedListExport({ presentation: three, listId, clips: given, outputFolder: folder, outputName: name })).rejects.toThrow(message);
    expect(statuses()).toEqual(expected);
    expect(exportCalls()).toEqual([]);
  });

  it("rejects without lists", async () => {
    await expect(runSelectedListExport({ presentation: presentation([], []), listId: null, clips: [], outputFolder: folder, outputName: "x" })).rejects.toThrow(
      "Select a list before producing.",
    );
  });

  it("fails the job when a card cannot be drawn", async () => {
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
    const only = presentation([list("A", "Attack", 1, [titleCard("card"), "a1"])], clips);
    await expect(runSelectedListExport({ presentation: only, listId: "A", clips: [a1], outputFolder: folder, outputName: "x" })).rejects.toThrow(
      "Could not render title card for export: Could not create title card render canvas.",
    );
    expect(statuses()).toEqual(["x.mp4:failed"]);
  });
});

describe("runPresentationExport", () => {
  it("exports all lists with their card through the timeline command", async () => {
    stubCanvas();
    const withCard = threeLists();
    withCard.lists[1].items.push({ ...titleCard("between", { structureOrderIndex: 2 }), listId: "B", orderIndex: 2 });
    withCard.lists[1].orderIndex = 3;
    withCard.lists[2].orderIndex = 4;
    const result = await runPresentationExport({ presentation: withCard, clips, outputFolder: folder, outputName: "Scouting" });
    const timeline = exportCalls()[0].args.timeline as Array<{ type: string; sourcePath?: string; id?: string }>;
    expect(timeline.map((segment) => segment.sourcePath ?? segment.id)).toEqual(["/videos/a1.mp4", "/videos/a2.mp4", "between", "/videos/b1.mp4", "/videos/c1.mp4"]);
    expect(result.job).toMatchObject({ mode: "all_lists_single", status: "completed" });
  });

  it("uses the list command with the caller's clips without cards", async () => {
    await runPresentationExport({ presentation: threeLists(), clips: [a1, c1], outputFolder: folder, outputName: "All" });
    expect(exportCalls()[0]).toMatchObject({ cmd: "export_selected_list", args: { outputName: "All.mp4" } });
    expect((exportCalls()[0].args.clips as unknown[]).length).toBe(2);
  });

  it.each([
    ["no clips", threeLists(), [], "x", "Presentation has no clips to export."],
    ["no lists", presentation([], clips), [a1], "x", "Add presentation lists before producing."],
    ["a bad name", threeLists(), [a1], "?", 'File name cannot contain < > : " / \\ | ? * characters.'],
  ])("rejects %s", async (_name, whole, given, outputName, message) => {
    await expect(runPresentationExport({ presentation: whole, clips: given, outputFolder: folder, outputName })).rejects.toThrow(message);
    expect(exportCalls()).toEqual([]);
  });
});

describe("runSeparateListExports", () => {
  const targets = (whole: ReturnType<typeof threeLists>) =>
    whole.lists.map((entry) => ({ list: entry, clips: clips.filter((candidate) => entry.clipIds.includes(candidate.clipId)), outputName: entry.name }));

  it("exports each list in order and resolves the results in list order", async () => {
    const results = await runSeparateListExports({ presentation: threeLists(), lists: targets(threeLists()), outputFolder: folder });
    expect(results.map((result) => result.outputPath)).toEqual([`${folder}/Attack.mp4`, `${folder}/Defence.mp4`, `${folder}/Transition.mp4`]);
    expect(statuses()).toEqual(["Attack.mp4:completed", "Defence.mp4:completed", "Transition.mp4:completed"]);
  });

  it("stops at an empty second list: the first written, the second failed, the third ready", async () => {
    const whole = threeLists([]);
    await expect(runSeparateListExports({ presentation: whole, lists: targets(whole), outputFolder: folder })).rejects.toThrow(
      'List "Defence" has no clips to export.',
    );
    expect(exportCalls().map((call) => call.args.outputName)).toEqual(["Attack.mp4"]);
    expect(statuses()).toEqual(["Attack.mp4:completed", "Defence.mp4:failed", "Transition.mp4:ready"]);
  });

  it("stops at a native failure with its text and keeps later jobs ready", async () => {
    answer = (call) => {
      if (call.args.outputName === "Defence.mp4") throw "FFmpeg failed while concatenating the selected list.";
      return { outputPath: "ok" };
    };
    await expect(runSeparateListExports({ presentation: threeLists(), lists: targets(threeLists()), outputFolder: folder })).rejects.toThrow(
      "FFmpeg failed while concatenating the selected list.",
    );
    expect(statuses()).toEqual(["Attack.mp4:completed", "Defence.mp4:failed", "Transition.mp4:ready"]);
  });

  it("checks every name first and creates nothing on a bad one; lists not given keep a ready job", async () => {
    const whole = threeLists();
    const given = targets(whole);
    await expect(runSeparateListExports({ presentation: whole, lists: [given[0], { ...given[1], outputName: "x." }], outputFolder: folder })).rejects.toThrow(
      "File name cannot end with a space or dot.",
    );
    expect(jobs()).toEqual([]);
    await runSeparateListExports({ presentation: whole, lists: [given[2]], outputFolder: folder });
    expect(statuses()).toEqual(["Scouting - Attack.mp4:ready", "Scouting - Defence.mp4:ready", "Transition.mp4:completed"]);
    await expect(runSeparateListExports({ presentation: whole, lists: [], outputFolder: folder })).rejects.toThrow("Presentation has no lists to export.");
  });
});
