#!/usr/bin/python3
"""Runs Orca with its debug file written line by line, so that a test reads
each line as soon as Orca logs it (Orca's own file is block-buffered), and
beside any other Orca on the machine.

  orca_line_buffered.py <debug file> [orca's options...]
"""

import builtins
import runpy
import subprocess
import sys

target = sys.argv[1]
_open = builtins.open


def line_buffered_open(file, mode="r", *args, **kwargs):
    if file == target and "w" in mode:
        return _open(file, mode, buffering=1, encoding="utf-8")
    return _open(file, mode, *args, **kwargs)


builtins.open = line_buffered_open

# Orca refuses to start while another Orca of the same user runs anywhere on
# the machine (it asks pgrep). This one has a D-Bus session, an
# accessibility bus and an X server of its own, so another one (the user's,
# another test run's) is none of its business: that question finds none.
_popen = subprocess.Popen


def popen_without_other_orcas(args, *rest, **kwargs):
    if isinstance(args, str) and args.startswith("pgrep ") and args.endswith(" orca"):
        args = "true"
    return _popen(args, *rest, **kwargs)


subprocess.Popen = popen_without_other_orcas
sys.argv = ["orca"] + sys.argv[2:] + ["--debug-file", target]
runpy.run_path("/usr/bin/orca", run_name="__main__")
