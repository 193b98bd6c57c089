// jsdom's <video> neither loads nor plays. This stands in for the media engine on every video
// element: a test sets the element's facts and fires the events a real engine would.
export interface FakeMediaState {
  currentTime: number;
  duration: number;
  paused: boolean;
  readyState: number;
  networkState: number;
  playbackRate: number;
  error: { code: number; message: string } | null;
  refusePlay: boolean;
  loads: number;
}

const states = new WeakMap<HTMLMediaElement, FakeMediaState>();

export function mediaState(element: HTMLMediaElement): FakeMediaState {
  let state = states.get(element);
  if (!state) {
    state = { currentTime: 0, duration: Number.NaN, paused: true, readyState: 0, networkState: 0, playbackRate: 1, error: null, refusePlay: false, loads: 0 };
    states.set(element, state);
  }
  return state;
}

const proto = HTMLMediaElement.prototype;
const replaced = ["currentTime", "duration", "paused", "readyState", "networkState", "playbackRate", "error", "load", "play", "pause"] as const;

export function installFakeMedia(): () => void {
  const saved = replaced.map((name) => [name, Object.getOwnPropertyDescriptor(proto, name)] as const);
  const field = <K extends keyof FakeMediaState>(name: K, writable: boolean, onWrite?: (element: HTMLMediaElement) => void) => {
    Object.defineProperty(proto, name, {
      configurable: true,
      get(this: HTMLMediaElement) {
        return mediaState(this)[name];
      },
      set: writable
        ? function (this: HTMLMediaElement, value: FakeMediaState[K]) {
            mediaState(this)[name] = value;
            onWrite?.(this);
          }
        : undefined,
    });
  };
  field("currentTime", true);
  field("duration", false);
  field("paused", false);
  field("readyState", false);
  field("networkState", false);
  field("playbackRate", true, (element) => element.dispatchEvent(new Event("ratechange")));
  field("error", false);
  Object.defineProperty(proto, "load", {
    configurable: true,
    value(this: HTMLMediaElement) {
      mediaState(this).loads += 1;
    },
  });
  Object.defineProperty(proto, "play", {
    configurable: true,
    value(this: HTMLMediaElement) {
      const state = mediaState(this);
      if (state.refusePlay) return Promise.reject(new DOMException("not allowed", "NotAllowedError"));
      if (state.paused) {
        state.paused = false;
        this.dispatchEvent(new Event("play"));
      }
      return Promise.resolve();
    },
  });
  Object.defineProperty(proto, "pause", {
    configurable: true,
    value(this: HTMLMediaElement) {
      const state = mediaState(this);
      if (!state.paused) {
        state.paused = true;
        this.dispatchEvent(new Event("pause"));
      }
    },
  });
  return () => {
    for (const [name, descriptor] of saved) {
      if (descriptor) Object.defineProperty(proto, name, descriptor);
      else delete (proto as unknown as Record<string, unknown>)[name];
    }
  };
}

// The engine has read the file's header.
export function loadMetadata(element: HTMLMediaElement, duration: number): void {
  const state = mediaState(element);
  state.duration = duration;
  state.readyState = 1;
  element.dispatchEvent(new Event("loadedmetadata"));
}

// The engine has played on to this time.
export function advanceTo(element: HTMLMediaElement, seconds: number): void {
  mediaState(element).currentTime = seconds;
  element.dispatchEvent(new Event("timeupdate"));
}

export function failMedia(element: HTMLMediaElement, code: number): void {
  const state = mediaState(element);
  state.error = { code, message: "" };
  element.dispatchEvent(new Event("error"));
}
