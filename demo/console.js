// The demo console's buttons, each one call of the bridge module. The top page
// and its same-origin frame both load this and log into the top page.
// "../sdk/" is the module's folder beside demo/; scripts/run.sh serves it at /sdk/.
import * as bridge from "../sdk/varnholt-bridge.js";

const inFrame = window !== window.top;

function log(text, failed) {
  const top = window.top.document;
  const list = top.getElementById("log");
  if (!list) return;
  const item = top.createElement("li");
  if (failed) item.className = "failed";
  const time = top.createElement("time");
  time.textContent = new Date().toLocaleTimeString("zh-CN", { hour12: false });
  item.append(time, text + (inFrame ? "（子框架）" : ""));
  list.prepend(item);
}

// Logs the text the call handed to b2c, or why it sent nothing.
function run(call, send) {
  try {
    const text = send();
    if (text === null) log(`${call}：b2c 不可用，请在 Varnholt 中打开`, true);
    else log(`${call} → ${text}`, false);
  } catch (error) {
    log(`${call} → ${error.name}: ${error.message}`, true);
  }
}

const actions = {
  "minimize": ["minimize()", () => bridge.minimize()],
  "toggle-maximize": ["toggleMaximize()", () => bridge.toggleMaximize()],
  "look-login": ['setCaptionLook("login")', () => bridge.setCaptionLook("login")],
  "look-working": ['setCaptionLook("working")', () => bridge.setCaptionLook("working")],
  "new-order-sound": ["playNewOrderSound()", () => bridge.playNewOrderSound()],
  "exit": ["exit()", () => bridge.exit()],
};

for (const button of document.querySelectorAll("button[data-action]")) {
  const action = actions[button.dataset.action];
  if (action) button.addEventListener("click", () => run(...action));
}

const custom = document.getElementById("custom");
if (custom) {
  custom.addEventListener("submit", (event) => {
    event.preventDefault();
    const text = document.getElementById("custom-text").value;
    run("send(…)", () => bridge.send(JSON.parse(text)));
  });
}

const state = document.getElementById("bridge-state");
if (state) {
  const available = bridge.isAvailable();
  state.textContent = available ? "b2c 已连接" : "b2c 不可用";
  state.className = "pill " + (available ? "ok" : "off");
}
