#!/usr/bin/env python3
"""A viewer that stops reading costs the console no memory and the others nothing: 16 viewers
of a console showing frame 7 with the machine running (ТОРВИК booted), one of which never reads
its socket (a receive buffer of 1 KB, a ping now and then so it is not dropped as idle). Over
the run the console's resident memory grows by less than 1 MB, and every other viewer is sent
every second of the clock.

usage: stalled_viewer_test.py VELZOR IMAGES [SECONDS]"""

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
# What the stalled viewer may be sent beyond what its connection held when it stopped reading
# (the message under way and the whole screen before it): the update to the latest screen. The
# clock's ticks it missed would be far more (ten a second, 23 bytes each).
MOST_BYTES_TO_CATCH_UP = 1024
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


def run(velzor, images, duration):
    with tempfile.TemporaryDirectory(prefix="velzor-stall-") as workdir:
        console = Console(velzor, [f"--drive=E={images}"], workdir)
        try:
            console.type("ВЫЗОС\r")
            eventually("ТОРВИК booted", lambda: "ТОРВИК153" in console.screen_text()[23])
            console.type("К 7\r")
            eventually("frame 7 shown", lambda: console.screen_text()[22].rstrip().endswith("К7"))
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
            unsent = send_queue(console.port, stalled.sock.getsockname()[1])
            waiting = bytes_waiting(stalled.sock)
            held = waiting + unsent + len(stalled.pending)
            print(f"the stalled viewer: {waiting} bytes wait in its socket, {unsent} in the console's")
            # Once it reads again it is sent the latest screen, not every one it missed.
            model = ScreenModel()
            clock_now = console.screen_text()[24][68:].strip()
            eventually("the stalled viewer catches up", lambda: model.apply(stalled.receive_json()) or
                       model.row(24)[68:].strip() >= clock_now)
            caught_up_after = stalled.received_bytes
            for reader in readers:
                reader.running = False
                reader.socket.close()
            stalled.close()
        finally:
            console.stop()
    growth = after - before
    print(f"resident memory {before} kB before, {after} kB after {duration} s: {growth:+d} kB")
    assert growth < MOST_GROWTH_KILOBYTES, f"the console grew by {growth} kB with a stalled viewer"
    assert unsent > 0, "the stalled viewer's connection never filled: the console was never held back"
    print(f"the stalled viewer caught up after {caught_up_after} bytes in all")
    assert caught_up_after <= held + MOST_BYTES_TO_CATCH_UP, \
        f"the stalled viewer was sent {caught_up_after - held} bytes beyond what it held: more than the latest screen"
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
    run(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 60)
