import { createWindow, getCurrentWindow, getWindow, isDesktopShell } from "../../framework";
import { launcherWindowLabel, leftEdgePlacement, mainWindowLabel, showMainWindow } from "../windows";
import { canLaunchProduct, type LauncherProduct } from "./launcherProducts";

const mainSize = { width: 560, height: 760 } as const;

// Shows `main` when it exists, else creates it at the left edge of the work area.
export async function launchMainWindow(): Promise<void> {
  if (await getWindow(mainWindowLabel)) {
    await showMainWindow();
    return;
  }
  const place = await leftEdgePlacement(mainSize.width, mainSize.height);
  await createWindow(mainWindowLabel, {
    url: "/korvi",
    title: "Korvi",
    width: place?.width ?? mainSize.width,
    height: place?.height ?? mainSize.height,
    minWidth: 560,
    minHeight: 420,
    maxWidth: 560,
    ...(place ? { x: place.x, y: place.y } : { center: true }),
    resizable: true,
    maximized: false,
    focus: true,
    visible: true,
  });
  await showMainWindow();
}

// The launcher hides only once the product's window is up; a failure leaves it as it was.
export async function launchProduct(product: LauncherProduct): Promise<void> {
  if (!canLaunchProduct(product)) return;
  if (!isDesktopShell()) {
    window.location.assign(product.launchPath);
    return;
  }
  if (product.id === "korvi") await launchMainWindow();
  const current = getCurrentWindow();
  if (current?.label === launcherWindowLabel) await current.hide();
}
