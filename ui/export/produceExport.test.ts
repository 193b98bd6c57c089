import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeIpc, type RecordedCall } from "../framework/testing";
import { translateIn } from "../i18n";
import {
  browseExportFolder,
  confirmSingleClipExport,
  perListExportTargets,
  runConfirmedExport,
  runProduceAction,
  type ProduceContext,
  type ProduceExportForm,
  type SingleClipExportForm,
  type Translate,
} from "./produceExport";
import { clip, list, presentation } from "./testing/exportFixtures";

const clips = ["a1", "a2", "b1"].map((id) => clip(id));
let ipc: ReturnType<typeof installFakeIpc>;
let folderAnswer: unknown;
let exportAnswer: (call: RecordedCall) => unknown;

const t: Translate = (key, values) => translateIn("en", key, values);

function context(overrides: Partial<ProduceContext> = {}) {
  const record = {
    statuses: [] as string[],
    singleForms: [] as SingleClipExportForm[],
    produceForms: [] as ProduceExportForm[],
    menuClosed: 0,
  };
  const value: ProduceContext = {
    presentation: presentation([list("A", "Attack", 1, ["a1", "a2"]), list("B", "Defence", 2, [])], clips),
    selectedClipIds: ["a2"],
    clips: clips.slice(0, 2),
    currentListId: "A",
    t,
    setStatus: (text) => record.statuses.push(text),
    closeMenu: () => (record.menuClosed += 1),
    openSingleClipForm: (form) => record.singleForms.push(form),
    openProduceForm: (form) => record.produceForms.push(form),
    ...overrides,
  };
  return { value, record };
}

const folderDialogs = () => ipc.calls.filter((call) => call.cmd === "plugin:dialog|open");

beforeEach(() => {
  localStorage.clear();
  folderAnswer = "/home/coach/Exports";
  exportAnswer = (call) => ({ outputPath: `${call.args.outputDir}/${call.args.outputName}` });
  ipc = installFakeIpc((call) => (call.cmd === "plugin:dialog|open" ? folderAnswer : exportAnswer(call)));
});

afterEach(() => {
  ipc.uninstall();
  vi.restoreAllMocks();
});

describe("perListExportTargets", () => {
  const targetsOf = (names: string[], clipsOf: (index: number) => string[] = () => ["a1"]) =>
    perListExportTargets(presentation(names.map((name, index) => list(`L${index}`, name, index + 1, clipsOf(index))), clips));

  it.each([
    [["Defence", "Defence", "Defence"], ["Defence.mp4", "Defence 2.mp4", "Defence 3.mp4"]],
    [["Attack", "attack", "Attack"], ["Attack.mp4", "attack 2.mp4", "Attack 3.mp4"]],
    [["Q1...", "Q1"], ["Q1.mp4", "Q1 2.mp4"]],
    [["", "a/b"], ["list.mp4", "a_b.mp4"]],
    // Names used to repeat: the third list replaced the second list's file.
    [["Defence", "Defence", "Defence 2"], ["Defence.mp4", "Defence 2.mp4", "Defence 2 2.mp4"]],
    [["Defence 2", "Defence", "Defence"], ["Defence 2.mp4", "Defence.mp4", "Defence 3.mp4"]],
    [["Game.MP4", "game.mp4"], ["Game.MP4.mp4", "game.mp4 2.mp4"]],
  ])("%j give %j", (names, expected) => {
    expect(targetsOf(names).map((target) => target.outputName)).toEqual(expected);
  });

  it("counts lists without clips and gives every list its clips, hidden ones included", () => {
    const hidden = presentation([list("A", "Attack", 1, []), list("B", "attack", 2, ["a1"])], [{ ...clips[0], isVisible: false }]);
    const targets = perListExportTargets(hidden);
    expect(targets.map((target) => [target.outputName, target.clips.map((entry) => entry.clipId)])).toEqual([
      ["Attack.mp4", []],
      ["attack 2.mp4", ["a1"]],
    ]);
  });
});

describe("runProduceAction", () => {
  it.each([
    ["no presentation", "selected_list", { presentation: null }, "Open a presentation before producing."],
    ["two selected clips", "single_clip", { selectedClipIds: ["a1", "a2"] }, "Select exactly one clip to export."],
    ["a clip not on the page", "single_clip", { selectedClipIds: ["b1"] }, "Selected clip is not available."],
    ["no current list", "selected_list", { currentListId: null }, "Select a list before producing."],
    ["an empty list", "selected_list", { currentListId: "B" }, "Selected list has no clips to export."],
    ["every list empty", "all_lists_separate", { presentation: presentation([list("B", "Defence", 1, [])], clips) }, "Add clips to presentation lists before producing."],
    ["every list empty, one file", "all_lists_single", { presentation: presentation([], clips) }, "Add clips to presentation lists before producing."],
  ] as const)("stops on %s without a folder dialog", async (_name, action, overrides, status) => {
    const { value, record } = context(overrides);
    await runProduceAction(action, value);
    expect(record.statuses).toEqual([status]);
    expect(record.menuClosed).toBe(1);
    expect(folderDialogs()).toEqual([]);
  });

  it("opens the single-clip dialog with the clip's file name after the folder", async () => {
    const { value, record } = context();
    await runProduceAction("single_clip", value);
    expect(folderDialogs()[0].args).toMatchObject({ directory: true, multiple: false, title: "Select export folder" });
    expect(record.singleForms).toEqual([
      { presentation: value.presentation, listId: "A", clip: clips[1], outputFolder: "/home/coach/Exports", fileName: "Clip a2.mp4", error: "" },
    ]);
  });

  it("opens the produce dialog for each action with its names and non-empty lists", async () => {
    const { value, record } = context();
    await runProduceAction("selected_list", value);
    await runProduceAction("all_lists_single", value);
    await runProduceAction("all_lists_separate", value);
    const [selected, single, separate] = record.produceForms;
    expect(selected).toMatchObject({ action: "selected_list", fileName: "Attack.mp4", list: { listId: "A" } });
    expect(single).toMatchObject({ action: "all_lists_single", fileName: "Scouting.mp4" });
    expect(single.action === "all_lists_single" && single.lists.map((entry) => entry.list.listId)).toEqual(["A"]);
    expect(separate.action === "all_lists_separate" && separate.lists.map((entry) => entry.outputName)).toEqual(["Attack.mp4"]);
  });

  it("reports a cancelled folder dialog and a failed one", async () => {
    folderAnswer = null;
    const cancelled = context();
    await runProduceAction("all_lists_single", cancelled.value);
    expect(cancelled.record.statuses).toEqual(["Export cancelled."]);
    expect(cancelled.record.produceForms).toEqual([]);
    ipc.uninstall();
    const outside = context();
    await runProduceAction("single_clip", outside.value);
    await runProduceAction("all_lists_separate", outside.value);
    expect(outside.record.statuses).toEqual([
      "Export job failed: Single clip export is available in the KORVI desktop app.",
      "Export jobs failed: Export is available in the KORVI desktop app.",
    ]);
  });
});

describe("confirming the dialogs", () => {
  function dialogContext<Form>() {
    const record = { statuses: [] as string[], forms: [] as Array<Form | null> };
    return { record, value: { t, setStatus: (text: string) => record.statuses.push(text), setForm: (form: Form | null) => record.forms.push(form) } };
  }

  const base = () => context().value.presentation!;

  it("keeps the single-clip dialog open with the name's error", async () => {
    const { value, record } = dialogContext<SingleClipExportForm>();
    const form: SingleClipExportForm = { presentation: base(), listId: "A", clip: clips[0], outputFolder: "/out", fileName: "  ", error: "" };
    await confirmSingleClipExport(form, value);
    expect(record.forms).toEqual([{ ...form, error: "Enter a file name." }]);
    expect(record.statuses).toEqual([]);
  });

  it("closes the dialog and reports rendering then the outcome", async () => {
    const { value, record } = dialogContext<SingleClipExportForm>();
    const form: SingleClipExportForm = { presentation: base(), listId: "A", clip: clips[0], outputFolder: "/out", fileName: "Drive", error: "" };
    await confirmSingleClipExport(form, value);
    expect(record.forms).toEqual([null]);
    expect(record.statuses).toEqual(["Export job created / Rendering", "Export job completed"]);
    exportAnswer = () => {
      throw "Source video file was not found: /videos/a1.mp4";
    };
    await confirmSingleClipExport(form, value);
    expect(record.statuses.at(-1)).toBe("Export job failed: Source video file was not found: /videos/a1.mp4");
  });

  it.each([
    ["selected_list", "Export job created / Rendering", "Export job completed", "Export job failed: "],
    ["all_lists_single", "Export job created / Rendering", "Export job completed", "Export job failed: "],
    ["all_lists_separate", "Export jobs created / Rendering", "Export jobs completed", "Export jobs failed: "],
  ] as const)("runs %s with its status texts", async (action, rendering, completed, failedPrefix) => {
    const whole = base();
    const listA = { list: whole.lists[0], clips: clips.slice(0, 2) };
    const form: ProduceExportForm =
      action === "selected_list"
        ? { action, presentation: whole, outputFolder: "/out", error: "", list: whole.lists[0], clips: listA.clips, fileName: "Attack" }
        : action === "all_lists_single"
          ? { action, presentation: whole, outputFolder: "/out", error: "", lists: [listA], fileName: "All" }
          : { action, presentation: whole, outputFolder: "/out", error: "", lists: [{ ...listA, outputName: "Attack.mp4" }] };
    const { value, record } = dialogContext<ProduceExportForm>();
    await runConfirmedExport(form, value);
    expect(record.statuses).toEqual([rendering, completed]);
    const log = "ffmpeg version 5.1.6\n[libx264] error\nConversion failed!";
    exportAnswer = () => {
      throw log;
    };
    await runConfirmedExport(form, value);
    expect(record.statuses.at(-1)).toBe(failedPrefix + log);
  });

  it("keeps the produce dialog open on a bad name", async () => {
    const whole = base();
    const form: ProduceExportForm = { action: "all_lists_single", presentation: whole, outputFolder: "/out", error: "", lists: [], fileName: "a|b" };
    const { value, record } = dialogContext<ProduceExportForm>();
    await runConfirmedExport(form, value);
    expect(record.forms).toEqual([{ ...form, error: 'File name cannot contain < > : " / \\ | ? * characters.' }]);
  });

  it("browses for another folder: chosen, cancelled, failed", async () => {
    folderAnswer = "/other";
    expect(await browseExportFolder()).toEqual({ outputFolder: "/other", error: "" });
    folderAnswer = null;
    expect(await browseExportFolder()).toBeNull();
    ipc.uninstall();
    expect(await browseExportFolder()).toEqual({ error: "Export is available in the KORVI desktop app." });
  });
});
