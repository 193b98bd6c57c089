import { getWindow, isDesktopShell, type WindowHandle } from "../../framework";
import { postAppNavigation } from "./appNavigation";
import { moveBeside, besidePlacement } from "./besidePlacement";
import { moveToLeftEdge, moveToRightEdge } from "./edgePlacement";
import type { Rect } from "./geometry";
import { mainWindowLabel } from "./labels";

export const mainWindowSize = { width: 560, height: 760 } as const;
const mainMinimumHeight = 420;
const mainMaximumWidth = 560;
const mainMinimumWidthBeside = 240;

async function findMain(): Promise<WindowHandle | null> {
  return isDesktopShell() ? getWindow(mainWindowLabel) : null;
}

async function applyMainSize(main: WindowHandle): Promise<void> {
  await main.setSizeConstraints({
    minWidth: mainWindowSize.width,
    minHeight: mainMinimumHeight,
    maxWidth: mainMaximumWidth,
    maxHeight: null,
  });
  await main.setSize(mainWindowSize.width, mainWindowSize.height);
}

async function showMainAtEdge(move: typeof moveToLeftEdge): Promise<void> {
  const main = await findMain();
  if (!main) return;
  await main.show();
  await main.unminimize();
  await applyMainSize(main);
  await move(main, mainWindowSize.width, mainWindowSize.height);
  await main.setFocus();
}

// `main` at 560 x 760 at the left edge of the work area, focused.
export function showMainWindow(): Promise<void> {
  return showMainAtEdge(moveToLeftEdge);
}

export function showMainWindowAtRight(): Promise<void> {
  return showMainAtEdge(moveToRightEdge);
}

// `anchor` is another window's outer rectangle in physical pixels.
export async function showMainWindowBeside(anchor: Rect): Promise<void> {
  const main = await findMain();
  if (!main) return;
  const placement = await besidePlacement(anchor, mainWindowSize.width, mainWindowSize.height);
  await main.show();
  await main.unminimize();
  if (placement) {
    await main.setSizeConstraints({
      minWidth: Math.min(mainMinimumWidthBeside, placement.width),
      minHeight: mainMinimumHeight,
      maxWidth: mainMaximumWidth,
      maxHeight: null,
    });
    await main.setSize(placement.width, placement.height);
    await main.setPosition(placement.x, placement.y);
  } else {
    await applyMainSize(main);
    await moveBeside(main, anchor, mainWindowSize.width, mainWindowSize.height);
  }
  await main.setFocus();
}

export async function navigateMainWindow(path: string): Promise<void> {
  postAppNavigation(path);
  await showMainWindowAtRight();
}

export async function navigateMainWindowBeside(path: string, anchor: Rect): Promise<void> {
  postAppNavigation(path);
  await showMainWindowBeside(anchor);
}

export async function minimizeMainWindow(): Promise<void> {
  const main = await findMain();
  if (main) await main.minimize();
}
