import { describe, expect, it } from "vitest";
import { monitor } from "./testing/fakeDesktop";
import { computeWorkstationTiling } from "./workstationTiling";

type Row = [string, number, number, number[], number[], number[], number[]];

// work area, then video, workflow, registerFeed, matrix as x, y, width, height
const worked: Row[] = [
  ["1920 x 1040", 1920, 1040, [24, 24, 1161, 579], [1201, 24, 680, 820], [24, 619, 1161, 397], [1201, 24, 695, 620]],
  ["1366 x 728", 1366, 728, [24, 24, 782, 384], [822, 24, 520, 680], [24, 424, 782, 280], [822, 24, 560, 620]],
  ["1280 x 680", 1280, 680, [24, 24, 696, 360], [736, 24, 520, 632], [24, 400, 696, 280], [736, 24, 560, 620]],
  ["2560 x 1400", 2560, 1400, [24, 24, 1557, 795], [1597, 24, 680, 820], [24, 835, 1557, 541], [1597, 24, 939, 620]],
];

const rect = ([x, y, width, height]: number[]) => ({ x, y, width, height });

describe("computeWorkstationTiling", () => {
  it.each([1, 1.5])("tiles the worked work areas at scale %s", (scale) => {
    for (const [name, width, height, video, workflow, registerFeed, matrix] of worked) {
      const tiling = computeWorkstationTiling(monitor(width * scale, height * scale, { scaleFactor: scale }));
      expect(tiling, name).toMatchObject({
        video: rect(video),
        workflow: rect(workflow),
        registerFeed: rect(registerFeed),
        matrix: rect(matrix),
      });
    }
  });

  it("offsets the tiles by the work area's position and marks them as computed outer rectangles", () => {
    const tiling = computeWorkstationTiling(monitor(1920, 1040, { x: -1920, y: 40 }));
    expect(tiling.video).toEqual({ windowId: "video", x: -1896, y: 64, width: 1161, height: 579, visible: true, updatedAt: "1970-01-01T00:00:00.000Z", outer: true });
    expect(tiling.matrix.x).toBe(-719);
  });
});
