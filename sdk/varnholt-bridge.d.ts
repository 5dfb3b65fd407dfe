// Types of varnholt-bridge.js, the console page's side of the Varnholt bridge.

/**
 * A bridge message: integer group `m` and command `s`. Other members travel
 * with it; the host ignores them.
 */
export interface BridgeMessage {
  m: number;
  s: number;
  [member: string]: unknown;
}

/** The host caption strip's two looks. */
export type CaptionLook = "login" | "working";

/** The longest message, in UTF-8 bytes, that reaches the host whole. */
export const MAX_MESSAGE_BYTES: 255;

/** True when this document has b2c: inside the host, in a document of the console's own origin. */
export function isAvailable(): boolean;

/**
 * The JSON text for `message`, m and s first. Throws a TypeError unless m and
 * s are integers, a RangeError when they do not fit 32 bits or the text would
 * exceed MAX_MESSAGE_BYTES.
 */
export function messageText(message: BridgeMessage): string;

/**
 * Sends `message` to the host: the text handed to b2c, or null when the page
 * has no b2c. Throws as messageText does, before b2c is called.
 */
export function send(message: BridgeMessage): string | null;

/** Minimises the host window. */
export function minimize(): string | null;

/** Maximises the host window, or restores it when it is maximised. */
export function toggleMaximize(): string | null;

/** Switches the caption strip's look. */
export function setCaptionLook(look: CaptionLook): string | null;

/** Plays the new-order sound from its start, stopping one still playing. */
export function playNewOrderSound(): string | null;

/** Ends the host at once (SIGKILL). Code after this call may not run. */
export function exit(): string | null;

declare global {
  /**
   * The host's function: present only in the console's own documents inside
   * the host. Synchronous, returns nothing, never throws.
   */
  var b2c: ((jsonText: string) => void) | undefined;
}
