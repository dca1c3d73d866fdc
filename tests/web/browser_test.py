#!/usr/bin/env python3
"""The web console in a real browser: headless Chromium loads the page of a console on the
simulator and shows the console's own screen (text and colours) for frames 0, 7 and 42 after
ВЫЗОС; with --web-keys and the token, keys typed in the page reach the console; read-only, or
with a wrong token, they do not. A screenshot of the page is kept in the artifacts folder.

usage: browser_test.py VELZOR IMAGES ARTIFACTS [CHROMIUM]"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_console import PALETTE, Browser, Console, eventually, trimmed  # noqa: E402

# Cells whose colours the page must show as the console has them: the prompt, the clock, the
# frame number, a cell of the frame.
NAMED_CELLS = {"prompt П": (23, 0), "clock": (24, 70), "frame number": (22, 78), "frame cell": (1, 5)}


def booted(console, token=None):
    console.type("ВЫЗОС\r")
    eventually("ТОРВИК booted", lambda: "ТОРВИК153" in console.screen_text(token)[23])


def show_frame(console, number, token=None):
    console.type(f"К {number}\r")
    eventually(f"frame {number} shown", lambda: console.screen_text(token)[22].rstrip().endswith(f"К{number}"))


def page_shows_console(browser, console, token, frame):
    """The page's 25 rows equal the console's dump (the clock ticks: equal at some moment)."""
    def same():
        dump = console.screen_text(token)
        return trimmed(browser.rows()) == trimmed(dump)
    eventually(f"frame {frame}: the page's rows equal the console's screen", same)
    screen = console.screen_json(token)
    for name, (row, column) in NAMED_CELLS.items():
        attribute = int(screen["attributes"][row][2 * column:2 * column + 2], 16)
        wanted = [PALETTE[attribute & 15], PALETTE[(attribute >> 4) & 7]]
        assert browser.cell_colours(row, column) == wanted, (frame, name, browser.cell_colours(row, column), wanted)


def typed_in_page(browser):
    """К 5 Enter, typed on a Russian layout: К is on the R key."""
    browser.press("К", "KeyR", "К", 82)
    browser.press(" ", "Space", " ", 32)
    browser.press("5", "Digit5", "5", 53)
    browser.press("Enter", "Enter", "\r", 13)


def keys_refused(browser, console, token=None):
    """Keys typed in the page do not reach the console: a key typed at its terminal after them
    is the first the log shows."""
    typed_in_page(browser)
    browser.evaluate("new Promise(r => setTimeout(r, 300))")
    show_frame(console, 6, token)
    assert "К 5" not in console.log_text(), console.log_text()


def run(velzor, images, artifacts, chromium):
    os.makedirs(artifacts, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="velzor-web-") as workdir:
        browser = Browser(chromium, workdir)
        try:
            token_file = os.path.join(workdir, "token")
            with open(token_file, "w") as out:
                out.write("a-token-of-the-test-0123456789\n")
            os.chmod(token_file, 0o600)
            console = Console(velzor, [f"--drive=E={images}", "--web-keys", f"--web-token-file={token_file}"], workdir)
            try:
                token = console.token
                assert token == "a-token-of-the-test-0123456789", console.url
                booted(console, token)
                browser.open(console.url)
                eventually("the page takes keys", lambda: browser.evaluate("document.getElementById('mode').textContent") == "ввод разрешён")
                for frame in (0, 7, 42):
                    show_frame(console, frame, token)
                    page_shows_console(browser, console, token, frame)
                browser.screenshot(os.path.join(artifacts, "web-console-frame-42.png"))
                typed_in_page(browser)
                eventually("К 5 typed in the page shows frame 5",
                           lambda: console.screen_text(token)[22].rstrip().endswith("К5"))
                browser.open(console.url.split("#")[0] + "#token=not-the-token-of-this-console")
                eventually("a wrong token is refused", lambda: "неверный" in (browser.evaluate("document.getElementById('link').textContent") or ""))
                # The log takes the server's lines at the console's next look at the keyboard.
                eventually("the log counts the wrong token", lambda: "wrong token (1 so far)" in console.log_text())
                assert "not-the-token" not in console.log_text() and token not in console.log_text()
                keys_refused_after = console.log_text().count("К 5")
                typed_in_page(browser)
                browser.evaluate("new Promise(r => setTimeout(r, 300))")
                show_frame(console, 6, token)
                assert console.log_text().count("К 5") == keys_refused_after, "a page with a wrong token typed"
            finally:
                console.stop()
            read_only = os.path.join(workdir, "read-only")
            os.mkdir(read_only)
            console = Console(velzor, [f"--drive=E={images}"], read_only)
            try:
                booted(console)
                browser.open(console.url)
                eventually("the page says read-only", lambda: "read-only" in (browser.evaluate("document.getElementById('mode').textContent") or ""))
                show_frame(console, 7)
                page_shows_console(browser, console, None, 7)
                browser.screenshot(os.path.join(artifacts, "web-console-read-only.png"))
                keys_refused(browser, console)
            finally:
                console.stop()
        finally:
            browser.stop()
    print("the page shows frames 0, 7 and 42 as the console does; keys arrive only with --web-keys and the token")


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    run(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else "/usr/bin/chromium")
