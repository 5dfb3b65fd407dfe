// Calls the declarations must refuse: each line below has to be a type error,
// or the unused directive fails the check.
import { MAX_MESSAGE_BYTES, minimize, send, setCaptionLook } from "../../sdk/varnholt-bridge.js";

// @ts-expect-error only the two looks exist
setCaptionLook("dark");
// @ts-expect-error the look is required
setCaptionLook();
// @ts-expect-error m is required
send({ s: 3 });
// @ts-expect-error s is required
send({ m: 1 });
// @ts-expect-error m is a number, never its text
send({ m: "1", s: 3 });
// @ts-expect-error a message is an object
send('{"m":1,"s":3}');
// @ts-expect-error minimise takes nothing
minimize(true);
// @ts-expect-error the result may be null outside the host
const sent: string = minimize();
// @ts-expect-error the limit is a constant
MAX_MESSAGE_BYTES = 300;
// @ts-expect-error b2c may be missing: feature-test it first
b2c('{"m":1,"s":3}');
// @ts-expect-error b2c takes the JSON text, not an object
if (typeof b2c === "function") b2c({ m: 1, s: 3 });

export { sent };
