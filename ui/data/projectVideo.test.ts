import { afterEach, describe, expect, it } from "vitest";
import { installFakeIpc } from "../framework/testing";
import { fileNameOfPickedPath, pickProjectVideo } from "./projectVideo";

afterEach(() => {
  delete window.__FRAMEWORK_IPC__;
  localStorage.clear();
});

describe("picked paths to names", () => {
  it.each([
    ["/home/coach/Games/GAME01.MP4", "GAME01.MP4"],
    ["D:\\Games\\final.mp4", "final.mp4"],
    ["D:\\Games/mixed\\last.mov", "last.mov"],
    ["final.mp4", "final.mp4"],
    ["/home/coach/", ""],
  ])("%s is named %j", (path, name) => {
    expect(fileNameOfPickedPath(path)).toBe(name);
  });
});

describe("pickProjectVideo", () => {
  it("asks for one video file in the current language and names the pick", async () => {
    localStorage.setItem("korvi.language", "ru");
    const ipc = installFakeIpc(() => "/media/GAME01.MP4");
    expect(await pickProjectVideo()).toEqual({ path: "/media/GAME01.MP4", filename: "GAME01.MP4" });
    expect(ipc.calls).toEqual([
      {
        cmd: "plugin:dialog|open",
        args: {
          title: "Выберите баскетбольное видео",
          filters: [{ name: "Video", extensions: ["mp4", "mov", "webm"] }],
          multiple: false,
          directory: false,
          defaultPath: null,
        },
      },
    ]);
  });

  it("answers null for a cancelled dialog and refuses a list", async () => {
    installFakeIpc(() => null);
    expect(await pickProjectVideo()).toBeNull();
    installFakeIpc(() => ["/a.mp4", "/b.mp4"]);
    await expect(pickProjectVideo()).rejects.toThrow("Select one video file.");
  });
});
