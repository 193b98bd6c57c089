import fs from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { run } from "./harness/processes";

describe("start-up", () => {
  // The launcher page sizes the hidden window and only then shows it: launcher.e2e.ts checks that
  // it first appears at its page's size.
  it("creates the launcher with its title", async () => {
    await Korvi.with({}, async (korvi) => {
      const launcher = await korvi.inWindow<{ title: string }>("launcher", "return { title: document.title }");
      expect(launcher).toEqual({ title: "Korvi" });
      // The SQL preload made the folder and an empty database before any window existed.
      const database = path.join(korvi.dataFolder, "korvi.db");
      expect(fs.statSync(database).size).toBe(0);
      expect(await korvi.invoke("launcher", "plugin:window|title", { label: "launcher" })).toBe("ZANTROVE");
    });
  });

  it("ends with code 101 and says why when the application folder cannot be created", async () => {
    const korvi = await Korvi.start({
      withoutDriver: true,
      prepareHome: (home) => {
        fs.mkdirSync(path.join(home, ".local"), { recursive: true });
        fs.writeFileSync(path.join(home, ".local", "share"), "a file where the folder should be");
      },
    });
    try {
      const code = await korvi.program.exited;
      expect(code).toBe(101);
      const output = korvi.program.output();
      expect(output).toContain("failed to run Korvi");
      expect(output).toContain("failed to initialize plugin `sql`");
      expect(output).toContain("Couldn't create app config dir");
      expect(output).toMatch(/Not a directory|File exists/);
      expect(await run("xdotool", ["search", "--onlyvisible", "--name", "."]).catch(() => "")).toBe("");
    } finally {
      await korvi.stop();
    }
  });

  it("shares one SQL pool between windows and binds values, never splicing them", async () => {
    await Korvi.with({}, async (korvi) => {
      await korvi.invoke("launcher", "plugin:webview|create_webview_window", {
        options: { label: "main", url: "/korvi", width: 400, height: 300, visible: false },
      });
      await korvi.waitForWindow("main");
      const hostile = `it's "quoted"; DROP TABLE notes; --`;
      await korvi.invoke("launcher", "plugin:sql|load", { db: "sqlite:korvi.db" });
      await korvi.invoke("launcher", "plugin:sql|execute", {
        db: "sqlite:korvi.db",
        query: "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)",
        values: [],
      });
      const inserted = await korvi.invoke<{ rowsAffected: number; lastInsertId: number }>("launcher", "plugin:sql|execute", {
        db: "sqlite:korvi.db",
        query: "INSERT INTO notes (text) VALUES ($1)",
        values: [hostile],
      });
      expect(inserted).toEqual({ rowsAffected: 1, lastInsertId: 1 });
      const rows = await korvi.invoke("main", "plugin:sql|select", {
        db: "sqlite:korvi.db",
        query: "SELECT id, text, typeof(text) AS kind FROM notes",
        values: [],
      });
      expect(rows).toEqual([{ id: 1, text: hostile, kind: "text" }]);
    });
  });

  it("answers every malformed message with an error and drops one without the invoke key", async () => {
    await Korvi.with({}, async (korvi) => {
      const replies = await korvi.evaluate<unknown[]>(
        "launcher",
        `const ipc = window.__FRAMEWORK_IPC__;
         const post = (message) => ipc.post(message).then((reply) => JSON.parse(reply));
         // The web view settles the page's promise itself once the program lets go of the message,
         // with no value: the program never answers it.
         const keyless = ipc.post({ cmd: "app_info", payload: "{}" }).then(
           (reply) => (reply === undefined || reply === null ? "dropped" : "answered"), () => "dropped");
         const timeout = new Promise((resolve) => setTimeout(() => resolve("dropped"), 500));
         return [
           await post({ key: ipc.key, cmd: "app_info", payload: "{not json" }),
           await post({ key: ipc.key, payload: "{}" }),
           await post({ key: ipc.key, cmd: "plugin:window|show", payload: "{}" }),
           await post({ key: ipc.key, cmd: "plugin:window|show", payload: JSON.stringify({ label: 5 }) }),
           await Promise.race([keyless, timeout]),
         ];`,
      );
      expect(replies[0]).toMatchObject({ ok: false, error: expect.stringContaining("arguments are not valid JSON") });
      expect(replies[1]).toEqual({ ok: false, error: "invalid command message: `cmd` must be a string" });
      expect(replies[2]).toMatchObject({ ok: false, error: expect.stringContaining("missing required key label") });
      expect(replies[3]).toMatchObject({ ok: false, error: expect.stringContaining("expected a string") });
      expect(replies[4]).toBe("dropped");
      expect(await korvi.invoke("launcher", "app_info")).toEqual({ name: "Korvi", version: "0.4.2" });
    });
  });

  it("answers the program's own commands and refuses what the permission list does not grant", async () => {
    await Korvi.with({}, async (korvi) => {
      expect(await korvi.invoke("launcher", "app_info", { extra: 1 })).toEqual({ name: "Korvi", version: "0.4.2" });
      await expect(korvi.invoke("launcher", "App_info")).rejects.toThrow("Command App_info not found");
      await expect(korvi.invoke("launcher", "delete_project_transaction", {})).rejects.toThrow(
        "invalid args `projectId` for command `delete_project_transaction`: command delete_project_transaction missing required key projectId",
      );
      // Key order is checked in the page: WebDriver's own transfer does not keep it.
      const keys = await korvi.evaluate<string[]>(
        "launcher",
        `const ipc = window.__FRAMEWORK_IPC__;
         const reply = JSON.parse(await ipc.post({ key: ipc.key, cmd: "database_preflight_check", payload: "{}" }));
         return Object.keys(reply.value).concat([reply.value.status]);`,
      );
      expect(keys).toEqual([
        "status", "databasePath", "dataFolderPath", "backupFolderPath", "latestBackupPath", "movedCorruptPath", "message",
        "healthy",
      ]);
      await expect(korvi.invoke("launcher", "plugin:window|maximize", { label: "launcher" })).rejects.toThrow(
        "Command plugin:window|maximize not allowed by ACL",
      );
      await expect(korvi.invoke("launcher", "plugin:dialog|confirm", { message: "x" })).rejects.toThrow(
        "Command plugin:dialog|confirm not allowed by ACL",
      );
    });
  });
});
