export { BusyButton, type BusyButtonProps } from "./BusyButton";
export { LauncherPage } from "./LauncherPage";
export { launcherCopy, type LauncherCopy } from "./launcherCopy";
export { canLaunchProduct, launcherProducts, type LauncherProduct } from "./launcherProducts";
