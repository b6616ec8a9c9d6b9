#!/usr/bin/python3
"""What being on the accessibility bus costs: for each program, the time
from its start until a screen reader finds it on the desktop, and its
resident memory once settled (median of RUNS). Run by bench/a11y/measure.sh
inside a private D-Bus session with the bus launcher and screen reading on.

  measure.py NAME=APP:PROGRAM[:ENV=VALUE,...] ...   (APP: the application's
  name on the bus, "-" for a program that should not appear)
"""
import os
import statistics
import subprocess
import sys
import time

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib

Atspi.init()


def on_desktop(name):
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_name() == name:
                return True
        except Exception:
            pass
    return False


def memory(pid):
    values = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "RssAnon", "RssFile", "Threads"):
                values[key] = int(rest.split()[0])
    return values


def run(app, program, env):
    start = time.monotonic()
    p = subprocess.Popen([program], env=dict(os.environ, **env), stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    found = None
    try:
        if app != "-":
            while time.monotonic() - start < 10:
                if on_desktop(app):
                    found = (time.monotonic() - start) * 1000
                    break
                time.sleep(0.002)
        time.sleep(1.5)
        return found, memory(p.pid)
    finally:
        p.terminate()
        p.wait()


def main():
    runs = int(os.environ.get("RUNS", "5"))
    print("%-22s %12s %10s %10s %10s %8s" % ("program", "on bus (ms)", "RSS (MB)", "anon (MB)", "file (MB)", "threads"))
    for spec in sys.argv[1:]:
        name, _, rest = spec.partition("=")
        parts = rest.split(":")
        app, program = parts[0], parts[1]
        env = dict(kv.split("=", 1) for kv in parts[2].split(",")) if len(parts) > 2 and parts[2] else {}
        times, rss, anon, files, threads = [], [], [], [], []
        for _ in range(runs):
            t, m = run(app, program, env)
            if t is not None:
                times.append(t)
            rss.append(m["VmRSS"] / 1024)
            anon.append(m["RssAnon"] / 1024)
            files.append(m["RssFile"] / 1024)
            threads.append(m["Threads"])
        shown = "%.0f" % statistics.median(times) if times else "-"
        print("%-22s %12s %10.2f %10.2f %10.2f %8d" % (name, shown, statistics.median(rss), statistics.median(anon),
                                                       statistics.median(files), statistics.median(threads)))


main()
