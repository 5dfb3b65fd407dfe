// The bridge module against a recording b2c: the exact texts it hands over,
// what it refuses before calling b2c, and its agreement with docs/bridge.md
// and its type declarations.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { beforeEach, describe, test } from "node:test";

import * as bridge from "../../sdk/varnholt-bridge.js";

const source = (path) => readFileSync(new URL(`../../${path}`, import.meta.url), "utf8");

let calls;
beforeEach(() => {
  calls = [];
  globalThis.b2c = (...args) => {
    calls.push(args);
  };
});

// One call with exactly `text`, which is also what the function returned.
function assertSentOnce(result, text) {
  assert.deepEqual(calls, [[text]]);
  assert.equal(result, text);
}

describe("docs/bridge.md", () => {
  const rows = [...source("docs/bridge.md").matchAll(/^\| `(\{[^`]*\})` \| [^|]+ \| `([^`]+)` \|/gm)];

  test("the table has its rows", () => {
    assert.ok(rows.length >= 7, `${rows.length} rows`);
  });

  for (const [, json, call] of rows) {
    test(`${call} sends ${json}`, () => {
      const run = new Function(...Object.keys(bridge), `return ${call};`);
      assertSentOnce(run(...Object.values(bridge)), json);
    });
  }
});

test("the declarations name every export and nothing else", () => {
  const declared = [
    ...source("sdk/varnholt-bridge.d.ts").matchAll(/^export (?:function|const) (\w+)/gm),
  ].map((match) => match[1]);
  assert.deepEqual(declared.sort(), Object.keys(bridge).sort());
});

describe("send: the text handed to b2c", () => {
  const cases = [
    ["m and s", { m: 1, s: 3 }, '{"m":1,"s":3}'],
    ["m and s lead whatever the order", { s: 3, tag: "a", m: 1 }, '{"m":1,"s":3,"tag":"a"}'],
    ["Chinese text as it is", { m: 1, s: 3, note: "新订单" }, '{"m":1,"s":3,"note":"新订单"}'],
    ["nested members", { m: 2, s: 1, order: { id: 7, items: ["a", null] } },
      '{"m":2,"s":1,"order":{"id":7,"items":["a",null]}}'],
    ["members JSON leaves out", { m: 10000, s: 3, gone: undefined, f() {} }, '{"m":10000,"s":3}'],
    ["a capital M after m is the page's business", { m: 1, s: 3, M: 9 }, '{"m":1,"s":3,"M":9}'],
    ["a toJSON member does not replace the message", { m: 1, s: 3, toJSON: () => ({ m: 2, s: 2 }) },
      '{"m":1,"s":3}'],
    ["negative zero", { m: -0, s: 3 }, '{"m":0,"s":3}'],
    ["an exponent spelling", { m: 1e4, s: 3 }, '{"m":10000,"s":3}'],
    ["the 32-bit limits", { m: 2147483647, s: -2147483648 }, '{"m":2147483647,"s":-2147483648}'],
    ["an object without prototype", Object.assign(Object.create(null), { m: 1, s: 5 }),
      '{"m":1,"s":5}'],
  ];
  for (const [name, message, text] of cases) {
    test(name, () => {
      assertSentOnce(bridge.send(message), text);
      assert.equal(bridge.messageText(message), text);
    });
  }
});

describe("send: refused before b2c is called", () => {
  const cases = [
    ["null", null, TypeError],
    ["the JSON text itself", '{"m":1,"s":3}', TypeError],
    ["an array", [1, 3], TypeError],
    ["no s", { m: 1 }, TypeError],
    ["m as text", { m: "1", s: 3 }, TypeError],
    ["a fraction, which the host would cut", { m: 1, s: 3.5 }, TypeError],
    ["NaN", { m: NaN, s: 3 }, TypeError],
    ["infinity", { m: Infinity, s: 3 }, TypeError],
    ["true", { m: true, s: 3 }, TypeError],
    ["a big integer", { m: 1n, s: 3 }, TypeError],
    ["a member JSON cannot write", { m: 1, s: 3, n: 1n }, TypeError],
    ["above 32 bits, which the host would clamp", { m: 2147483648, s: 3 }, RangeError],
    ["below 32 bits", { m: 1, s: -2147483649 }, RangeError],
  ];
  for (const [name, message, error] of cases) {
    test(name, () => {
      assert.throws(() => bridge.send(message), error);
      assert.deepEqual(calls, []);
    });
  }
});

// {"m":1,"s":3,"p":"<padding>"} is 20 bytes around the padding's JSON form.
describe("the 255-byte limit counts the UTF-8 bytes of the text", () => {
  const cases = [
    ["235 ASCII bytes: 255", "x".repeat(235), true],
    ["236 ASCII bytes: 256", "x".repeat(236), false],
    ["78 Chinese characters and one byte: 255", "中".repeat(78) + "x", true],
    ["79 Chinese characters: 257, though 99 UTF-16 units", "中".repeat(79), false],
    ["58 emoji and 3 bytes: 255", "😀".repeat(58) + "xxx", true],
    ["59 emoji: 256", "😀".repeat(59), false],
    ["117 escaped newlines and one byte: 255", "\n".repeat(117) + "x", true],
    ["118 escaped newlines: 256", "\n".repeat(118), false],
    ["39 escaped unpaired surrogates and one byte: 255", "\ud800".repeat(39) + "x", true],
    ["40 escaped unpaired surrogates: 260", "\ud800".repeat(40), false],
  ];
  for (const [name, padding, fits] of cases) {
    test(name, () => {
      const message = { m: 1, s: 3, p: padding };
      if (fits) {
        const text = bridge.send(message);
        assert.equal(Buffer.byteLength(text), 255);
        assertSentOnce(text, text);
      } else {
        assert.throws(() => bridge.send(message), RangeError);
        assert.deepEqual(calls, []);
      }
    });
  }
});

describe("caption looks", () => {
  for (const look of ["dark", "Login", "", undefined, 4]) {
    test(`${JSON.stringify(look)} is refused`, () => {
      assert.throws(() => bridge.setCaptionLook(look), TypeError);
      assert.deepEqual(calls, []);
    });
  }
});

describe("outside the host", () => {
  for (const [name, value] of [["no b2c", undefined], ["b2c not a function", "b2c"]]) {
    test(`${name}: nothing is sent and nothing throws`, () => {
      globalThis.b2c = value;
      assert.equal(bridge.isAvailable(), false);
      assert.equal(bridge.minimize(), null);
      assert.equal(bridge.playNewOrderSound(), null);
      assert.equal(bridge.send({ m: 1, s: 3, tag: "x" }), null);
    });
  }

  test("a bad message still throws, so the mistake shows in any browser", () => {
    delete globalThis.b2c;
    assert.throws(() => bridge.send({ m: "1", s: 3 }), TypeError);
    assert.throws(() => bridge.send({ m: 1, s: 3, p: "x".repeat(300) }), RangeError);
  });

  test("b2c is looked up at each call", () => {
    delete globalThis.b2c;
    assert.equal(bridge.minimize(), null);
    const late = [];
    globalThis.b2c = (text) => late.push(text);
    assert.equal(bridge.isAvailable(), true);
    bridge.minimize();
    assert.deepEqual(late, ['{"m":1,"s":3}']);
  });
});
