#!/usr/bin/env python3
"""Types characters into a field of zant running on a pseudo-terminal and
reports what each typed character costs the terminal.

    keystroke_probe.py ZANT [CHARS]

Starts zant (80x25, TERM=xterm-256color, C.UTF-8) on a new list in a scratch
folder, goes to a new record's first field and types CHARS (default
"Smithson") one at a time, each after the screen went quiet. Prints
"<bytes> <writes>": the median bytes the terminal received and the median
write() calls zant made per character (write() calls are counted with
strace when it is installed, else "-").
"""
import os
import pty
import re
import select
import shutil
import signal
import statistics
import struct
import sys
import tempfile
import termios
import fcntl
import time


def main():
    zant = os.path.abspath(sys.argv[1])
    chars = sys.argv[2] if len(sys.argv) > 2 else "Smithson"
    work = tempfile.mkdtemp(prefix="keystroke.")
    trace = os.path.join(work, "trace")
    strace = shutil.which("strace")
    argv = [zant]
    if strace:
        argv = [strace, "-f", "-ttt", "-e", "trace=write", "-o", trace, zant]
    env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(work)
        os.execvpe(argv[0], argv, env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    seen = bytearray()

    def drain(seconds):
        got = 0
        end = time.time() + seconds
        while True:
            left = end - time.time()
            if left <= 0:
                return got
            ready, _, _ = select.select([fd], [], [], left)
            if ready:
                try:
                    data = os.read(fd, 65536)
                except OSError:
                    return got
                seen.extend(data)
                got += len(data)

    def wait_for(text, seconds=20):
        end = time.time() + seconds
        while text.encode() not in seen:
            if time.time() > end:
                raise SystemExit("keystroke_probe: no %r on the screen" % text)
            drain(0.05)
        seen.clear()

    def send(keys):
        os.write(fd, keys.encode())

    try:
        wait_for("Hit Any Key")
        send(" ")
        wait_for("CHOOSE YOUR WORK FILE")
        send("\r")
        wait_for("ADDRESS.LST")
        send("y")
        wait_for("MAIN MENU")
        send("a")
        wait_for("RECORDS")
        send("a")
        drain(1.0)
        sizes, windows = [], []
        for ch in chars:
            drain(0.3)
            start = time.time()
            send(ch)
            sizes.append(drain(0.3))
            windows.append((start, time.time()))
    finally:
        # Hanging up ends zant as a closed terminal does; the group is
        # killed when it does not go.
        os.close(fd)
        for _ in range(50):
            if os.waitpid(pid, os.WNOHANG)[0] == pid:
                break
            time.sleep(0.1)
        else:
            os.killpg(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
    writes = "-"
    if strace:
        stamps = []
        pattern = re.compile(r"^\d+\s+(\d+\.\d+) write\(1,")
        with open(trace) as f:
            for line in f:
                m = pattern.match(line)
                if m:
                    stamps.append(float(m.group(1)))
        counts = [sum(1 for t in stamps if a <= t <= b) for a, b in windows]
        writes = "%g" % statistics.median(counts)
    shutil.rmtree(work, ignore_errors=True)
    print("%g %s" % (statistics.median(sizes), writes))


if __name__ == "__main__":
    main()
