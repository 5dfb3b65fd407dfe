// The console page's side of the Varnholt bridge. Each call builds the exact
// JSON text the host reads and hands it to b2c, the function the host gives
// the console's own documents. The rules are in docs/bridge.md.

const GROUP_WINDOW = 1;
const GROUP_NOTIFY = 10000;

const WINDOW_EXIT = 1;
const WINDOW_MAXIMIZE_RESTORE = 2;
const WINDOW_MINIMIZE = 3;
const WINDOW_LOOK_LOGIN = 4;
const WINDOW_LOOK_WORKING = 5;
const NOTIFY_NEW_ORDER = 3;

const INT32_MIN = -2147483648;
const INT32_MAX = 2147483647;

/** The longest message, in UTF-8 bytes, that reaches the host whole. */
export const MAX_MESSAGE_BYTES = 255;

const utf8 = new TextEncoder();

function bridgeFunction() {
  const b2c = globalThis.b2c;
  return typeof b2c === "function" ? b2c : null;
}

function describe(value) {
  return typeof value === "string" ? JSON.stringify(value) : String(value);
}

// The host reads m and s as 32-bit integers: a fraction would be cut and a
// larger value clamped, so neither is sent.
function memberCode(message, name) {
  const value = message[name];
  if (typeof value !== "number" || !Number.isInteger(value)) {
    throw new TypeError(`message.${name} must be an integer, not ${describe(value)}`);
  }
  if (value < INT32_MIN || value > INT32_MAX) {
    throw new RangeError(`message.${name} must fit 32 bits, not ${value}`);
  }
  return String(value);
}

/** True when this document has b2c: inside the host, in a document of the console's own origin. */
export function isAvailable() {
  return bridgeFunction() !== null;
}

/**
 * The JSON text for `message`: m and s first, then the other members as
 * JSON.stringify writes them. Throws a TypeError for a message without integer
 * m and s, and a RangeError when the text would exceed MAX_MESSAGE_BYTES.
 */
export function messageText(message) {
  if (message === null || typeof message !== "object" || Array.isArray(message)) {
    throw new TypeError("a message is an object with integer members m and s");
  }
  // Written out rather than stringified whole, so m and s lead: the host takes
  // the first member whose name is m or s in any case.
  let text = `{"m":${memberCode(message, "m")},"s":${memberCode(message, "s")}`;
  for (const [name, value] of Object.entries(message)) {
    if (name === "m" || name === "s") continue;
    const json = JSON.stringify(value);
    if (json !== undefined) text += `,${JSON.stringify(name)}:${json}`;
  }
  text += "}";
  const bytes = utf8.encode(text).length;
  if (bytes > MAX_MESSAGE_BYTES) {
    throw new RangeError(
      `the message is ${bytes} bytes of UTF-8; the host takes at most ${MAX_MESSAGE_BYTES}`,
    );
  }
  return text;
}

/**
 * Sends `message` to the host. Returns the text handed to b2c, or null when
 * the page has no b2c (it is not running in the host). Nothing tells whether
 * the host acted on it.
 */
export function send(message) {
  const text = messageText(message);
  const b2c = bridgeFunction();
  if (b2c === null) return null;
  b2c(text);
  return text;
}

/** Minimises the host window. */
export function minimize() {
  return send({ m: GROUP_WINDOW, s: WINDOW_MINIMIZE });
}

/** Maximises the host window, or restores it when it is maximised. */
export function toggleMaximize() {
  return send({ m: GROUP_WINDOW, s: WINDOW_MAXIMIZE_RESTORE });
}

/** Switches the host's caption strip to its "login" or "working" look. */
export function setCaptionLook(look) {
  if (look === "login") return send({ m: GROUP_WINDOW, s: WINDOW_LOOK_LOGIN });
  if (look === "working") return send({ m: GROUP_WINDOW, s: WINDOW_LOOK_WORKING });
  throw new TypeError(`the caption look is "login" or "working", not ${describe(look)}`);
}

/** Plays the new-order sound from its start, stopping one still playing. */
export function playNewOrderSound() {
  return send({ m: GROUP_NOTIFY, s: NOTIFY_NEW_ORDER });
}

/**
 * Ends the host at once (SIGKILL): no question, no clean-up. Code after this
 * call may not run.
 */
export function exit() {
  return send({ m: GROUP_WINDOW, s: WINDOW_EXIT });
}
