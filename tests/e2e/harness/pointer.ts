import type { Korvi } from "./korvi";
import { run, waitFor } from "./processes";

export interface Point {
  x: number;
  y: number;
}

// The real pointer and keyboard through the X server, aimed at the elements of one window's page.
export class Pointer {
  private constructor(
    private readonly korvi: Korvi,
    private readonly label: string,
    private readonly windowId: string,
  ) {}

  static async of(korvi: Korvi, label: string): Promise<Pointer> {
    const id = await korvi.xWindowId(label);
    await run("xdotool", ["windowactivate", "--sync", id]);
    return new Pointer(korvi, label, id);
  }

  async activate(): Promise<void> {
    await run("xdotool", ["windowactivate", "--sync", this.windowId]);
  }

  // The centre of the element (scrolled into view when it is outside the window), or of its
  // right edge less `fromRight` pixels.
  async centre(selector: string, index = 0, fromRight: number | null = null): Promise<Point> {
    return waitFor(`${selector} on screen`, async () =>
      this.korvi.evaluate<Point | null>(
        this.label,
        `const [selector, index, fromRight] = arguments;
         const element = document.querySelectorAll(selector)[index];
         if (!element) return null;
         const outside = (r) => r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight;
         if (outside(element.getBoundingClientRect())) element.scrollIntoView({ block: "nearest", inline: "nearest" });
         const rect = element.getBoundingClientRect();
         const x = fromRight === null ? rect.left + rect.width / 2 : rect.right - fromRight;
         return { x: Math.round(x), y: Math.round(rect.top + rect.height / 2) };`,
        selector,
        index,
        fromRight,
      ),
    );
  }

  async moveTo(point: Point): Promise<void> {
    await run("xdotool", ["mousemove", "--window", this.windowId, String(point.x), String(point.y)]);
  }

  async click(selector: string, index = 0): Promise<void> {
    await this.moveTo(await this.centre(selector, index));
    await run("xdotool", ["click", "1"]);
  }

  async doubleClick(selector: string, index = 0): Promise<void> {
    await this.moveTo(await this.centre(selector, index));
    await run("xdotool", ["click", "--repeat", "2", "--delay", "80", "1"]);
  }

  async key(...keys: string[]): Promise<void> {
    for (const key of keys) await run("xdotool", ["key", "--clearmodifiers", key]);
  }

  async type(text: string): Promise<void> {
    await run("xdotool", ["type", "--delay", "30", text]);
  }

  async drag(from: Point, to: Point, steps = 10): Promise<void> {
    await this.moveTo(from);
    await run("xdotool", ["mousedown", "1"]);
    for (let step = 1; step <= steps; step += 1) {
      await this.moveTo({ x: Math.round(from.x + ((to.x - from.x) * step) / steps), y: Math.round(from.y + ((to.y - from.y) * step) / steps) });
    }
    await run("xdotool", ["mouseup", "1"]);
  }
}
