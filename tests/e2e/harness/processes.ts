import { spawn, type ChildProcess, type SpawnOptions } from "node:child_process";
import net from "node:net";

export interface RunningProcess {
  child: ChildProcess;
  output(): string;
  // Resolves with the exit code (or a negative signal number) once the process has ended.
  exited: Promise<number>;
  stop(): Promise<number>;
}

// Starts a program and keeps what it writes, so a failing test can show it.
export function startProcess(command: string, args: string[], options: SpawnOptions = {}): RunningProcess {
  const child = spawn(command, args, { stdio: ["ignore", "pipe", "pipe"], ...options });
  let output = "";
  child.stdout?.on("data", (chunk: Buffer) => (output += chunk.toString()));
  child.stderr?.on("data", (chunk: Buffer) => (output += chunk.toString()));
  const exited = new Promise<number>((resolve) => {
    child.on("exit", (code, signal) => resolve(code ?? -(signal ? 1 : 0)));
    child.on("error", () => resolve(-1));
  });
  let exitCode: number | undefined;
  void exited.then((code) => (exitCode = code));
  return {
    child,
    output: () => output,
    exited,
    async stop() {
      if (exitCode !== undefined) return exitCode;
      child.kill("SIGTERM");
      const timeout = new Promise<"timeout">((resolve) => setTimeout(() => resolve("timeout"), 3000));
      if ((await Promise.race([exited, timeout])) === "timeout") child.kill("SIGKILL");
      return exited;
    },
  };
}

export async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.unref();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      const port = typeof address === "object" && address ? address.port : 0;
      server.close(() => resolve(port));
    });
  });
}

export async function waitFor<T>(
  what: string,
  probe: () => Promise<T | undefined | null | false> | T | undefined | null | false,
  timeoutMs = 20_000,
  intervalMs = 100,
): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  let lastError: unknown;
  while (Date.now() < deadline) {
    try {
      const value = await probe();
      if (value) return value;
    } catch (error) {
      lastError = error;
    }
    await new Promise((resolve) => setTimeout(resolve, intervalMs));
  }
  throw new Error(`timed out waiting for ${what}${lastError ? `: ${String(lastError)}` : ""}`);
}

export interface RunOptions {
  // The longest the command may take before it is killed and the call fails.
  timeoutMs?: number;
}

// A command that ends on its own well within a second normally; the limit only keeps a stuck one
// (a busy machine, a window that never maps) from hanging the whole suite.
export const runTimeoutMs = 60_000;
// xdotool's --sync waits for the window system to report the change, and waits forever when the
// report never comes (a window that cannot be activated, a move to where it already stands).
export const xdotoolSyncTimeoutMs = 15_000;

// Fixtures are encoded by the tests; a two-minute one on a machine shared with other suites may
// take a while.
export const ffmpegTimeoutMs = 180_000;

function defaultTimeout(command: string, args: readonly string[]): number {
  if (command === "xdotool" && args.includes("--sync")) return xdotoolSyncTimeoutMs;
  if (command === "ffmpeg") return ffmpegTimeoutMs;
  return runTimeoutMs;
}

export function run(
  command: string,
  args: string[],
  env: NodeJS.ProcessEnv = process.env,
  { timeoutMs = defaultTimeout(command, args) }: RunOptions = {},
): Promise<string> {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { env, stdio: ["ignore", "pipe", "pipe"] });
    let out = "";
    let err = "";
    let settled = false;
    let timedOut = false;
    const timers: NodeJS.Timeout[] = [];
    const finish = (action: () => void) => {
      if (settled) return;
      settled = true;
      timers.forEach(clearTimeout);
      action();
    };
    const timeoutError = () => {
      const output = [out.trim() && `stdout: ${out.trim()}`, err.trim() && `stderr: ${err.trim()}`].filter(Boolean).join("; ");
      return new Error(`${command} ${args.join(" ")}: did not end within ${timeoutMs / 1000} s and was killed${output ? `; ${output}` : "; no output"}`);
    };
    timers.push(
      setTimeout(() => {
        timedOut = true;
        child.kill("SIGKILL");
        // The failure waits for the child's end, so nothing of it outlives the call; a child that
        // does not even end on SIGKILL is reported all the same.
        timers.push(setTimeout(() => finish(() => reject(timeoutError())), 5000));
      }, timeoutMs),
    );
    child.stdout.on("data", (c: Buffer) => (out += c.toString()));
    child.stderr.on("data", (c: Buffer) => (err += c.toString()));
    child.on("error", (error) => finish(() => reject(error)));
    child.on("exit", (code) =>
      finish(() => {
        if (timedOut) reject(timeoutError());
        else if (code === 0) resolve(out);
        else reject(new Error(`${command} ${args.join(" ")}: ${err}`));
      }),
    );
  });
}
