import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { waitFor } from "./harness/processes";

// The launcher page opens `main` in the program; here the test does, from the launcher.
async function openMain(korvi: Korvi, url: string): Promise<void> {
  await korvi.invoke("launcher", "plugin:webview|create_webview_window", {
    options: { label: "main", url, title: "Korvi", width: 560, height: 760, resizable: true, focus: true, visible: true },
  });
  await korvi.waitForWindow("main");
}

async function activeLinks(korvi: Korvi): Promise<string[]> {
  return korvi.evaluate<string[]>(
    "main",
    `return [...document.querySelectorAll('nav a[aria-current="page"]')].map((link) => link.textContent);`,
  );
}

async function clickButton(korvi: Korvi, label: string, caption: string): Promise<void> {
  await korvi.evaluate(
    label,
    `const button = [...document.querySelectorAll("button")].find((b) => b.textContent === arguments[0]);
     if (!button) throw new Error("no button " + arguments[0]);
     button.click();`,
    caption,
  );
}

function pageState(korvi: Korvi, label: string) {
  return korvi.evaluate<{ path: string; search: string; history: number; theme: string | null; background: string }>(
    label,
    `return { path: location.pathname, search: location.search, history: history.length,
              theme: document.documentElement.getAttribute("data-theme"),
              background: getComputedStyle(document.body).backgroundColor };`,
  );
}

describe("page shell in the real program", () => {
  it("shows the settings page in main with only Settings active, and the frame follows language and navigation", async () => {
    await Korvi.with({}, async (korvi) => {
      await openMain(korvi, "/KORVI/SETTINGS/");
      await waitFor("the settings page", async () =>
        (await korvi.evaluate<string | null>("main", `return document.querySelector("h1")?.textContent ?? null;`)) === "Settings",
      );
      expect(await activeLinks(korvi)).toEqual(["Settings"]);

      await clickButton(korvi, "main", "RU");
      await waitFor("Russian navigation", async () => (await activeLinks(korvi)).join() === "Настройки");
      const items = await korvi.evaluate<string[]>(
        "main",
        `return [...document.querySelectorAll("nav a")].map((link) => link.textContent);`,
      );
      expect(items).toEqual(["Главная", "Проекты", "Воркфлоу", "Презентации", "Настройки", "Поддержка"]);

      const before = await pageState(korvi, "main");
      await korvi.evaluate(
        "launcher",
        `const channel = new BroadcastChannel("korvi-app-navigation");
         channel.postMessage({ type: "ignored", path: "/korvi" });
         channel.postMessage({ type: "app:navigate", path: "/korvi/support?from=launcher" });
         channel.close();`,
      );
      await waitFor("main on the support page", async () => (await pageState(korvi, "main")).path === "/korvi/support");
      const after = await pageState(korvi, "main");
      expect(after.search).toBe("?from=launcher");
      expect(after.history).toBe(before.history + 1);
      expect(await activeLinks(korvi)).toEqual(["Поддержка"]);
    });
  });

  it("takes the light theme from main to every other window, and a later window starts light", async () => {
    await Korvi.with({}, async (korvi) => {
      await openMain(korvi, "/korvi/support");
      expect((await pageState(korvi, "launcher")).theme).toBe("dark");
      await clickButton(korvi, "main", "LIGHT");
      await waitFor("the launcher turns light", async () => (await pageState(korvi, "launcher")).theme === "light");
      expect((await pageState(korvi, "launcher")).background).toBe("rgb(244, 246, 251)");
      // A page's own fixed darkest slate, even inline, gives way to the light background.
      const fixedSlate = await korvi.evaluate<string>(
        "launcher",
        `const probe = document.createElement("div");
         probe.className = "bg-slate-950";
         probe.style.backgroundColor = "#020617";
         document.body.append(probe);
         const colour = getComputedStyle(probe).backgroundColor;
         probe.remove();
         return colour;`,
      );
      expect(fixedSlate).toBe("rgb(244, 246, 251)");
      expect(
        await korvi.evaluate("main", `return [localStorage.getItem("korvi.theme"), localStorage.getItem("korvi.theme.explicit")];`),
      ).toEqual(["light", "1"]);

      await korvi.invoke("launcher", "plugin:webview|create_webview_window", {
        options: { label: "playlist-window", url: "/no-such-page", width: 640, height: 400, visible: true },
      });
      // No page is in the table for this path: the router's error screen shows, in the light theme.
      const later = await korvi.evaluate<{ theme: string | null; text: string }>(
        "playlist-window",
        `return { theme: document.documentElement.getAttribute("data-theme"), text: document.body.textContent };`,
      );
      expect(later.theme).toBe("light");
      expect(later.text).toContain("404 Not Found");
    });
  });

  it("lays out every shell page without overflow in both themes and both languages", async () => {
    const folder = process.env.KORVI_E2E_SCREENSHOTS ?? fs.mkdtempSync(path.join(os.tmpdir(), "korvi-shell-"));
    await Korvi.with({}, async (korvi) => {
      await openMain(korvi, "/korvi/settings");
      await korvi.xWindowId("main");
      for (const theme of ["dark", "light"]) {
        for (const language of ["en", "ru"]) {
          await korvi.evaluate(
            "main",
            `const [theme, language] = arguments;
             const group = () => [...document.querySelectorAll("nav [role=group] button")];
             const want = { dark: ["DARK", "ТЁМНАЯ"], light: ["LIGHT", "СВЕТЛАЯ"] }[theme];
             group().find((b) => want.includes(b.textContent))?.click();
             await new Promise((r) => setTimeout(r, 50));
             group().find((b) => b.textContent === language.toUpperCase())?.click();
             await new Promise((r) => setTimeout(r, 50));`,
            theme,
            language,
          );
          for (const [page, tab] of [["settings", 0], ["settings", 1], ["support", 0]] as const) {
            const overflow = await korvi.evaluate<{ width: number; scrollWidth: number; theme: string | null }>(
              "main",
              `const [page, tab] = arguments;
               const link = document.querySelector('nav a[href="/korvi/' + page + '"]');
               link.click();
               await new Promise((r) => setTimeout(r, 100));
               if (tab > 0) document.querySelectorAll("[role=tab]")[tab].click();
               await new Promise((r) => setTimeout(r, 100));
               return { width: innerWidth, scrollWidth: document.documentElement.scrollWidth,
                        theme: document.documentElement.getAttribute("data-theme") };`,
              page,
              tab,
            );
            expect(overflow.theme).toBe(theme);
            expect(overflow.scrollWidth, `${page} ${tab} ${theme} ${language}`).toBeLessThanOrEqual(overflow.width);
            await korvi.screenshot("main", path.join(folder, `${page}-${tab}-${theme}-${language}.png`));
          }
        }
      }
    });
  });
});
