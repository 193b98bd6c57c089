import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { renderTitleCardPng } from "./titleCardPng";

// A 2D context that records what is drawn, and images that load (or fail) when told.
function recordingCanvas() {
  const calls: string[] = [];
  const context = new Proxy(
    {},
    {
      get: (_target, name) => (...args: unknown[]) => calls.push(`${String(name)}(${args.map((arg) => (typeof arg === "object" ? "image" : String(arg))).join(",")})`),
      set: (_target, name, value) => {
        calls.push(`${String(name)}=${String(value)}`);
        return true;
      },
    },
  );
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(context as CanvasRenderingContext2D);
  vi.spyOn(HTMLCanvasElement.prototype, "toDataURL").mockReturnValue("data:image/png;base64,AAAA");
  return calls;
}

let failingSources: Set<string>;

beforeEach(() => {
  failingSources = new Set();
  vi.stubGlobal(
    "Image",
    class {
      onload: (() => void) | null = null;
      onerror: (() => void) | null = null;
      set src(value: string) {
        queueMicrotask(() => (failingSources.has(value) ? this.onerror?.() : this.onload?.()));
      }
    },
  );
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe("renderTitleCardPng", () => {
  it("fills the background, stretches the image over it, then draws layers and answers a PNG", async () => {
    const calls = recordingCanvas();
    const url = await renderTitleCardPng(
      {
        name: "ignored",
        backgroundColor: "#223344",
        backgroundImage: "data:image/png;base64,BG",
        layers: [{ type: "text", x: 40, y: 40, width: 180, height: 80, text: "One\nTwo", fontSize: 42, color: "#ff0000", align: "left", rotation: 0, opacity: 0.5 }],
      },
      { resolution: "1920 x 1080" },
    );
    expect(url).toBe("data:image/png;base64,AAAA");
    expect(calls).toEqual([
      "fillStyle=#223344",
      "fillRect(0,0,1920,1080)",
      "drawImage(image,0,0,1920,1080)",
      "save()",
      "globalAlpha=0.5",
      "translate(390,240)",
      "rotate(0)",
      "fillStyle=#ff0000",
      "font=126px Inter, Arial, sans-serif",
      "textAlign=left",
      "textBaseline=middle",
      `fillText(One,-270,${-126 * 1.18 / 2},540)`,
      `fillText(Two,-270,${126 * 1.18 / 2},540)`,
      "restore()",
    ]);
  });

  it("draws the given name on a card without layers", async () => {
    const calls = recordingCanvas();
    await renderTitleCardPng({ name: "Title Card", backgroundColor: "#000000", layers: [] }, { resolution: "abc" });
    expect(calls).toContain("fillRect(0,0,1280,720)");
    expect(calls).toContain("font=700 79px Inter, Arial, sans-serif");
    expect(calls).toContain("fillText(Title Card,640,360,1184)");
  });

  it.each([
    ["a background image", { backgroundImage: "bad" }],
    ["an image layer", { layers: [{ type: "image", x: 0, y: 0, width: 20, height: 20, src: "bad" }] }],
  ])("rejects when %s does not load", async (_name, design) => {
    recordingCanvas();
    failingSources.add("bad");
    await expect(renderTitleCardPng({ backgroundColor: "#000000", ...design }, {})).rejects.toThrow("Could not load a title card image layer.");
  });

  it("rejects without a 2D context", async () => {
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
    await expect(renderTitleCardPng({ backgroundColor: "#000000" }, {})).rejects.toThrow("Could not create title card render canvas.");
  });
});
