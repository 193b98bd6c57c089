import { describe, expect, it } from "vitest";
import { Korvi } from "./harness/korvi";

describe("command channel", () => {
  // "app_info" followed by a lone surrogate used to run app_info: the text was cut at it.
  it("refuses a message whose texts are not well-formed UTF-16", async () => {
    await Korvi.with({}, async (korvi) => {
      const answers = await korvi.evaluate<string[]>(
        "launcher",
        `const ipc = window.__FRAMEWORK_IPC__;
         const answers = [];
         for (const message of [
           { key: ipc.key, cmd: "app_info\\uDC00", payload: "{}" },
           { key: ipc.key, cmd: "app_info", payload: "{\\"a\\":\\"\\uD800\\"}" },
           { key: ipc.key, cmd: "app_info", payload: "{}" },
         ]) {
           const reply = JSON.parse(await ipc.post(message));
           answers.push(reply.ok ? "ok" : String(reply.error));
         }
         return answers;`,
      );
      expect(answers).toEqual([
        "invalid command message: texts must be well-formed UTF-16",
        "invalid command message: texts must be well-formed UTF-16",
        "ok",
      ]);
    });
  });

  // A NUL in a path used to name another file than the one asked for (or loop for ever).
  it("refuses paths that hold U+0000", async () => {
    await Korvi.with({}, async (korvi) => {
      await expect(korvi.invoke("launcher", "plugin:dialog|open", { defaultPath: `${korvi.home}\u0000/x` })).rejects.toThrow(
        /invalid args `defaultPath` for command `[^`]*`: a path must not contain the character U\+0000/,
      );
      await expect(
        korvi.invoke("launcher", "export_single_clip", {
          sourcePath: "/v.mp4",
          outputDir: `${korvi.home}\u0000`,
          outputName: "n",
          clipStartSeconds: 0,
          clipEndSeconds: 1,
        }),
      ).rejects.toThrow("invalid args `outputDir` for command `export_single_clip`: a path must not contain the character U+0000");
    });
  });
});
