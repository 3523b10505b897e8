#!/usr/bin/env python3
"""Runs a command on a terminal of its own (80x25, or PTY_COLUMNS wide) and keeps every byte it
writes there.

    pty_run.py OUTPUT READY KEYS COMMAND...

Once the output holds the text READY, KEYS are typed (as given: "\r" is Enter). The bytes go
to the file OUTPUT; the exit status is the command's, or 124 when it has not ended within two
minutes.
"""
import fcntl
import os
import pty
import select
import signal
import struct
import sys
import termios
import time

DEADLINE_SECONDS = 120


def main(argv):
    output_path, ready, keys, command = argv[1], argv[2].encode(), argv[3].encode(), argv[4:]
    pid, master = pty.fork()
    if pid == 0:
        columns = int(os.environ.get("PTY_COLUMNS", "80"))
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, columns, 0, 0))
        os.execvp(command[0], command)
    output = bytearray()
    typed = False
    deadline = time.monotonic() + DEADLINE_SECONDS
    ended = False
    while not ended and time.monotonic() < deadline:
        readable, _, _ = select.select([master], [], [], 0.5)
        if readable:
            try:
                chunk = os.read(master, 65536)
            except OSError:  # EIO: the command has ended and closed the terminal
                chunk = b""
            ended = not chunk
            output += chunk
        if not typed and ready in output:
            os.write(master, keys)
            typed = True
    if not ended:
        os.kill(pid, signal.SIGKILL)
    _, status = os.waitpid(pid, 0)
    with open(output_path, "wb") as f:
        f.write(output)
    sys.exit(os.waitstatus_to_exitcode(status) if ended else 124)

if __name__ == "__main__":
    main(sys.argv)
