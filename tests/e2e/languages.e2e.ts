import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { waitFor } from "./harness/processes";

async function openFrame(korvi: Korvi, label: string): Promise<void> {
  await korvi.invoke("launcher", "plugin:webview|create_webview_window", {
    options: { label, url: "/korvi/settings", title: label, width: 560, height: 760, visible: true },
  });
  await korvi.waitForWindow(label);
  await waitFor(`the frame in ${label}`, async () =>
    (await korvi.evaluate<number>(label, `return document.querySelectorAll("nav a").length;`)) > 0,
  );
}

function navigationTexts(korvi: Korvi, label: string): Promise<string[]> {
  return korvi.evaluate<string[]>(label, `return [...document.querySelectorAll("nav a")].map((a) => a.textContent);`);
}

describe("interface language", () => {
  it("reaches every other window at once, without a reload, and survives a restart", async () => {
    const home = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-e2e-home-"));
    try {
      await Korvi.with({ home }, async (korvi) => {
      await openFrame(korvi, "main");
      await openFrame(korvi, "workflow-window-language");
      // A reload would lose this mark.
      await korvi.evaluate("workflow-window-language", "window.__notReloaded = true;");
      expect((await navigationTexts(korvi, "workflow-window-language"))[0]).toBe("Home");

      await korvi.evaluate(
        "main",
        `[...document.querySelectorAll("button")].find((b) => b.textContent === "RU").click();`,
      );
      await waitFor("Russian in the other window", async () =>
        (await navigationTexts(korvi, "workflow-window-language"))[0] === "Главная",
      );
      expect(await korvi.evaluate("workflow-window-language", "return window.__notReloaded === true;")).toBe(true);
      });
      await Korvi.with({ home }, async (korvi) => {
        await openFrame(korvi, "main");
        expect((await navigationTexts(korvi, "main"))[0]).toBe("Главная");
      });
    } finally {
      fs.rmSync(home, { recursive: true, force: true });
    }
  });
});
