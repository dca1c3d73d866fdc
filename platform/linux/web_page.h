/*
 * Keeps a complete browser client in one string: markup, styles and a script that mirrors the
 * console's screen and sends keystrokes back. The script holds each cell's character and attribute
 * in chars and attrs; received hands cell runs (u) and cursor moves (c) to update, which changes
 * those arrays, collects the touched rows in a set and has drawRow rebuild each of them once.
 * Typing stays off until a message says m is "keys", and goes off again when the socket closes.
 * The close handler also schedules the next connect, so the page reconnects without a reload and
 * keeps showing the last screen, dimmed, until the next m message.
 */
#pragma once
// The page the web console serves at /: the 80 x 25 screen as text, one element per row (so the
// browser can select, copy and search it), in the PC's 16 colours with blinking and the cursor,
// kept up to date over /ws. Everything it needs is in it; it fetches nothing from elsewhere.
#include <string_view>

namespace velzor {

// The raw string ends at the first )PAGE followed by a quote, so that sequence must not occur
// inside. Script and styles have to stay inline, since the policy the server sends with the page
// allows no other source. classOf splits an attribute into CSS classes: 0x1E gives f14 b1, yellow
// on blue, and 0x9E adds blink. A cursor move marks both the old and the new row; without the old
// one a second cursor would stay drawn. Close code 1008 is the server's answer to a wrong token,
// so the retry then waits 10 seconds instead of 1.
inline constexpr std::string_view kWebPage = R"PAGE(<!doctype html>
<html lang="ru">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>velzor</title>
<style>
html, body { margin: 0; height: 100%; background: #111; color: #ccc; }
body { display: flex; flex-direction: column; align-items: center; justify-content: center; }
#screen {
  font-family: "DejaVu Sans Mono", "Liberation Mono", "Cascadia Mono", Consolas, monospace;
  font-size: min(calc((100vw - 24px) / 48.2), calc((100vh - 56px) / 30.5));
  line-height: 1.2; white-space: pre; background: #000; color: #aaa; padding: 0.3em;
  font-variant-ligatures: none;
}
.row { display: block; height: 1.2em; }
#bar { font: 15px sans-serif; margin-top: 6px; display: flex; gap: 12px; }
#bar span { padding: 2px 8px; border-radius: 3px; }
#link.off { background: #b00; color: #fff; font-weight: bold; }
#link.on { background: #063; color: #fff; }
#mode.ro { background: #555; color: #fff; }
#mode.keys { background: #036; color: #fff; }
.f0{color:#000}.f1{color:#00a}.f2{color:#0a0}.f3{color:#0aa}.f4{color:#a00}.f5{color:#a0a}.f6{color:#a50}.f7{color:#aaa}
.f8{color:#555}.f9{color:#55f}.f10{color:#5f5}.f11{color:#5ff}.f12{color:#f55}.f13{color:#f5f}.f14{color:#ff5}.f15{color:#fff}
.b0{background:#000}.b1{background:#00a}.b2{background:#0a0}.b3{background:#0aa}.b4{background:#a00}.b5{background:#a0a}
.b6{background:#a50}.b7{background:#aaa}
.blink { animation: blink 1.07s step-end infinite; }
.cursor { box-shadow: inset 0 -0.18em 0 0 currentColor; animation: cursor 0.53s step-end infinite; }
@keyframes blink { 50% { color: transparent; } }
@keyframes cursor { 50% { box-shadow: none; } }
#screen.stale { opacity: 0.45; }
</style>
</head>
<body>
<div id="screen" class="stale" aria-label="Велзор-Т: экран пульта"></div>
<div id="bar"><span id="link" class="off">не подключено</span><span id="mode"></span><span id="layout"></span></div>
<script>
"use strict";
const ROWS = 25, COLUMNS = 80;
const screen = document.getElementById("screen");
const link = document.getElementById("link"), mode = document.getElementById("mode"), layout = document.getElementById("layout");
const chars = [], attrs = [], rows = [];
let cursor = [0, 0], socket = null, typing = false, refused = false;
for (let r = 0; r < ROWS; ++r) {
  chars.push(new Array(COLUMNS).fill(" "));
  attrs.push(new Array(COLUMNS).fill(7));
  const row = document.createElement("div");
  row.className = "row";
  screen.appendChild(row);
  rows.push(row);
}
// The token comes in the address's fragment, which no request carries; it is kept here only.
const fragment = new URLSearchParams(location.hash.slice(1));
const token = fragment.get("token");
if (token) history.replaceState(null, "", location.pathname);

function classOf(a) { return "f" + (a & 15) + " b" + ((a >> 4) & 7) + (a & 128 ? " blink" : ""); }

// One span per run of cells in one attribute; the cursor's cell has its own.
function drawRow(r) {
  const row = rows[r], cells = chars[r], a = attrs[r];
  const spans = [];
  for (let c = 0; c < COLUMNS;) {
    const atCursor = r === cursor[0] && c === cursor[1];
    let end = c + 1;
    if (!atCursor) while (end < COLUMNS && a[end] === a[c] && !(r === cursor[0] && end === cursor[1])) ++end;
    const span = document.createElement("span");
    span.className = classOf(a[c]) + (atCursor ? " cursor" : "");
    span.textContent = cells.slice(c, end).join("");
    spans.push(span);
    c = end;
  }
  row.replaceChildren(...spans);
}

function update(m) {
  const dirty = new Set();
  for (const [r, c, a, text] of m.u || []) {
    const glyphs = Array.from(text);
    for (let i = 0; i < glyphs.length && c + i < COLUMNS; ++i) { chars[r][c + i] = glyphs[i]; attrs[r][c + i] = a; }
    dirty.add(r);
  }
  if (m.c) { dirty.add(cursor[0]); cursor = m.c; dirty.add(cursor[0]); }
  for (const r of dirty) if (r >= 0 && r < ROWS) drawRow(r);
}

function showLink(on, text) { link.className = on ? "on" : "off"; link.textContent = text; screen.classList.toggle("stale", !on); }

function received(event) {
  const m = JSON.parse(event.data);
  if (m.m) {
    typing = m.m === "keys";
    mode.className = typing ? "keys" : "ro";
    mode.textContent = typing ? "ввод разрешён" : "read-only: только просмотр";
    showLink(true, "подключено");
  }
  if (m.l) layout.textContent = "F12: " + m.l;
  if (m.u || m.c) update(m);
}

function connect() {
  socket = new WebSocket((location.protocol === "https:" ? "wss://" : "ws://") + location.host + "/ws");
  socket.onopen = () => { if (token) socket.send(JSON.stringify({token: token})); };
  socket.onmessage = received;
  socket.onclose = (event) => {
    typing = false;
    refused = event.code === 1008;
    showLink(false, refused ? "не подключено: неверный ключ (token)" : "не подключено, новая попытка…");
    setTimeout(connect, refused ? 10000 : 1000);
  };
}

const modifiersAlone = ["Shift", "Control", "Alt", "AltGraph", "Meta", "CapsLock", "NumLock", "OS"];
document.addEventListener("keydown", (e) => {
  if (!typing || e.isComposing || modifiersAlone.includes(e.key) || e.metaKey) return;
  if (e.ctrlKey && e.code === "KeyC" && String(getSelection())) return;  // copies the selection
  e.preventDefault();
  socket.send(JSON.stringify({key: e.key, code: e.code, ctrl: e.ctrlKey, alt: e.altKey, shift: e.shiftKey}));
});
connect();
</script>
</body>
</html>
)PAGE";

}  // namespace velzor
