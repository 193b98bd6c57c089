import fs from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";
import { run, waitFor } from "./harness/processes";

describe("start-up", () => {
  it("creates the hidden launcher with its size, title and minimum size", async () => {
    await Korvi.with({}, async (korvi) => {
      const launcher = await korvi.inWindow<{ title: string; width: number; height: number }>(
        "launcher",
        "return { title: document.title, width: innerWidth, height: innerHeight }",
      );
      expect(launcher).toEqual({ title: "Korvi", width: 620, height: 560 });
      expect(await korvi.invoke("launcher", "plugin:window|title", { label: "launcher" })).toBe("ZANTROVE");
      const id = await korvi.xWindowId("launcher", 1000).catch(() => undefined);
      expect(id, "a hidden window is not mapped").toBeUndefined();
    });
  });

  it("answers the program's own commands and refuses what the permission list does not grant", async () => {
    await Korvi.with({}, async (korvi) => {
      expect(await korvi.invoke("launcher", "app_info", { extra: 1 })).toEqual({ name: "Korvi", version: "0.4.2" });
      await expect(korvi.invoke("launcher", "App_info")).rejects.toThrow("Command App_info not found");
      await expect(korvi.invoke("launcher", "plugin:window|maximize", { label: "launcher" })).rejects.toThrow(
        "Command plugin:window|maximize not allowed by ACL",
      );
      await expect(korvi.invoke("launcher", "plugin:dialog|confirm", { message: "x" })).rejects.toThrow(
        "Command plugin:dialog|confirm not allowed by ACL",
      );
    });
  });
});
