import fs from "node:fs";
import path from "node:path";
import { run } from "./processes";

// A short H.264/AAC clip made with FFmpeg's test sources.
export async function makeClip(file: string, seconds = 10): Promise<string> {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  await run("ffmpeg", [
    "-nostdin", "-loglevel", "error", "-y",
    "-f", "lavfi", "-i", `testsrc=size=320x240:rate=25:duration=${seconds}`,
    "-f", "lavfi", "-i", `sine=frequency=440:sample_rate=48000:duration=${seconds}`,
    "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", file,
  ]);
  return file;
}

export function assetUrl(file: string): string {
  return `asset://localhost/${encodeURIComponent(file)}`;
}
