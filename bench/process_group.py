"""Ending a benchmarked program together with the processes it started."""

import os
import signal
import subprocess


def stop(process):
    """Ends the process group of a program started with start_new_session=True."""
    if process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
        process.wait(timeout=3)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()
