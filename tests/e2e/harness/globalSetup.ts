import fs from "node:fs";
import { run, startProcess, waitFor, type RunningProcess } from "./processes";

// One Xvfb and one window manager for the whole run.
let xvfb: RunningProcess | undefined;
let windowManager: RunningProcess | undefined;

function freeDisplayNumber(): number {
  for (let n = 90 + Math.floor(Math.random() * 100); n < 400; n++) {
    if (!fs.existsSync(`/tmp/.X11-unix/X${n}`) && !fs.existsSync(`/tmp/.X${n}-lock`)) return n;
  }
  throw new Error("no free X display number");
}

export async function setup(): Promise<void> {
  const number = freeDisplayNumber();
  const display = `:${number}`;
  xvfb = startProcess("Xvfb", [display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"]);
  await waitFor("Xvfb", () => fs.existsSync(`/tmp/.X11-unix/X${number}`));
  process.env.DISPLAY = display;
  windowManager = startProcess("openbox", ["--sm-disable"], { env: { ...process.env, DISPLAY: display } });
  await waitFor("the window manager", async () =>
    (await run("xprop", ["-root", "_NET_SUPPORTING_WM_CHECK"], { ...process.env, DISPLAY: display })).includes("window id"),
  );
}

export async function teardown(): Promise<void> {
  await windowManager?.stop();
  await xvfb?.stop();
}
