#!/usr/bin/env python3
"""A viewer that stops reading costs the console no memory and the others nothing. First, while
frames 0 and 7 are shown in turn, a viewer that stops reading is, once it reads again, sent the
latest screen and not the ones in between. Then 16 viewers of a console showing frame 7 with the
machine running (ТОРВИК booted), one of which never reads its socket (a receive buffer of 1 KB,
a ping now and then): over the run the console's resident memory grows by less than 1 MB, and
every other viewer is sent every second of the clock.

usage: stalled_viewer_test.py VELZOR IMAGES [SECONDS [--sanitized]]

--sanitized: the program was built with AddressSanitizer, whose allocator keeps freed memory
and its shadow: its resident memory is reported, not held to the bound."""

import fcntl
import os
import re
import struct
import sys
import termios
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_console import Console, ScreenModel, WebSocket, eventually  # noqa: E402

VIEWERS = 16
MOST_GROWTH_KILOBYTES = 1024
# What a stalled viewer may be sent beyond what its connection held when it stopped reading:
# the update to the latest screen, at most a whole screen.
MOST_BYTES_TO_CATCH_UP = 16 * 1024
SWITCHES = 60
CLOCK = re.compile(r"(\d+):(\d\d):(\d\d)\.\d")


class ReadingViewer(threading.Thread):
    """Reads every message and notes each second the clock at row 25 showed."""

    def __init__(self, port):
        super().__init__(daemon=True)
        self.socket = WebSocket("127.0.0.1", port, "/ws", {"Origin": f"http://127.0.0.1:{port}"})
        assert self.socket.status == 101, self.socket.head
        self.model = ScreenModel()
        self.seconds = set()
        self.running = True
        self.failure = None

    def run(self):
        try:
            while self.running:
                self.model.apply(self.socket.receive_json())
                match = CLOCK.search(self.model.row(24)[68:])
                if match:
                    hours, minutes, seconds = (int(g) for g in match.groups())
                    self.seconds.add(hours * 3600 + minutes * 60 + seconds)
        except Exception as failure:  # noqa: BLE001 - the test reports what stopped the viewer
            if self.running:
                self.failure = failure


def send_queue(local_port, remote_port):
    """The bytes the host holds unsent or unacknowledged on the TCP connection between the two
    ports of 127.0.0.1 (/proc/net/tcp), or -1 when there is none."""
    with open("/proc/net/tcp") as table:
        for line in table.readlines()[1:]:
            fields = line.split()
            local, remote = fields[1], fields[2]
            if local.endswith(f":{local_port:04X}") and remote.endswith(f":{remote_port:04X}"):
                return int(fields[4].split(":")[0], 16)
    return -1


def bytes_waiting(sock):
    return struct.unpack("i", fcntl.ioctl(sock.fileno(), termios.FIONREAD, b"\0\0\0\0"))[0]


def show_frame(console, number):
    console.type(f"К {number}\r")
    eventually(f"frame {number} shown", lambda: console.screen_text()[22].rstrip().endswith(f"К{number}"))


def latest_screen_only(console):
    """A viewer that stops reading while frames 0 and 7 are shown in turn, 20 times, is sent,
    once it reads again, what its connection held and then the latest screen, not the screens
    in between, which a viewer that reads is sent whole. Returns a line for the report."""
    reading = WebSocket("127.0.0.1", console.port, "/ws")
    stalled = WebSocket("127.0.0.1", console.port, "/ws", receive_buffer=1024)
    model = ScreenModel()
    for switch in range(SWITCHES):
        show_frame(console, 0 if switch % 2 == 0 else 7)
        while model.row(22).rstrip()[-2:] != console.screen_text()[22].rstrip()[-2:]:
            model.apply(reading.receive_json())
    unsent = send_queue(console.port, stalled.sock.getsockname()[1])
    held = bytes_waiting(stalled.sock) + unsent + len(stalled.pending)
    assert unsent > 0, "the stalled viewer's connection never filled: the console was never held back"
    latest = ScreenModel()
    clock_now = console.screen_text()[24][68:].strip()  # the machine runs: the clock tells the latest screen
    eventually("the stalled viewer is sent the latest screen", lambda: latest.apply(stalled.receive_json()) or
               latest.row(22).rstrip().endswith("К7") and latest.row(24)[68:].strip() >= clock_now)
    beyond = stalled.received_bytes - held
    reading.close()
    stalled.close()
    assert beyond <= MOST_BYTES_TO_CATCH_UP, f"the stalled viewer was sent {beyond} bytes beyond what it held"
    assert reading.received_bytes > 4 * MOST_BYTES_TO_CATCH_UP, "the screens in between were too few to tell"
    return (f"while frames were switched {SWITCHES} times a reading viewer was sent {reading.received_bytes} bytes, "
            f"the stalled one {held} held and then {beyond} for the latest screen")


def run(velzor, images, duration, sanitized):
    with tempfile.TemporaryDirectory(prefix="velzor-stall-") as workdir:
        console = Console(velzor, [f"--drive=E={images}"], workdir)
        try:
            console.type("ВЫЗОС\r")
            eventually("ТОРВИК booted", lambda: "ТОРВИК153" in console.screen_text()[23])
            print(latest_screen_only(console))
            show_frame(console, 7)
            stalled = WebSocket("127.0.0.1", console.port, "/ws", receive_buffer=1024)
            assert stalled.status == 101, stalled.head
            readers = [ReadingViewer(console.port) for _ in range(VIEWERS - 1)]
            for reader in readers:
                reader.start()
            eventually("every viewer sees the clock", lambda: all(r.seconds for r in readers))
            before = console.resident_kilobytes()
            end = time.monotonic() + duration
            while time.monotonic() < end:
                stalled.send_frame(0x9, b"still here")
                time.sleep(min(5, max(0, end - time.monotonic())))
            after = console.resident_kilobytes()
            for reader in readers:
                reader.running = False
                reader.socket.close()
            stalled.close()
        finally:
            console.stop()
    growth = after - before
    print(f"resident memory {before} kB before, {after} kB after {duration} s: {growth:+d} kB")
    assert sanitized or growth < MOST_GROWTH_KILOBYTES, f"the console grew by {growth} kB with a stalled viewer"
    for number, reader in enumerate(readers):
        assert reader.failure is None, f"viewer {number}: {reader.failure}"
        first, last = min(reader.seconds), max(reader.seconds)
        missing = sorted(set(range(first, last + 1)) - reader.seconds)
        assert not missing, f"viewer {number} was not sent the seconds {missing}"
        assert last - first >= duration - 2, f"viewer {number} saw only {first}-{last}"
    print(f"{VIEWERS - 1} viewers were sent every second of the clock beside a stalled one")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    run(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 60, "--sanitized" in sys.argv[4:])
