#!/usr/bin/python3
"""The start-up probe the benchmarks rely on, on the real program offscreen: asked to, the program
ends once its dialog is shown and painted, and writes the two moments to the descriptor it was
given; a descriptor it cannot write to changes nothing but a line on standard error.

Usage: shown_probe_check.py ZELK SCRATCH_DIR
"""
import os
import shutil
import subprocess
import sys
import time
import unittest

ZELK = sys.argv[1] if len(sys.argv) > 1 else "zelk"
SCRATCH = sys.argv[2] if len(sys.argv) > 2 else "/tmp/zelk-shown-probe"
FD = 3


def environment(fd_value):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    for name in ("config", "data", "runtime"):
        os.makedirs(os.path.join(SCRATCH, name), exist_ok=True)
    os.chmod(os.path.join(SCRATCH, "runtime"), 0o700)
    env.update(QT_QPA_PLATFORM="offscreen", ZELK_EXIT_WHEN_SHOWN="1",
               ZELK_SHOWN_TIMES_FD=fd_value,
               XDG_CONFIG_HOME=os.path.join(SCRATCH, "config"),
               XDG_DATA_HOME=os.path.join(SCRATCH, "data"),
               XDG_RUNTIME_DIR=os.path.join(SCRATCH, "runtime"))
    return env


def start(fd_value, give_pipe):
    """Starts the program until it ends; its exit status, what it wrote to the pipe, its errors
    and the moments before and after, on the monotonic clock in nanoseconds."""
    read_end, write_end = os.pipe()
    try:
        before = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
        preexec = (lambda: os.dup2(write_end, FD)) if give_pipe else None
        process = subprocess.run([ZELK], env=environment(fd_value), capture_output=True,
                                 text=True, timeout=60, preexec_fn=preexec,
                                 pass_fds=(write_end, FD) if give_pipe else ())
        after = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
        os.close(write_end)
        written = os.read(read_end, 256).decode()
    finally:
        os.close(read_end)
    return process.returncode, written, process.stderr, before, after


class ShownProbe(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(SCRATCH, ignore_errors=True)

    def test_moments_written_in_order_between_start_and_end(self):
        status, written, errors, before, after = start(str(FD), give_pipe=True)
        self.assertEqual(status, 0, errors)
        shown, painted = (int(part) for part in written.split())
        self.assertLess(before, shown)
        self.assertLessEqual(shown, painted)
        self.assertLess(painted, after)

    def test_descriptor_that_cannot_be_written_ends_the_program_as_usual(self):
        for fd_value in ("9", "-1", "drei", ""):
            with self.subTest(fd=fd_value):
                status, written, errors, _, _ = start(fd_value, give_pipe=False)
                self.assertEqual(status, 0, errors)
                self.assertEqual(written, "")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
