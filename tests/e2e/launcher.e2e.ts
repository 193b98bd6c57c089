import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { run, waitFor } from "./harness/processes";

interface Size {
  width: number;
  height: number;
}

// Xvfb's one screen is 1920 x 1080 at scale 1 and openbox reserves nothing of it.
const workspaceSize: Size = { width: 1190, height: 760 };
const compactSize: Size = { width: 560, height: 540 };

// Screenshots of every launcher screen, for a person to look at.
const shots = process.env.KORVI_E2E_SHOTS ?? path.join(os.tmpdir(), "korvi-launcher-shots");

function windowCall<T>(korvi: Korvi, from: string, command: string, args: Record<string, unknown>): Promise<T> {
  return korvi.invoke<T>(from, `plugin:window|${command}`, args);
}

async function isVisible(korvi: Korvi, from: string, label: string): Promise<boolean> {
  return windowCall<boolean>(korvi, from, "is_visible", { label });
}

async function innerSize(korvi: Korvi, from: string, label: string): Promise<Size> {
  return windowCall<Size>(korvi, from, "inner_size", { label });
}

function launcherStatus(korvi: Korvi): Promise<string> {
  return korvi.evaluate<string>("launcher", "return window.__korviAutomation.registry.launcher.status();");
}

// The status shown, the window visible, and (for a status of its own size) sized.
async function waitForLauncher(korvi: Korvi, status: string, size: Size): Promise<void> {
  await waitFor(
    `the launcher ${status} at ${size.width} x ${size.height}`,
    async () => {
      if ((await launcherStatus(korvi)) !== status) return false;
      await korvi.evaluate("launcher", "await window.__korviAutomation.registry.launcher.settled(); return null;");
      if (!(await isVisible(korvi, "launcher", "launcher"))) return false;
      const inner = await innerSize(korvi, "launcher", "launcher");
      return inner.width === size.width && inner.height === size.height;
    },
    20_000,
    100,
  );
}

function clickIn(korvi: Korvi, label: string, selector: string): Promise<unknown> {
  return korvi.evaluate(label, `document.querySelector(arguments[0]).click(); return null;`, selector);
}

function textOf(korvi: Korvi, label: string, selector: string): Promise<string> {
  return korvi.evaluate<string>(label, `const e = document.querySelector(arguments[0]); return e ? e.textContent : "";`, selector);
}

// A language chosen in some other window reaches this page over the language channel.
function languageFromElsewhere(korvi: Korvi, label: string, language: string): Promise<unknown> {
  return korvi.evaluate(
    label,
    `localStorage.setItem("korvi.language", arguments[0]);
     const channel = new BroadcastChannel("korvi.language");
     channel.postMessage(arguments[0]);
     channel.close();
     return null;`,
    language,
  );
}

// The first moment the launcher's X window is viewable, with its size then: polled from before
// the program starts, so a window shown before it was sized would be caught.
function watchFirstAppearance(): { first: Promise<Size> } {
  const env = { ...process.env };
  const first = (async () => {
    const id = await waitFor(
      "the launcher's X window",
      async () => {
        const ids = (await run("xdotool", ["search", "--name", "ZANTROVE"], env).catch(() => "")).split("\n").filter(Boolean);
        for (const candidate of ids) {
          const role = await run("xprop", ["-id", candidate, "WM_WINDOW_ROLE"], env).catch(() => "");
          if (role.includes('"launcher"')) return candidate;
        }
        return undefined;
      },
      30_000,
      20,
    );
    return waitFor(
      "the launcher to appear",
      async () => {
        const info = await run("xwininfo", ["-id", id], env);
        if (!info.includes("Map State: IsViewable")) return undefined;
        const width = Number(/Width: (\d+)/.exec(info)?.[1]);
        const height = Number(/Height: (\d+)/.exec(info)?.[1]);
        return { width, height };
      },
      30_000,
      15,
    );
  })();
  return { first };
}

async function launchFromTile(korvi: Korvi): Promise<void> {
  await clickIn(korvi, "launcher", ".launcher-tile--launchable");
  await korvi.waitForWindow("main");
  await waitFor("main shown and the launcher hidden", async () =>
    (await isVisible(korvi, "launcher", "main")) && !(await isVisible(korvi, "launcher", "launcher")),
  );
}

function toolsOnlyPath(): string {
  const bin = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-e2e-bin-"));
  for (const tool of ["xdotool", "xprop"]) {
    const found = (process.env.PATH ?? "").split(":").map((dir) => path.join(dir, tool)).find((file) => fs.existsSync(file));
    if (found) fs.symlinkSync(found, path.join(bin, tool));
  }
  return bin;
}

function dataFolderOf(home: string): string {
  return path.join(home, ".local", "share", "com.quenlow.korvi");
}

describe("launcher", () => {
  it("appears sized for the workspace, launches main at the left edge and comes back when main closes", async () => {
    let appearance: { first: Promise<Size> } | undefined;
    await Korvi.with({ prepareHome: () => void (appearance = watchFirstAppearance()) }, async (korvi) => {
      await waitForLauncher(korvi, "ready", workspaceSize);
      expect(await appearance!.first).toEqual(workspaceSize);
      expect(await windowCall(korvi, "launcher", "title", { label: "launcher" })).toBe("ZANTROVE");
      await korvi.screenshot("launcher", path.join(shots, "ready-en.png"));
      await clickIn(korvi, "launcher", ".launcher-actions .launcher-action");
      await korvi.screenshot("launcher", path.join(shots, "support-dialog-en.png"));
      await clickIn(korvi, "launcher", ".launcher-dialog__close");

      await launchFromTile(korvi);
      expect(await korvi.evaluate("main", "return location.pathname;")).toBe("/korvi");
      await waitFor("main at 560 x 760 on the left edge", async () => {
        const size = await innerSize(korvi, "main", "main");
        const position = await windowCall<{ x: number; y: number }>(korvi, "main", "outer_position", { label: "main" });
        return size.width === 560 && size.height === 760 && position.x === 0;
      });

      await korvi.closeByUser("main");
      await waitFor("the launcher back, main hidden", async () =>
        (await isVisible(korvi, "launcher", "launcher")) && !(await isVisible(korvi, "launcher", "main")),
      );
      expect(await innerSize(korvi, "launcher", "launcher")).toEqual(workspaceSize);
      expect(await launcherStatus(korvi)).toBe("ready");

      // The launcher's own switch loads again, through checking, to the same size.
      await clickIn(korvi, "launcher", ".launcher-language__segment:not([aria-pressed='true'])");
      await waitFor("Russian texts", async () => (await textOf(korvi, "launcher", ".launcher-tile__action")).includes("Открыть"));
      await waitForLauncher(korvi, "ready", workspaceSize);
      await korvi.screenshot("launcher", path.join(shots, "ready-ru.png"));
      await clickIn(korvi, "launcher", ".launcher-actions .launcher-action:last-child");
      await korvi.screenshot("launcher", path.join(shots, "updates-dialog-ru.png"));
    });
  });

  it("turns a damaged database into the recovery panel, keeps the damaged file and restores the backup", async () => {
    const home = fs.mkdtempSync(path.join(os.tmpdir(), "korvi-e2e-home-"));
    const garbage = Buffer.from("this is not a database ".repeat(4000));
    try {
      await Korvi.with({ home }, async (korvi) => {
        await waitForLauncher(korvi, "ready", workspaceSize);
        await korvi.invoke("launcher", "run_korvi_database_migrations");
        await korvi.invoke("launcher", "plugin:sql|load", { db: "sqlite:korvi.db" });
        await korvi.invoke("launcher", "plugin:sql|execute", {
          db: "sqlite:korvi.db",
          query: "INSERT INTO projects (id, name, video_path, video_filename, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $5)",
          values: ["p-kept", "Finals", "/videos/finals.mp4", "finals.mp4", "2026-01-01T10:00:00.000Z"],
        });
        await korvi.invoke("launcher", "create_database_backup", { reason: "manual" });
      });
      fs.writeFileSync(path.join(dataFolderOf(home), "korvi.db"), garbage);
      const opened = path.join(home, "opened-folders.txt");
      const bin = path.join(home, "bin");
      fs.mkdirSync(bin);
      fs.writeFileSync(path.join(bin, "xdg-open"), `#!/bin/sh\necho "$1" >> "${opened}"\n`, { mode: 0o755 });

      await Korvi.with({ home, env: { PATH: `${bin}:${process.env.PATH}` } }, async (korvi) => {
        await waitForLauncher(korvi, "recovery", compactSize);
        await clickIn(korvi, "launcher", ".database-recovery-panel__button");
        await waitFor("the backup folder opened", () => fs.existsSync(opened));
        expect(fs.readFileSync(opened, "utf8")).toBe(`${path.join(korvi.dataFolder, "backups")}\n`);
        const preserved = fs.readdirSync(korvi.dataFolder).filter((name) => name.startsWith("korvi.db.corrupt-"));
        expect(preserved).toHaveLength(1);
        expect(fs.readFileSync(path.join(korvi.dataFolder, preserved[0])).equals(garbage)).toBe(true);
        expect(await textOf(korvi, "launcher", ".busy-button")).toBe("Restore Backup");
        await korvi.screenshot("launcher", path.join(shots, "recovery-en.png"));
        await languageFromElsewhere(korvi, "launcher", "ru");
        await waitFor("Russian texts", async () => (await textOf(korvi, "launcher", ".busy-button")) === "Восстановить копию");
        await korvi.screenshot("launcher", path.join(shots, "recovery-ru.png"));
        await languageFromElsewhere(korvi, "launcher", "en");
        await waitFor("English texts", async () => (await textOf(korvi, "launcher", ".busy-button")) === "Restore Backup");

        await clickIn(korvi, "launcher", ".busy-button");
        await waitForLauncher(korvi, "ready", workspaceSize);
        await korvi.invoke("launcher", "plugin:sql|load", { db: "sqlite:korvi.db" });
        const rows = await korvi.invoke<{ name: string }[]>("launcher", "plugin:sql|select", {
          db: "sqlite:korvi.db",
          query: "SELECT name FROM projects WHERE id = $1",
          values: ["p-kept"],
        });
        expect(rows).toEqual([{ name: "Finals" }]);
        await launchFromTile(korvi);
      });
    } finally {
      fs.rmSync(home, { recursive: true, force: true });
    }
  });

  it("shows the recovery panel without a restore when no backup is safe, and the error screen when the check fails", async () => {
    const tools = toolsOnlyPath();
    await Korvi.with(
      {
        // A PATH without a file explorer (only the tools the harness runs): no folder can be opened.
        env: { PATH: tools },
        prepareHome: (home) => {
          fs.mkdirSync(dataFolderOf(home), { recursive: true });
          fs.writeFileSync(path.join(dataFolderOf(home), "korvi.db"), "garbage, not a database file at all");
        },
      },
      async (korvi) => {
        await waitForLauncher(korvi, "recovery", compactSize);
        expect(await textOf(korvi, "launcher", ".busy-button")).toBe("");
        expect(await textOf(korvi, "launcher", ".database-recovery-panel__backup")).toBe("No safe backup was found.");
        await clickIn(korvi, "launcher", ".database-recovery-panel__button");
        await waitFor("the folder failure", async () =>
          (await textOf(korvi, "launcher", ".database-recovery-panel__notice")) === "Local data storage is not available right now.",
        );
        await korvi.screenshot("launcher", path.join(shots, "recovery-no-backup-en.png"));
      },
    ).finally(() => fs.rmSync(tools, { recursive: true, force: true }));

    // A file where the backup folder belongs makes the check itself fail.
    await Korvi.with(
      {
        prepareHome: (home) => {
          fs.mkdirSync(dataFolderOf(home), { recursive: true });
          fs.writeFileSync(path.join(dataFolderOf(home), "backups"), "");
        },
      },
      async (korvi) => {
        await waitForLauncher(korvi, "error", compactSize);
        expect(await textOf(korvi, "launcher", ".launcher-error__text")).toBe("Local data storage is not available right now.");
        // The program's own account of the failure goes below the message, in no language of the page.
        const cause = await textOf(korvi, "launcher", ".launcher-error__cause");
        expect(cause).toMatch(/^Could not prepare backup folder: /);
        await korvi.screenshot("launcher", path.join(shots, "error-en.png"));
        await languageFromElsewhere(korvi, "launcher", "ru");
        await waitFor("Russian texts", async () =>
          (await textOf(korvi, "launcher", ".launcher-error__text")) === "Локальное хранилище данных сейчас недоступно.",
        );
        expect(await textOf(korvi, "launcher", ".launcher-error__cause")).toBe(cause);
        await korvi.screenshot("launcher", path.join(shots, "error-ru.png"));
      },
    );
  });

  it("leaves every window where it was when the language changes in main", async () => {
    await Korvi.with({}, async (korvi) => {
      await waitForLauncher(korvi, "ready", workspaceSize);
      await launchFromTile(korvi);
      await korvi.evaluate("main", "await window.__korviAutomation.registry.windows.openRegisterFeedWindow(); return null;");
      await korvi.waitForWindow("register-feed-window");
      await korvi.evaluate("launcher", "window.__notReloaded = true; return null;");
      const visibility = async () => {
        const labels = (await windowCall<string[]>(korvi, "main", "get_all_windows", {})).sort();
        return Promise.all(labels.map(async (label) => [label, await isVisible(korvi, "main", label)]));
      };
      const before = await visibility();
      expect(before).toEqual([["launcher", false], ["main", true], ["register-feed-window", true]]);

      await waitFor("the language switch of main", async () =>
        korvi.evaluate<boolean>("main", `return [...document.querySelectorAll("button")].some((b) => b.textContent === "RU");`),
      );
      await korvi.evaluate("main", `[...document.querySelectorAll("button")].find((b) => b.textContent === "RU").click(); return null;`);
      await waitFor("the hidden launcher in Russian", async () =>
        (await textOf(korvi, "launcher", ".launcher-tile__action")).includes("Открыть"),
      );
      // Long enough for a reload of the launcher to have shown it and closed the others.
      await new Promise((resolve) => setTimeout(resolve, 1500));
      expect(await visibility()).toEqual(before);
      expect(await korvi.evaluate("launcher", "return window.__notReloaded === true;")).toBe(true);
      expect(korvi.program.child.exitCode).toBeNull();
    });
  });
});
