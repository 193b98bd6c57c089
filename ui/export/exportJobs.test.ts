import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  createAllListsExportJob,
  createSelectedListExportJob,
  createSeparateListExportJobs,
  createSingleClipExportJob,
  exportJobHistoryLimit,
  readExportJobs,
  setExportJobStatus,
  writeExportJobs,
  type ExportJob,
} from "./exportJobs";
import { clip, imageLayer, list, presentation, titleCard } from "./testing/exportFixtures";

const key = "korvi.export.jobs";
const clips = ["a1", "a2", "b1"].map((id) => clip(id));

function twoLists(overrides = {}) {
  return presentation([list("B", "Defence", 2, ["b1"]), list("A", "Attack", 1, ["a1", "a2"])], clips, { activeListId: "B", ...overrides });
}

const storedJobs = () => (JSON.parse(localStorage.getItem(key) ?? "null") as { jobs: ExportJob[] }).jobs;

// A local storage with a small quota over all keys, as the web view's own.
function limitStorage(quota: number) {
  const original = Storage.prototype.setItem;
  vi.spyOn(Storage.prototype, "setItem").mockImplementation(function (this: Storage, name: string, value: string) {
    let used = name.length + value.length;
    for (let index = 0; index < this.length; index += 1) {
      const other = this.key(index) ?? "";
      if (other !== name) used += other.length + (this.getItem(other) ?? "").length;
    }
    if (used > quota) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    original.call(this, name, value);
  });
}

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe("export job creation", () => {
  it("picks the list by id, else the active one, else the first by order; none without lists", () => {
    const two = twoLists();
    expect(createSelectedListExportJob(two, "A", "Game.mp4")).toMatchObject({ listIds: ["A"], clipIds: ["a1", "a2"], outputName: "Game.mp4" });
    expect(createSelectedListExportJob(two, "nope")).toMatchObject({ listIds: ["B"], outputName: "Defence.mp4", mode: "selected_list" });
    expect(createSelectedListExportJob({ ...two, activeListId: null }, null)).toMatchObject({ listIds: ["A"] });
    expect(createSelectedListExportJob(presentation([], clips), null)).toBeNull();
  });

  it("finds a single clip's list by id, else the list holding it, and records the clip alone", () => {
    const two = twoLists();
    expect(createSingleClipExportJob(two, null, clips[0], "a.mp4")).toMatchObject({ listIds: ["A"], clipIds: ["a1"], mode: "selected_list" });
    expect(createSingleClipExportJob(two, "B", clips[0], "a.mp4")).toMatchObject({ listIds: ["B"] });
    expect(createSingleClipExportJob(presentation([], []), null, clips[0], "")).toMatchObject({ listIds: [], outputName: "Clip a1.mp4" });
  });

  it("makes one job per list in order, stored in one write, and an all-lists job", () => {
    const two = twoLists();
    const jobs = createSeparateListExportJobs(two, { B: "b.mp4" });
    expect(jobs.map((job) => [job.listIds, job.outputName, job.mode])).toEqual([
      [["A"], "Scouting - Attack.mp4", "all_lists_separate"],
      [["B"], "b.mp4", "all_lists_separate"],
    ]);
    const all = createAllListsExportJob(two, null);
    expect(all).toMatchObject({ mode: "all_lists_single", listIds: ["A", "B"], clipIds: ["a1", "a2", "b1"], outputName: "Scouting.mp4" });
    expect(createAllListsExportJob(presentation([], []), "x.mp4")).toBeNull();
    expect(storedJobs().map((job) => job.exportJobId)).toEqual([all?.exportJobId, ...jobs.map((job) => job.exportJobId)]);
    expect(storedJobs().every((job) => job.status === "ready" && job.createdAt === job.updatedAt)).toBe(true);
  });
});

describe("export job status and history", () => {
  it("changes a known job's status and time, and nothing for an unknown id", async () => {
    const job = createSelectedListExportJob(twoLists(), "A");
    const before = localStorage.getItem(key);
    expect(setExportJobStatus("unknown", "failed")).toBeNull();
    expect(localStorage.getItem(key)).toBe(before);
    await new Promise((resolve) => setTimeout(resolve, 2));
    const changed = setExportJobStatus(job!.exportJobId, "completed");
    expect(changed).toMatchObject({ status: "completed" });
    expect(changed!.updatedAt > job!.updatedAt).toBe(true);
    expect(storedJobs()[0].status).toBe("completed");
  });

  it("reads a missing, unreadable or odd record as no jobs", () => {
    expect(readExportJobs().jobs).toEqual([]);
    localStorage.setItem(key, "{oops");
    expect(readExportJobs().jobs).toEqual([]);
    localStorage.setItem(key, JSON.stringify({ jobs: "many", updatedAt: "t" }));
    expect(readExportJobs()).toEqual({ jobs: [], updatedAt: "t" });
  });

  // The history used to keep every job with its card images and filled the storage of every window.
  it("keeps the newest jobs up to the limit, a larger export set whole, and trims an old oversized history", () => {
    const old = Array.from({ length: 80 }, (_, index) => ({ exportJobId: `old-${index}`, createdAt: `2020-01-01T00:00:${String(index).padStart(2, "0")}.000Z`, presentationId: "x", mode: "selected_list", timelineEntries: [] }));
    localStorage.setItem(key, JSON.stringify({ jobs: old, updatedAt: "t" }));
    createSelectedListExportJob(twoLists(), "A");
    expect(storedJobs()).toHaveLength(exportJobHistoryLimit);
    expect(storedJobs()[1].exportJobId).toBe("old-0");

    const many = presentation(
      Array.from({ length: 60 }, (_, index) => list(`L${index}`, `List ${index}`, index + 1, ["a1"])),
      clips,
    );
    const set = createSeparateListExportJobs(many);
    expect(storedJobs()).toHaveLength(60);
    expect(setExportJobStatus(set[59].exportJobId, "completed")).not.toBeNull();
    createSelectedListExportJob(twoLists(), "A");
    expect(storedJobs()).toHaveLength(61);
  });

  // Card photos were stored again with every export.
  it("stores title-card entries without image data", () => {
    const photo = `data:image/jpeg;base64,${"A".repeat(50_000)}`;
    const card = titleCard("card", { backgroundImage: photo, layers: [imageLayer(photo), imageLayer("https://example.org/logo.png")] });
    const one = presentation([list("A", "Attack", 1, ["a1", card])], clips);
    const job = createSelectedListExportJob(one, "A");
    const [entry] = storedJobs()[0].timelineEntries.filter((candidate) => candidate.type === "title_card");
    expect(entry).toMatchObject({ backgroundImage: null, layers: [{ src: null }, { src: "https://example.org/logo.png" }] });
    expect(localStorage.getItem(key)!.length).toBeLessThan(10_000);
    expect(job?.timelineEntries).toEqual(storedJobs()[0].timelineEntries);
  });

  it("leaves room for the other stores after many exports with a large card photo", () => {
    limitStorage(400_000);
    const photo = `data:image/png;base64,${"B".repeat(100_000)}`;
    const one = presentation([list("A", "Attack", 1, ["a1", "a2", titleCard("card", { backgroundImage: photo })])], clips);
    for (let index = 0; index < 120; index += 1) {
      const job = createSelectedListExportJob(one, "A");
      setExportJobStatus(job!.exportJobId, "rendering");
      setExportJobStatus(job!.exportJobId, "completed");
    }
    expect(storedJobs()).toHaveLength(exportJobHistoryLimit);
    expect(storedJobs()[0].status).toBe("completed");
    localStorage.setItem("korvi.playlist.snapshot", "x".repeat(250_000));
    expect(localStorage.getItem("korvi.playlist.snapshot")).toHaveLength(250_000);
  });

  it("answers whether the history was stored", () => {
    limitStorage(10);
    expect(writeExportJobs({ jobs: [], updatedAt: "t" })).toBe(false);
  });
});
