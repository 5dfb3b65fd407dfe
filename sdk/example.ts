// A typed console page script: the new-order sound for every new order, the
// working look once the operator has signed in.
import {
  isAvailable,
  MAX_MESSAGE_BYTES,
  messageText,
  playNewOrderSound,
  send,
  setCaptionLook,
  type BridgeMessage,
  type CaptionLook,
} from "./varnholt-bridge.js";

interface Order {
  id: string;
  table: number;
}

export function onNewOrder(order: Order): void {
  if (!isAvailable()) {
    console.info(`order ${order.id} for table ${order.table}: no host, no sound`);
    return;
  }
  playNewOrderSound();
}

export function onSignedIn(signedIn: boolean): void {
  const look: CaptionLook = signedIn ? "working" : "login";
  setCaptionLook(look);
}

// Other members travel with m and s as long as the text stays within the limit.
export function sendTagged(m: number, s: number, tag: string): string | null {
  const message: BridgeMessage = { m, s, tag };
  try {
    return send(message);
  } catch (error) {
    if (error instanceof RangeError) {
      console.warn(`${messageText({ m, s })} with its tag exceeds ${MAX_MESSAGE_BYTES} bytes`);
      return null;
    }
    throw error;
  }
}

// The host's own function, where it exists.
export function rawMinimize(): void {
  if (typeof b2c === "function") b2c('{"m":1,"s":3}');
}
