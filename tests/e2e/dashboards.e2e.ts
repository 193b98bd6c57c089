import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi, type ScriptArgument } from "./harness/korvi";

// Calls an operation of the dashboard data layer in the launcher's page, as a page would.
function dashboards<T = unknown>(korvi: Korvi, name: string, ...args: ScriptArgument[]): Promise<T> {
  return korvi.evaluate<T>(
    "launcher",
    `const [name, ...rest] = arguments;
     const result = await window.__korviAutomation.registry.dashboards[name](...rest);
     return result === undefined ? null : result;`,
    name,
    ...args,
  );
}

// Runs a body with the data layer as `d`; for steps that pass records between operations.
function withDashboards<T = unknown>(korvi: Korvi, body: string, ...args: ScriptArgument[]): Promise<T> {
  return korvi.evaluate<T>("launcher", `const d = window.__korviAutomation.registry.dashboards; ${body}`, ...args);
}

interface Bundle {
  template: Record<string, unknown> & { id: string; name: string };
  sections: (Record<string, unknown> & { id: string })[];
  buttons: (Record<string, unknown> & { id: string; name: string })[];
}

// Every field differs from what a new button starts with.
const everyField = {
  sectionId: "section-outside",
  parentButtonId: null,
  name: "Pick & roll «Ж»",
  type: "descriptor",
  notes: "weak side\nsecond line",
  x: 33,
  y: 44,
  width: 120,
  height: 48,
  zIndex: 7,
  color: "#be123c",
  imagePath: "/home/coach/pictures/pnr.png",
  shape: "pill",
  fontFamily: "Georgia",
  fontSize: 17,
  fontWeight: "bold",
  fontStyle: "italic",
  textColor: "#000000",
  opacity: 0.5,
  borderRadius: 6,
  textAlign: "left",
  hotkey: "Shift+P",
  showHotkey: false,
  preRoll: 3.5,
  postRoll: 9,
  manualMode: true,
  runtimeAction: "set-state",
  actionTargetId: "elsewhere",
  actionStateKey: "phase",
  actionStateValue: "late",
  visibilityCondition: "state-equals",
  visibilitySourceId: "source",
  visibilityStateKey: "phase",
  visibilityStateValue: "early",
  isHidden: true,
  isInactive: true,
  hideDescriptorIcon: true,
  isLocked: true,
  lockPosition: true,
  lockResize: true,
};

function withoutUpdatedAt(record: Record<string, unknown>): Record<string, unknown> {
  const { updatedAt: _updatedAt, ...rest } = record;
  return rest;
}

describe("dashboard data layer in the real program", () => {
  it("a button with every field set survives create, load, save, load and a restart", async () => {
    const home = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-e2e-home-"));
    let templateId = "";
    let saved: Bundle | undefined;
    try {
      await Korvi.with({ home }, async (korvi) => {
        const created = await dashboards<Bundle>(korvi, "createDashboardTemplate", {
          name: "Zone press",
          sport: "Basketball",
          width: 1000,
          height: 600,
          gridVisible: true,
          gridSize: 16,
          canvasBackgroundColor: "#111827",
          buttons: [everyField],
        });
        templateId = created.template.id;
        const loaded = await dashboards<Bundle>(korvi, "loadDashboardTemplate", templateId);
        expect(loaded.buttons).toHaveLength(1);
        expect(loaded.buttons[0]).toMatchObject(everyField);
        expect(loaded.template).toMatchObject({ name: "Zone press", gridVisible: true, gridSize: 16 });

        await dashboards(korvi, "saveDashboardTemplate", loaded.template, loaded.buttons, loaded.sections);
        saved = await dashboards<Bundle>(korvi, "loadDashboardTemplate", templateId);
        expect(saved.buttons.map(withoutUpdatedAt)).toEqual(loaded.buttons.map(withoutUpdatedAt));
      });
      await Korvi.with({ home }, async (korvi) => {
        const again = await dashboards<Bundle>(korvi, "loadDashboardTemplate", templateId);
        expect(again).toEqual(saved);
      });
    } finally {
      fs.rmSync(home, { recursive: true, force: true });
    }
  });

  it("a clone names its own elements, and a save of a deleted workflow is refused", async () => {
    await Korvi.with({}, async (korvi) => {
      const seeded = await dashboards<Bundle>(korvi, "openOrSeedDashboard");
      expect(seeded.template.name).toBe("Basketball default dashboard");
      expect(seeded.buttons).toHaveLength(6);

      // A descriptor shown while OFFENSE is active, and a button that hides the section.
      const copy = await withDashboards<Bundle>(
        korvi,
        `const [seededId] = arguments;
         const source = await d.loadDashboardTemplate(seededId);
         const offense = source.buttons.find((b) => b.name === "OFFENSE");
         const section = { ...d.makeSection(100, 300), name: "Zone" };
         const stamp = new Date().toISOString();
         const sections = [{ ...section, id: crypto.randomUUID(), templateId: seededId, createdAt: stamp, updatedAt: stamp }];
         const buttons = source.buttons.map((b) =>
           b.name === "Spacing" ? { ...b, visibilityCondition: "category-active", visibilitySourceId: offense.id }
           : b.name === "Ozi" ? { ...b, runtimeAction: "hide-element", actionTargetId: sections[0].id } : b);
         await d.saveDashboardTemplate(source.template, buttons, sections);
         return d.cloneDashboardTemplate(seededId);`,
        seeded.template.id,
      );
      expect(copy.template.name).toBe("Basketball default dashboard copy");
      const byName = new Map(copy.buttons.map((button) => [button.name, button]));
      expect(byName.get("Spacing")?.visibilitySourceId).toBe(byName.get("OFFENSE")?.id);
      expect(byName.get("Ozi")?.actionTargetId).toBe(copy.sections[0].id);
      expect(copy.buttons.every((button) => button.hotkey === null && button.sectionId === null)).toBe(true);

      await dashboards(korvi, "deleteDashboardTemplate", copy.template.id);
      await expect(dashboards(korvi, "saveDashboardTemplate", copy.template, [], [])).rejects.toThrow(
        "Dashboard template could not be found.",
      );
      const names = (await dashboards<{ name: string }[]>(korvi, "listDashboardTemplates")).map((t) => t.name);
      expect(names).toEqual(["Basketball default dashboard"]);
    });
  });
});
