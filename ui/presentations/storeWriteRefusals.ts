// Local storage refuses writes once the shared quota is full. A store whose write was refused
// posts nothing (other windows would show a change that a restart loses) and tells the pages of
// this window here, so that they can say the change was not stored.

type Listener = () => void;

const listeners = new Set<Listener>();

export function reportRefusedWrite(): void {
  for (const listener of [...listeners]) {
    try {
      listener();
    } catch {
      // One page's failing listener must not keep the others from hearing it.
    }
  }
}

export function subscribeRefusedWrites(listener: Listener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

// Runs one store call and tells whether any of its writes was refused; a refused store call
// answers what is stored, which alone would look like success.
export function noticeRefusedWrites<T>(run: () => T): { result: T; refused: boolean } {
  let refused = false;
  const stop = subscribeRefusedWrites(() => {
    refused = true;
  });
  try {
    return { result: run(), refused };
  } finally {
    stop();
  }
}
