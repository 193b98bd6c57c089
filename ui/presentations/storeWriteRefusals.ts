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
