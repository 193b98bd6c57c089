// How a runtime dashboard button is drawn, as pure functions of the button and the state.
import type { CSSProperties } from "react";
import { convertFileSrc } from "../framework";
import type { DashboardButton } from "../workflows/dashboardRecords";

export function runtimeButtonLabel(button: Pick<DashboardButton, "name" | "hotkey" | "showHotkey">): string {
  const hotkey = button.hotkey?.trim() ?? "";
  return hotkey !== "" && button.showHotkey ? `${button.name} (${hotkey.toUpperCase()})` : button.name;
}

const urlPrefixes = ["data:", "blob:", "http://", "https://", "asset:"];

export function runtimeImageUrl(path: string): string {
  return urlPrefixes.some((prefix) => path.startsWith(prefix)) ? path : convertFileSrc(path);
}

function cornerRadius(button: Pick<DashboardButton, "borderRadius" | "shape">): string {
  if (Number.isFinite(button.borderRadius) && button.borderRadius > 0) return `${button.borderRadius}px`;
  if (button.shape === "pill") return "9999px";
  if (button.shape === "rectangle") return "0";
  return "6px";
}

export interface RuntimeButtonFlags {
  inactive: boolean;
  descriptorWithoutCategory: boolean;
  flashed: boolean;
}

export function runtimeButtonStyle(button: DashboardButton, flags: RuntimeButtonFlags): CSSProperties {
  const opacity = Number.isFinite(button.opacity) ? button.opacity : 1;
  const style: CSSProperties = {
    left: button.x,
    top: button.y,
    width: button.width,
    height: button.height,
    zIndex: button.zIndex,
    background: button.color,
    color: button.textColor,
    fontFamily: button.fontFamily,
    fontSize: `${button.fontSize}px`,
    fontStyle: button.fontStyle,
    fontWeight: button.fontWeight,
    borderRadius: cornerRadius(button),
    justifyContent: button.textAlign === "left" ? "flex-start" : button.textAlign === "right" ? "flex-end" : "center",
    opacity: flags.inactive ? Math.min(opacity, 0.42) : flags.descriptorWithoutCategory ? opacity * 0.6 : opacity,
  };
  if (button.imagePath) {
    style.backgroundImage = `url("${runtimeImageUrl(button.imagePath).replace(/"/g, "%22")}")`;
    style.backgroundSize = "cover";
    style.backgroundPosition = "center";
  }
  if (flags.flashed) style.transform = "scale(0.95)";
  return style;
}
