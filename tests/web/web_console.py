"""What the web console's tests drive: the velzor program on a pseudo-terminal with --web, a
WebSocket client of its own (RFC 6455, enough for the console's /ws and Chromium's DevTools
protocol), plain HTTP requests, and headless Chromium driven through the DevTools protocol.
Only Python's standard library is used."""

import base64
import http.client
import json
import os
import pty
import re
import select
import shutil
import socket
import struct
import subprocess
import tempfile
import termios
import fcntl
import threading
import time
import urllib.parse

# How long any wait for the console or the browser may last before the test gives up on it.
PATIENCE_SECONDS = 20

PALETTE = ["#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
           "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"]


def eventually(what, check, patience=PATIENCE_SECONDS):
    """Calls check until it gives something true, and returns that; fails after patience seconds."""
    deadline = time.monotonic() + patience
    last = None
    while time.monotonic() < deadline:
        last = check()
        if last:
            return last
        time.sleep(0.05)
    raise AssertionError(f"{what}: not so after {patience} s (last: {last!r})")


def end_process(process):
    """Asks a process to end, and kills it when it does not in time."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=PATIENCE_SECONDS)
        except subprocess.TimeoutExpired:
            process.kill()


class WebSocket:
    """A client WebSocket: masked frames out, the server's frames in, pings answered."""

    def __init__(self, host, port, path, headers=None, receive_buffer=None):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        if receive_buffer:
            self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
        self.sock.settimeout(PATIENCE_SECONDS)
        self.sock.connect((host, port))
        key = base64.b64encode(os.urandom(16)).decode()
        lines = [f"GET {path} HTTP/1.1", f"Host: {host}:{port}", "Upgrade: websocket", "Connection: Upgrade",
                 f"Sec-WebSocket-Key: {key}", "Sec-WebSocket-Version: 13"]
        lines += [f"{name}: {value}" for name, value in (headers or {}).items()]
        self.sock.sendall(("\r\n".join(lines) + "\r\n\r\n").encode())
        self.pending = b""
        self.received_bytes = 0  # the messages' frames, heads of up to 125 bytes counted as 2
        while b"\r\n\r\n" not in self.pending:
            chunk = self.sock.recv(4096)
            if not chunk:
                break
            self.pending += chunk
        head, _, self.pending = self.pending.partition(b"\r\n\r\n")
        self.status = int(head.split(b" ", 2)[1]) if head.startswith(b"HTTP/") else 0
        self.head = head.decode("utf-8", "replace")

    def send_frame(self, opcode, payload):
        mask = os.urandom(4)
        length = len(payload)
        header = bytes([0x80 | opcode])
        if length < 126:
            header += bytes([0x80 | length])
        elif length < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", length)
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", length)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(header + mask + masked)

    def send_text(self, text):
        self.send_frame(0x1, text.encode())

    def _read(self, count):
        while len(self.pending) < count:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise ConnectionError("closed")
            self.pending += chunk
        data, self.pending = self.pending[:count], self.pending[count:]
        return data

    def receive(self):
        """The next message's opcode and payload; pings are answered on the way, pongs skipped."""
        while True:
            first, second = self._read(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(length)
            opcode = first & 0x0F
            if opcode == 0x9:
                self.send_frame(0xA, payload)
                continue
            if opcode == 0xA:
                continue
            self.received_bytes += 2 + length
            return opcode, payload

    def receive_json(self):
        opcode, payload = self.receive()
        if opcode == 0x8:
            raise ConnectionError("closed by the server: %r" % payload)
        return json.loads(payload.decode())

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


class ScreenModel:
    """The screen as a viewer's messages build it: text and attributes of every cell, the cursor."""

    def __init__(self):
        self.chars = [[" "] * 80 for _ in range(25)]
        self.attrs = [[7] * 80 for _ in range(25)]
        self.cursor = [0, 0]

    def apply(self, message):
        for row, column, attribute, text in message.get("u", []):
            for i, glyph in enumerate(text):
                self.chars[row][column + i] = glyph
                self.attrs[row][column + i] = attribute
        if "c" in message:
            self.cursor = message["c"]

    def row(self, r):
        return "".join(self.chars[r])


def http_request(port, method, path, body=None, headers=None):
    """The status and body of one request to the console."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=PATIENCE_SECONDS)
    connection.request(method, path, body=body, headers=headers or {})
    response = connection.getresponse()
    data = response.read()
    connection.close()
    return response.status, data.decode("utf-8", "replace")


class Console:
    """velzor on a pseudo-terminal of 100 x 30 with --web=127.0.0.1:0 and the options given."""

    def __init__(self, velzor, options, workdir):
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 0, 0))
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
        self.log = os.path.join(workdir, "session.log")
        self.process = subprocess.Popen([velzor, "--web=127.0.0.1:0", f"--log={self.log}"] + options,
                                        stdin=slave, stdout=slave, stderr=subprocess.PIPE, env=env,
                                        cwd=workdir, start_new_session=True)
        os.close(slave)
        line = self.process.stderr.readline().decode()
        match = re.search(r"http://127\.0\.0\.1:(\d+)/(#token=(\S+))?", line)
        if not match:
            self.stop()
            raise AssertionError(f"no address printed: {line!r}")
        self.port = int(match.group(1))
        self.token = match.group(3)
        self.url = match.group(0)
        self.running = True
        # The terminal is read all the time, as a terminal would, so the console never waits to write.
        self.reader = threading.Thread(target=self._drain, daemon=True)
        self.reader.start()

    def _drain(self):
        while self.running:
            ready, _, _ = select.select([self.master], [], [], 0.2)
            if ready:
                try:
                    os.read(self.master, 65536)
                except OSError:
                    return

    def type(self, text):
        """Keys typed at the console's own terminal."""
        os.write(self.master, text.encode())

    def screen_text(self, token=None):
        headers = {"Authorization": f"Bearer {token}"} if token else {}
        status, body = http_request(self.port, "GET", "/screen.txt", headers=headers)
        assert status == 200, (status, body)
        return body.split("\n")[:25]

    def screen_json(self, token=None):
        headers = {"Authorization": f"Bearer {token}"} if token else {}
        status, body = http_request(self.port, "GET", "/screen.json", headers=headers)
        assert status == 200, (status, body)
        return json.loads(body)

    def resident_kilobytes(self):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def log_text(self):
        with open(self.log, encoding="utf-8", errors="replace") as log:
            return log.read()

    def stop(self):
        self.running = False
        end_process(self.process)
        os.close(self.master)


class Browser:
    """Headless Chromium (the system's) with one page, driven through the DevTools protocol."""

    def __init__(self, chromium, workdir):
        self.profile = tempfile.mkdtemp(prefix="velzor-chromium-", dir=workdir)
        self.process = subprocess.Popen(
            [chromium, "--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
             "--no-default-browser-check", "--disable-extensions", "--window-size=1100,720",
             f"--user-data-dir={self.profile}", "--remote-debugging-port=0", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True)
        address = None
        deadline = time.monotonic() + PATIENCE_SECONDS
        while address is None and time.monotonic() < deadline:
            line = self.process.stderr.readline().decode()
            if not line:
                break
            match = re.search(r"DevTools listening on (ws://\S+)", line)
            if match:
                address = urllib.parse.urlparse(match.group(1))
        if address is None:
            self.stop()
            raise AssertionError("Chromium gave no DevTools address")
        threading.Thread(target=self.process.stderr.read, daemon=True).start()
        self.devtools = WebSocket(address.hostname, address.port, address.path)
        assert self.devtools.status == 101, self.devtools.head
        self.next_id = 0
        target = self.command("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.command("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]

    def command(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and hasattr(self, "session"):
            message["sessionId"] = self.session
        self.devtools.send_text(json.dumps(message))
        while True:
            answer = self.devtools.receive_json()
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise AssertionError(f"{method}: {answer['error']}")
                return answer.get("result", {})

    def open(self, url):
        """A fresh load of the page, also when only its fragment differs from the one shown."""
        self.command("Page.navigate", {"url": "about:blank"})
        self.command("Page.navigate", {"url": url})

    def evaluate(self, expression):
        result = self.command("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        return result.get("result", {}).get("value")

    def rows(self):
        return self.evaluate("Array.from(document.querySelectorAll('#screen .row'), r => r.textContent)") or []

    def cell_colours(self, row, column):
        """The colour and background the page shows for one cell, as #rrggbb."""
        script = f"""(() => {{
          const row = document.querySelectorAll('#screen .row')[{row}];
          let left = {column};
          for (const span of row.children) {{
            const length = Array.from(span.textContent).length;
            if (left < length) {{
              const style = getComputedStyle(span);
              return [style.color, style.backgroundColor];
            }}
            left -= length;
          }}
          return null;
        }})()"""
        colours = self.evaluate(script)
        return [hex_colour(c) for c in colours] if colours else None

    def press(self, key, code, text=None, virtual=0):
        """A key pressed and released in the page, as the keyboard would."""
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code, "windowsVirtualKeyCode": virtual}
        if text:
            down["text"] = text
        self.command("Input.dispatchKeyEvent", down)
        self.command("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code, "windowsVirtualKeyCode": virtual})

    def screenshot(self, path):
        data = self.command("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as out:
            out.write(base64.b64decode(data))

    def stop(self):
        end_process(self.process)
        shutil.rmtree(self.profile, ignore_errors=True)


def hex_colour(css):
    """rgb(170, 0, 0) as #aa0000."""
    numbers = [int(n) for n in re.findall(r"\d+", css)[:3]]
    return "#" + "".join(f"{n:02x}" for n in numbers)


def trimmed(rows):
    return [row.rstrip(" ") for row in rows]
