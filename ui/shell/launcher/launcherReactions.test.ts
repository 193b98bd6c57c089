import { describe, expect, it } from "vitest";
import { settle } from "../windows/testing/fakeDesktop";
import { createLauncherReactions, type LauncherWindowOperations } from "./launcherReactions";

// Window operations that log when they start and end; sizings finish when the test says so.
function operations() {
  const log: string[] = [];
  const pending: { name: string; finish: () => void; fail: () => void }[] = [];
  const sizing = (name: string) => () => {
    log.push(`${name} start`);
    return new Promise<void>((resolve, reject) => {
      pending.push({
        name,
        finish: () => {
          log.push(`${name} end`);
          resolve();
        },
        fail: () => {
          log.push(`${name} failed`);
          reject(new Error("no monitor"));
        },
      });
    });
  };
  const ops: LauncherWindowOperations = {
    sizeForWorkspace: sizing("workspace"),
    sizeCompact: sizing("compact"),
    show: async () => void log.push("show"),
    isolate: async () => void log.push("isolate"),
  };
  const finishNext = async (how: "finish" | "fail" = "finish") => {
    await settle();
    pending.shift()![how]();
    await settle();
  };
  return { ops, log, finishNext };
}

describe("launcher reactions", () => {
  it("shows the launcher after a sizing only while the newest status wants that size", async () => {
    const { ops, log, finishNext } = operations();
    const reactions = createLauncherReactions(ops);
    reactions.statusChanged("checking");
    // A fast check: ready takes the size that checking already set, so checking's run shows it.
    reactions.statusChanged("ready");
    await finishNext();
    await finishNext();
    expect(log).toEqual(["isolate", "workspace start", "workspace end", "show", "workspace start", "workspace end", "show"]);

    const damaged = operations();
    const other = createLauncherReactions(damaged.ops);
    other.statusChanged("checking");
    // A damaged file: the window is first shown at the compact size of recovery.
    other.statusChanged("recovery");
    await damaged.finishNext();
    await damaged.finishNext();
    expect(damaged.log).toEqual(["isolate", "workspace start", "workspace end", "compact start", "compact end", "show"]);
  });

  it("sizes compact for recovery and error, shows after each, and isolates once while not ready", async () => {
    const { ops, log, finishNext } = operations();
    const reactions = createLauncherReactions(ops);
    reactions.statusChanged("checking");
    await finishNext();
    reactions.statusChanged("recovery");
    reactions.statusChanged("recovery");
    await finishNext();
    reactions.statusChanged("checking");
    await finishNext();
    reactions.statusChanged("error");
    await finishNext();
    expect(log).toEqual([
      "isolate", "workspace start", "workspace end", "show",
      "compact start", "compact end", "show",
      "workspace start", "workspace end", "show",
      "compact start", "compact end", "show",
    ]);
  });

  it("isolates again on every return from ready to checking", async () => {
    const { ops, log, finishNext } = operations();
    const reactions = createLauncherReactions(ops);
    for (const status of ["checking", "ready", "checking", "ready"] as const) {
      reactions.statusChanged(status);
      await finishNext();
    }
    expect(log.filter((entry) => entry === "isolate")).toHaveLength(2);
    expect(log.filter((entry) => entry === "show")).toHaveLength(4);
  });

  it("does not show a launcher that a launch hid while its sizing ran", async () => {
    const { ops, log, finishNext } = operations();
    const reactions = createLauncherReactions(ops);
    reactions.statusChanged("ready");
    reactions.dropPendingShow();
    await finishNext();
    expect(log).toEqual(["workspace start", "workspace end"]);
  });

  it("shows the window after a failed sizing", async () => {
    const { ops, log, finishNext } = operations();
    createLauncherReactions(ops).statusChanged("error");
    await finishNext("fail");
    expect(log).toEqual(["isolate", "compact start", "compact failed", "show"]);
  });
});
