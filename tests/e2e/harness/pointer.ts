import type { Korvi } from "./korvi";
import { run, waitFor } from "./processes";

export interface Point {
  x: number;
  y: number;
}

// The real pointer through the X server in one window, as a coach would use it. Points are the
// page's CSS pixels, which are the window's pixels at scale 1.
export class WindowPointer {
  private constructor(
    private readonly korvi: Korvi,
    private readonly label: string,
    private readonly windowId: string,
  ) {}

  static async of(korvi: Korvi, label: string): Promise<WindowPointer> {
    const id = await korvi.xWindowId(label);
    await run("xdotool", ["windowactivate", "--sync", id]);
    return new WindowPointer(korvi, label, id);
  }

  async activate(): Promise<void> {
    await run("xdotool", ["windowactivate", "--sync", this.windowId]);
  }

  // A point inside the element: fractions of its width and height from its top left corner.
  async at(selector: string, fx = 0.5, fy = 0.5, index = 0): Promise<Point> {
    return waitFor(`${selector} in ${this.label}`, () =>
      this.korvi.evaluate<Point | null>(
        this.label,
        `const [selector, fx, fy, index] = arguments;
         const element = document.querySelectorAll(selector)[index];
         if (!element) return null;
         element.scrollIntoView({ block: "nearest", inline: "nearest" });
         const rect = element.getBoundingClientRect();
         if (rect.width === 0 || rect.height === 0) return null;
         return { x: Math.round(rect.left + rect.width * fx), y: Math.round(rect.top + rect.height * fy) };`,
        selector,
        fx,
        fy,
        index,
      ),
    );
  }

  async moveTo(point: Point): Promise<void> {
    await run("xdotool", ["mousemove", "--window", this.windowId, String(point.x), String(point.y)]);
  }

  async click(selector: string, index = 0): Promise<void> {
    await this.activate();
    await this.moveTo(await this.at(selector, 0.5, 0.5, index));
    await run("xdotool", ["click", "1"]);
  }

  async doubleClick(selector: string, index = 0): Promise<void> {
    await this.activate();
    await this.moveTo(await this.at(selector, 0.5, 0.5, index));
    await run("xdotool", ["click", "--repeat", "2", "--delay", "80", "1"]);
  }

  // Presses at `from`, moves in small steps to `to` and releases there.
  async drag(from: Point, to: Point, steps = 12): Promise<void> {
    await this.activate();
    await this.moveTo(from);
    await run("xdotool", ["mousedown", "1"]);
    for (let step = 1; step <= steps; step += 1) {
      await this.moveTo({
        x: Math.round(from.x + ((to.x - from.x) * step) / steps),
        y: Math.round(from.y + ((to.y - from.y) * step) / steps),
      });
    }
    await run("xdotool", ["mouseup", "1"]);
  }
}
