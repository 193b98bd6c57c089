// Named broadcast channels between windows: a sender opens the channel, posts one message and
// closes it; a subscriber keeps its channel open until it unsubscribes. A channel that cannot be
// opened counts as absent.

export function postOnChannel(name: string, message: unknown): void {
  let channel: BroadcastChannel;
  try {
    channel = new BroadcastChannel(name);
  } catch {
    return;
  }
  try {
    channel.postMessage(message);
  } catch {
    // A message that cannot be sent is lost, as with an absent channel.
  } finally {
    channel.close();
  }
}

export function subscribeChannel(name: string, handler: (message: unknown) => void): () => void {
  let channel: BroadcastChannel;
  try {
    channel = new BroadcastChannel(name);
  } catch {
    return () => {};
  }
  const onMessage = (event: MessageEvent) => handler(event.data);
  channel.addEventListener("message", onMessage);
  return () => {
    channel.removeEventListener("message", onMessage);
    channel.close();
  };
}
