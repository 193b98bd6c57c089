export { invoke, isDesktopShell, type InvokeArgs } from "./invoke";
export { emit, emitTo, listen, type FrameworkEvent, type ListenOptions, type UnlistenFn } from "./event";
export {
  WindowHandle,
  availableMonitors,
  createWindow,
  currentMonitor,
  getAllWindows,
  getCurrentWindow,
  getWindow,
  monitorFromPoint,
  primaryMonitor,
  type Monitor,
  type PhysicalPosition,
  type PhysicalSize,
  type SizeConstraints,
  WINDOW_DESTROYED_EVENT,
  type WindowDestroyedEvent,
  type WindowOptions,
} from "./window";
export * as dialog from "./dialog";
export { Database, type QueryResult } from "./sql";
export { installAutomation, registerForAutomation } from "./automation";
export { convertFileSrc } from "./localFile";
