import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import WebDriver from "webdriver";
import { freePort, run, startProcess, waitFor, type RunningProcess } from "./processes";

type Session = Awaited<ReturnType<typeof WebDriver.newSession>>;
// What a script run in a page may be given.
export type ScriptArgument = string | number | boolean | object | null | undefined;

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
export const korviBinary = process.env.KORVI_BINARY ?? path.join(repository, "build", "korvi");

export interface StartOptions {
  // A home folder to reuse (for a restart); a fresh one when absent.
  home?: string;
  env?: Record<string, string>;
  // Prepares the home folder before the program starts (for example a damaged database).
  prepareHome?: (home: string) => void | Promise<void>;
  // Start without a WebDriver session (for programs expected to fail at start-up).
  withoutDriver?: boolean;
}

// One run of the real program with automation on, driven through WebKitWebDriver.
export class Korvi {
  private constructor(
    readonly home: string,
    readonly program: RunningProcess,
    private readonly driver: RunningProcess | undefined,
    readonly session: Session | undefined,
    private readonly ownsHome: boolean,
  ) {}

  static async start(options: StartOptions = {}): Promise<Korvi> {
    const home = options.home ?? fs.mkdtempSync(path.join(os.tmpdir(), "korvi-e2e-home-"));
    await options.prepareHome?.(home);
    const inspectorPort = await freePort();
    const env: NodeJS.ProcessEnv = {
      PATH: process.env.PATH,
      DISPLAY: process.env.DISPLAY,
      HOME: home,
      LANG: "C.UTF-8",
      GSETTINGS_BACKEND: "memory",
      NO_AT_BRIDGE: "1",
      KORVI_AUTOMATION: "1",
      KORVI_PAGE_CONSOLE: "1",
      WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspectorPort}`,
      ...options.env,
    };
    const program = startProcess(korviBinary, [], { env });
    if (options.withoutDriver) return new Korvi(home, program, undefined, undefined, options.home === undefined);
    let driver: RunningProcess | undefined;
    try {
      await waitFor("the launcher window", async () => {
        if (program.child.exitCode !== null) throw new Error(`korvi exited: ${program.output()}`);
        return (await run("xdotool", ["search", "--name", "."], env).catch(() => "")).length > 0;
      });
      const driverPort = await freePort();
      driver = startProcess("WebKitWebDriver", [`--port=${driverPort}`, `--target=127.0.0.1:${inspectorPort}`]);
      const session = await waitFor(
        "a WebDriver session",
        async () =>
          WebDriver.newSession({ hostname: "127.0.0.1", port: driverPort, capabilities: {}, logLevel: "silent" }),
        20_000,
        250,
      );
      const korvi = new Korvi(home, program, driver, session, options.home === undefined);
      await korvi.launcherSettled();
      return korvi;
    } catch (error) {
      await driver?.stop();
      await program.stop();
      throw new Error(`${String(error)}\n--- korvi output ---\n${program.output()}`);
    }
  }

  // Starts the program, runs the body, and ends every process whatever happens.
  static async with<T>(options: StartOptions, body: (korvi: Korvi) => Promise<T>): Promise<T> {
    const korvi = await Korvi.start(options);
    try {
      return await body(korvi);
    } catch (error) {
      // Whether the program was still running tells a crash from a page that did not answer.
      const { exitCode, signalCode } = korvi.program.child;
      const state = exitCode === null && signalCode === null ? "still running" : `ended (${signalCode ?? `exit code ${exitCode}`})`;
      throw new Error(`${error instanceof Error ? error.stack ?? error.message : String(error)}\n--- korvi ${state}; its output ---\n${korvi.program.output()}`);
    } finally {
      await korvi.stop();
    }
  }

  // The launcher page hides main and closes every other window while it checks the database, then
  // sizes and shows its window: tests begin once it has done so.
  async launcherSettled(): Promise<void> {
    await waitFor("the launcher page past its database check", async () => {
      const status = await this.evaluate<string | null>(
        "launcher",
        "const launcher = window.__korviAutomation && window.__korviAutomation.registry.launcher; return launcher ? launcher.status() : null;",
      );
      return status !== null && status !== "checking";
    });
    await this.evaluate("launcher", "await window.__korviAutomation.registry.launcher.settled(); return null;");
  }

  private get driverSession(): Session {
    if (!this.session) throw new Error("this run has no WebDriver session");
    return this.session;
  }

  get dataFolder(): string {
    return path.join(this.home, ".local", "share", "com.quenlow.korvi");
  }

  // Window handles by label.
  async windowsByLabel(): Promise<Map<string, string>> {
    const session = this.driverSession;
    const byLabel = new Map<string, string>();
    for (const handle of await session.getWindowHandles()) {
      try {
        await session.switchToWindow(handle);
        const label = (await session.executeScript("return window.__FRAMEWORK_IPC__ ? window.__FRAMEWORK_IPC__.label : null", [])) as string | null;
        if (label) byLabel.set(label, handle);
      } catch {
        // A window that closed meanwhile.
      }
    }
    return byLabel;
  }

  async waitForWindow(label: string, timeoutMs = 20_000): Promise<string> {
    return waitFor(`window ${label}`, async () => (await this.windowsByLabel()).get(label), timeoutMs, 200);
  }

  // Runs a script in the page of the window with this label.
  async inWindow<T>(label: string, script: string, ...args: ScriptArgument[]): Promise<T> {
    const handle = await this.waitForWindow(label);
    await this.driverSession.switchToWindow(handle);
    return (await this.driverSession.executeScript(script, args)) as T;
  }

  // Runs an async function body in the page: `arguments[0..]` are the args; return a value or a promise.
  async evaluate<T>(label: string, body: string, ...args: ScriptArgument[]): Promise<T> {
    const handle = await this.waitForWindow(label);
    await this.driverSession.switchToWindow(handle);
    const wrapped = `const done = arguments[arguments.length - 1];
      const args = Array.prototype.slice.call(arguments, 0, -1);
      Promise.resolve().then(() => (async function () { ${body} }).apply(null, args))
        .then((value) => done({ ok: true, value }), (error) => done({ ok: false, failure: String(error && error.message || error) }));`;
    const result = (await this.driverSession.executeAsyncScript(wrapped, args)) as { ok: boolean; value?: T; failure?: string };
    if (!result.ok) throw new Error(`in window ${label}: ${result.failure}`);
    return result.value as T;
  }

  // Calls a native command from the page of a window, as the page-side client would.
  async invoke<T>(label: string, command: string, args: Record<string, unknown> = {}): Promise<T> {
    return this.evaluate<T>(
      label,
      `const [command, args] = arguments;
       if (window.__korviAutomation) return window.__korviAutomation.invoke(command, args);
       const ipc = window.__FRAMEWORK_IPC__;
       const reply = JSON.parse(await ipc.post({ key: ipc.key, cmd: command, payload: JSON.stringify(args) }));
       if (!reply.ok) throw new Error(typeof reply.error === "string" ? reply.error : JSON.stringify(reply.error));
       return reply.value;`,
      command,
      args,
    );
  }

  // The X window of a label (the framework gives each window its label as its role).
  async xWindowId(label: string, timeoutMs = 20_000): Promise<string> {
    const env = { ...process.env };
    return waitFor(`X window of ${label}`, async () => {
      const ids = (await run("xdotool", ["search", "--onlyvisible", "--name", "."], env).catch(() => "")).split("\n").filter(Boolean);
      for (const id of ids) {
        const role = await run("xprop", ["-id", id, "WM_WINDOW_ROLE"], env).catch(() => "");
        if (role.includes(`"${label}"`)) return id;
      }
      return undefined;
    }, timeoutMs);
  }

  // The user's close: Alt+F4 through the window manager, as a person would press it.
  async closeByUser(label: string): Promise<void> {
    const id = await this.xWindowId(label);
    await run("xdotool", ["windowactivate", "--sync", id]);
    await run("xdotool", ["key", "--clearmodifiers", "alt+F4"]);
  }

  async screenshot(label: string, file: string): Promise<void> {
    const handle = await this.waitForWindow(label);
    await this.driverSession.switchToWindow(handle);
    const png = await this.driverSession.takeScreenshot();
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, Buffer.from(png, "base64"));
  }

  async stop(): Promise<number> {
    try {
      await this.session?.deleteSession();
    } catch {
      // The program may have ended already.
    }
    await this.driver?.stop();
    const code = await this.program.stop();
    if (this.ownsHome && !process.env.KORVI_E2E_KEEP_HOME) fs.rmSync(this.home, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
    return code;
  }
}
