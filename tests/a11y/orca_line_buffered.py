#!/usr/bin/python3
"""Runs Orca with its debug file written line by line, so that a test reads
each line as soon as Orca logs it (Orca's own file is block-buffered).

  orca_line_buffered.py <debug file> [orca's options...]
"""

import builtins
import runpy
import sys

target = sys.argv[1]
_open = builtins.open


def line_buffered_open(file, mode="r", *args, **kwargs):
    if file == target and "w" in mode:
        return _open(file, mode, buffering=1, encoding="utf-8")
    return _open(file, mode, *args, **kwargs)


builtins.open = line_buffered_open
sys.argv = ["orca"] + sys.argv[2:] + ["--debug-file", target]
runpy.run_path("/usr/bin/orca", run_name="__main__")
