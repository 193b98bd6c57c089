import { describe, expect, it } from "vitest";
import type { RegisterItem } from "./registerFeedStore";
import {
  applyItemMessage,
  closingRegisters,
  drawnButtons,
  initialRuntimeState,
  pressDashboardButton,
  runtimeForwardedKey,
  runtimeKeyDown,
  runtimeOptions,
  type RuntimeButton,
  type RuntimeContext,
  type RuntimeItemMessage,
  type RuntimeState,
} from "./runtimeDashboardCore";

function button(id: string, fields: Partial<RuntimeButton> = {}): RuntimeButton {
  return {
    id,
    type: "category",
    name: id[0].toUpperCase() + id.slice(1),
    color: "#2563eb",
    hotkey: null,
    preRoll: 5,
    postRoll: 5,
    manualMode: false,
    runtimeAction: "default",
    actionTargetId: null,
    actionStateKey: null,
    actionStateValue: null,
    visibilityCondition: "always",
    visibilitySourceId: null,
    visibilityStateKey: null,
    visibilityStateValue: null,
    isHidden: false,
    isInactive: false,
    ...fields,
  };
}

const descriptor = (id: string, fields: Partial<RuntimeButton> = {}) => button(id, { type: "descriptor", ...fields });

// One step of a session: a click, a key in the dashboard's window, a forwarded key, a message
// from another window, or the video clock moving.
type Step =
  | { press: string }
  | { key: string; code?: string; shift?: boolean; repeat?: boolean; expectPrevented?: boolean }
  | { forward: string[]; clock?: number | null }
  | { message: RuntimeItemMessage }
  | { clock: number | null };

function run(buttons: RuntimeButton[], steps: Step[], { items = [] as RegisterItem[], activeItemId = null as string | null } = {}) {
  let clock: number | null = null;
  let ids = 0;
  const ctx: RuntimeContext = {
    buttons,
    templateId: "w1",
    projectId: "p1",
    readClock: () => clock,
    now: () => "2026-01-01T00:00:00.000Z",
    newRegisterId: () => `n${++ids}`,
  };
  let state: RuntimeState = initialRuntimeState({ items, activeItemId }, buttons);
  const flashed: string[] = [];
  for (const step of steps) {
    if ("press" in step) state = pressDashboardButton(state, step.press, ctx);
    else if ("key" in step) {
      const code = step.code ?? (step.key.length === 1 ? `Key${step.key.toUpperCase()}` : step.key);
      const result = runtimeKeyDown(
        state,
        { key: step.key, code, shiftKey: step.shift ?? false, ctrlKey: false, metaKey: false, altKey: false, repeat: step.repeat ?? false, target: document.body },
        ctx,
      );
      if (step.expectPrevented !== undefined) expect(result.preventDefault).toBe(step.expectPrevented);
      if (result.flashedButtonId) flashed.push(result.flashedButtonId);
      state = result.state;
    } else if ("forward" in step) {
      const result = runtimeForwardedKey(state, step.forward, step.clock, ctx);
      if (result.flashedButtonId) flashed.push(result.flashedButtonId);
      state = result.state;
    } else if ("message" in step) state = applyItemMessage(state, step.message, ctx);
    else clock = step.clock;
  }
  return { state, flashed, drawn: drawnButtons(buttons, state).map((b) => b.id) };
}

const summary = (register: RegisterItem) => [register.sequence, register.categoryId, register.timestampSeconds, register.preClickTime, register.postClickTime, register.isRecording];

describe("presses", () => {
  it("a category press without a clock makes a register without time; a manual one does nothing", () => {
    const { state } = run([button("shot"), button("drive", { manualMode: true })], [{ press: "shot" }, { press: "drive" }]);
    expect(state.registers.map(summary)).toEqual([[1, "shot", null, 5, 5, false]]);
    expect(state.activeRegisterId).toBe("n1");
  });

  it("rounds and clamps the rolls of a new register", () => {
    const { state } = run([button("shot", { preRoll: 7.6, postRoll: 130 })], [{ clock: 12 }, { press: "shot" }]);
    expect(state.registers.map(summary)).toEqual([[1, "shot", 12, 8, 120, false]]);
    expect(runtimeOptions([button("shot", { preRoll: 7.6, postRoll: 130 })]).categoryOptions[0]).toMatchObject({ preClickTime: 8, postClickTime: 120 });
  });

  it("a manual recording shorter than half a second goes on; a later press finishes it", () => {
    const buttons = [button("drive", { manualMode: true })];
    const short = run(buttons, [{ clock: 12 }, { press: "drive" }, { clock: 12.3 }, { press: "drive" }]);
    expect(short.state.registers.map(summary)).toEqual([[1, "drive", 12, 0, 0, true]]);
    const done = run(buttons, [{ clock: 12 }, { press: "drive" }, { clock: 12.3 }, { press: "drive" }, { clock: 20 }, { press: "drive" }]);
    expect(done.state.registers.map(summary)).toEqual([[1, "drive", 12, 0, 8, false]]);
    expect(done.state.recordingRegisterId).toBeNull();
    expect(done.state.activeRegisterId).toBe("n1");
  });

  it("another manual category while one records starts a second recording", () => {
    const { state } = run([button("a", { manualMode: true }), button("b", { manualMode: true })], [{ clock: 1 }, { press: "a" }, { clock: 3 }, { press: "b" }]);
    expect(state.registers.map(summary)).toEqual([[2, "b", 3, 0, 0, true], [1, "a", 1, 0, 0, true]]);
    expect(closingRegisters(state)).toEqual({ registers: [], activeRegisterId: null });
  });

  it("a sixth descriptor is refused but its runtime action still runs", () => {
    const buttons = [button("shot"), ...["d1", "d2", "d3", "d4", "d5"].map((id) => descriptor(id)), descriptor("d6", { runtimeAction: "hide-element", actionTargetId: "d1" })];
    const { state, drawn } = run(buttons, [{ press: "shot" }, ...["d1", "d2", "d3", "d4", "d5", "d6"].map((press) => ({ press }))]);
    expect(state.registers[0].descriptorIds).toEqual(["d1", "d2", "d3", "d4", "d5"]);
    expect(drawn).not.toContain("d1");
  });

  it("a descriptor without an active category does nothing, also by hotkey, and runs no action", () => {
    const buttons = [button("shot"), descriptor("left", { hotkey: "l", runtimeAction: "hide-element", actionTargetId: "shot" })];
    const { state, drawn, flashed } = run(buttons, [{ press: "left" }, { key: "l" }]);
    expect(state.registers).toEqual([]);
    expect(drawn).toContain("shot");
    expect(flashed).toEqual(["left"]);
  });

  it("toggles descriptors on and off and keeps names beside their ids", () => {
    const buttons = [button("shot"), descriptor("left"), descriptor("right")];
    const { state } = run(buttons, [{ press: "shot" }, { press: "left" }, { press: "right" }, { press: "left" }]);
    expect([state.registers[0].descriptorIds, state.registers[0].descriptorNames]).toEqual([["right"], ["Right"]]);
    expect(state.selectedDescriptorIds).toEqual(["right"]);
  });

  // A deleted button contributed no name, so ids and names of one register fell out of step.
  it("a descriptor added beside one whose button is gone keeps both lists in line", () => {
    const old: RegisterItem = {
      ...run([button("shot")], [{ press: "shot" }]).state.registers[0],
      id: "r3",
      descriptorIds: ["press"],
      descriptorNames: ["Press"],
    };
    const { state } = run([button("shot"), descriptor("drive")], [{ press: "drive" }], { items: [old], activeItemId: "r3" });
    expect([state.registers[0].descriptorIds, state.registers[0].descriptorNames]).toEqual([["press", "drive"], ["Press", "Drive"]]);
  });

  it("the 201st register pushes out the oldest", () => {
    const { state } = run([button("shot")], Array.from({ length: 201 }, () => ({ press: "shot" })));
    expect(state.registers).toHaveLength(200);
    expect(state.registers.at(-1)?.sequence).toBe(2);
  });
});

describe("keys and forwarded keys", () => {
  it("Escape during a recording removes it, and its sequence number is not given again", () => {
    const buttons = [button("drive", { manualMode: true, hotkey: "g" }), button("shot", { hotkey: "k" })];
    const { state } = run(buttons, [{ clock: 5 }, { key: "g" }, { key: "Escape", expectPrevented: true }, { key: "k" }]);
    expect(state.registers.map(summary)).toEqual([[2, "shot", 5, 5, 5, false]]);
  });

  it("R resets unless a button takes it; Q never fires", () => {
    const reset = run([button("shot", { hotkey: "k" })], [{ press: "shot" }, { key: "r", expectPrevented: true }]);
    expect([reset.state.activeRegisterId, reset.state.registers.length]).toEqual([null, 1]);
    const taken = run([button("rebound", { hotkey: "R" }), button("quick", { hotkey: "q" })], [{ key: "r" }, { key: "q", expectPrevented: false }]);
    expect(taken.state.registers.map((item) => item.categoryId)).toEqual(["rebound"]);
    const shifted = run([button("shot")], [{ press: "shot" }, { key: "R", shift: true, expectPrevented: false }]);
    expect(shifted.state.activeRegisterId).toBe("n1");
  });

  // A held key repeats about 25 times a second under X11: a burst of registers, and a manual
  // category flipping between start and finish.
  it("a held key tags once and keeps its default away", () => {
    const buttons = [button("shot", { hotkey: "k" }), button("drive", { hotkey: "g", manualMode: true })];
    const { state } = run(buttons, [
      { clock: 10 },
      { key: "k" },
      ...Array.from({ length: 5 }, () => ({ key: "k", repeat: true, expectPrevented: true })),
      { key: "g" },
      { clock: 12 },
      ...Array.from({ length: 5 }, () => ({ key: "g", repeat: true })),
    ]);
    expect(state.registers.map(summary)).toEqual([[2, "drive", 10, 0, 0, true], [1, "shot", 10, 5, 5, false]]);
  });

  it("a hidden button's hotkey does nothing; toggle-element shows it again; the first of two equal hotkeys wins", () => {
    const buttons = [
      button("hide", { hotkey: "h", runtimeAction: "hide-element", actionTargetId: "shot" }),
      button("toggle", { hotkey: "t", runtimeAction: "toggle-element", actionTargetId: "shot" }),
      button("shot", { hotkey: "k" }),
      button("twin", { hotkey: " K " }),
    ];
    const hidden = run(buttons, [{ key: "h" }, { key: "k" }]);
    expect(hidden.state.registers.map((item) => item.categoryId)).toEqual(["twin", "hide"]);
    const shown = run(buttons, [{ key: "h" }, { key: "t" }, { key: "k" }]);
    expect(shown.state.registers[0].categoryId).toBe("shot");
  });

  // J in the video window seeks back 10 s before the message arrives: the time it carries wins.
  it("a forwarded key tags at the time it carries, else at the clock", () => {
    const buttons = [button("shot", { hotkey: "j" })];
    const { state, flashed } = run(buttons, [{ clock: 32 }, { forward: ["j"], clock: 42 }, { forward: ["j"] }, { forward: ["x"] }]);
    expect(state.registers.map((item) => item.timestampSeconds)).toEqual([32, 42]);
    expect(flashed).toEqual(["shot", "shot"]);
  });
});

describe("visibility and state values", () => {
  it.each<[string, Partial<RuntimeButton>, Step[], boolean]>([
    ["category-active of a source, before", { visibilityCondition: "category-active", visibilitySourceId: "shot" }, [], false],
    ["category-active of a source, after", { visibilityCondition: "category-active", visibilitySourceId: "shot" }, [{ press: "shot" }], true],
    ["category-active of any", { visibilityCondition: "category-active" }, [{ press: "shot" }], true],
    ["descriptor-selected", { visibilityCondition: "descriptor-selected" }, [{ press: "shot" }, { press: "left" }], true],
    ["state-equals with a null value, key unset", { visibilityCondition: "state-equals", visibilityStateKey: "zone" }, [], false],
    ["state-equals with a null value, set to empty", { visibilityCondition: "state-equals", visibilityStateKey: "zone" }, [{ press: "empty" }], true],
    ["state-equals, set to active", { visibilityCondition: "state-equals", visibilityStateKey: "zone", visibilityStateValue: "active" }, [{ press: "active" }], true],
    ["state-equals, cleared", { visibilityCondition: "state-equals", visibilityStateKey: "zone", visibilityStateValue: "active" }, [{ press: "active" }, { press: "clear" }], false],
    ["state-equals without a key", { visibilityCondition: "state-equals" }, [], true],
    ["an unknown condition", { visibilityCondition: "someday" }, [], true],
  ])("%s", (_name, fields, steps, visible) => {
    const buttons = [
      button("shot"),
      descriptor("left"),
      button("empty", { type: "descriptor", runtimeAction: "set-state", actionStateKey: "zone", actionStateValue: "" }),
      button("active", { runtimeAction: "set-state", actionStateKey: "zone" }),
      button("clear", { runtimeAction: "clear-state", actionStateKey: "zone" }),
      button("probe", fields),
    ];
    const withCategory = steps.some((step) => "press" in step && step.press === "empty") ? [{ press: "shot" } as Step, ...steps] : steps;
    expect(run(buttons, withCategory).drawn.includes("probe")).toBe(visible);
  });
});

describe("messages of other windows", () => {
  const buttons = [button("shot"), button("drive"), descriptor("left")];
  const twoRegisters: Step[] = [{ clock: 1 }, { press: "shot" }, { press: "left" }, { press: "drive" }];

  it("deleting the active register clears the active category", () => {
    const { state } = run(buttons, [...twoRegisters, { message: { type: "register-feed:delete-items", itemIds: ["n2"] } }, { press: "left" }]);
    expect([state.activeCategoryId, state.activeRegisterId, state.registers.map((item) => item.id)]).toEqual([null, null, ["n1"]]);
  });

  it("select, descriptors, category and notes", () => {
    const { state } = run(buttons, [
      ...twoRegisters,
      { message: { type: "register-feed:select-item", itemId: "n1" } },
      { message: { type: "register-feed:select-item", itemId: "missing" } },
      { message: { type: "register-feed:update-descriptors", itemId: "n1", descriptorIds: [], descriptorNames: [] } },
      { message: { type: "register-feed:update-category", itemId: "n1", categoryId: "drive", categoryName: "Drive", categoryColor: "#000", preClickTime: 300, postClickTime: 2 } },
      { message: { type: "register-feed:update-notes", itemId: "n2", notes: "late" } },
    ]);
    expect([state.activeRegisterId, state.activeCategoryId, state.selectedDescriptorIds]).toEqual(["n1", "drive", []]);
    expect(state.registers.map((item) => [item.id, item.categoryId, item.preClickTime, item.notes])).toEqual([["n2", "drive", 5, "late"], ["n1", "drive", 120, ""]]);
  });
});

describe("opening", () => {
  const stored = (id: string, fields: Partial<RegisterItem> = {}): RegisterItem => ({
    ...run([button("shot")], [{ press: "shot" }]).state.registers[0],
    id,
    ...fields,
  });

  it.each<[string, string | null, string | null]>([
    ["the named register", "b", "b"],
    ["the first when none is named", null, "a"],
    ["none when the named one is gone", "zzz", null],
  ])("makes active %s", (_name, activeItemId, expected) => {
    const state = initialRuntimeState({ items: [stored("a", { sequence: 7 }), stored("b", { sequence: 3 })], activeItemId }, [button("shot")]);
    expect([state.activeRegisterId, state.sequence]).toEqual([expected, 7]);
  });

  it("resumes a stored recording and drops an active category whose button is gone", () => {
    const recording = initialRuntimeState({ items: [stored("a", { isRecording: true })], activeItemId: "a" }, [button("shot")]);
    expect(recording.recordingRegisterId).toBe("a");
    const orphan = initialRuntimeState({ items: [stored("a", { categoryId: "gone" })], activeItemId: "a" }, [button("shot")]);
    expect([orphan.activeCategoryId, orphan.activeRegisterId]).toEqual([null, null]);
  });
});
