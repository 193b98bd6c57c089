import fs from "node:fs";
import path from "node:path";
import { run, waitFor } from "./processes";

// One picture of the whole X screen, dialogs included (a page screenshot shows only its page).
export async function screenGrab(file: string): Promise<void> {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  await run("ffmpeg", ["-nostdin", "-loglevel", "error", "-y", "-f", "x11grab", "-video_size", "1920x1080", "-i", process.env.DISPLAY ?? ":0", "-frames:v", "1", file]);
}

// Answers the program's folder dialog as a user would: the path typed into its location field, or
// Escape for null. With `grab`, the screen is pictured just before the path is confirmed.
export async function pickFolderInDialog(folder: string | null, title = "Select export folder", grab: string | null = null): Promise<void> {
  const dialog = await waitFor("the folder dialog", async () =>
    (await run("xdotool", ["search", "--onlyvisible", "--name", `^${title}$`]).catch(() => "")).split("\n")[0],
  90_000,
  );
  await run("xdotool", ["windowactivate", "--sync", dialog]);
  if (folder === null) {
    await run("xdotool", ["key", "Escape"]);
    return;
  }
  // Out of the Recent view first (the sidebar's Home): there the typed path is not taken.
  await run("xdotool", ["mousemove", "--window", dialog, "56", "78", "click", "1"]);
  await new Promise((resolve) => setTimeout(resolve, 700));
  await run("xdotool", ["key", "ctrl+l"]);
  await run("xdotool", ["type", "--delay", "15", folder]);
  await new Promise((resolve) => setTimeout(resolve, 500));
  if (grab) await screenGrab(grab);
  await run("xdotool", ["key", "Return"]);
}
