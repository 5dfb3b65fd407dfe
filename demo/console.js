// Sends bridge messages to the host through b2c and logs them in the top page.
(function () {
  "use strict";

  function log(text) {
    var list = window.top.document.getElementById("log");
    if (!list) return;
    var item = window.top.document.createElement("li");
    item.textContent = new Date().toLocaleTimeString() + "  " + text;
    list.insertBefore(item, list.firstChild);
  }

  function send(m, s) {
    var message = JSON.stringify({ m: m, s: s });
    if (typeof window.b2c !== "function") {
      log(message + "  (b2c 不可用：请在 Varnholt 中打开)");
      return;
    }
    log(message + (window === window.top ? "" : "  (子框架)"));
    window.b2c(message);
  }

  document.querySelectorAll("button[data-m]").forEach(function (button) {
    button.addEventListener("click", function () {
      send(Number(button.dataset.m), Number(button.dataset.s));
    });
  });

  var state = document.getElementById("bridge-state");
  if (state) {
    var ok = typeof window.b2c === "function";
    state.textContent = ok ? "b2c 已连接" : "b2c 不可用";
    state.className = "pill " + (ok ? "ok" : "off");
  }
})();
