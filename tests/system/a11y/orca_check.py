#!/usr/bin/python3
"""The demonstration as a blind user meets it, with Orca itself.

Run by tests/system/a11y/orca.sh inside a private D-Bus session on a virtual X
server with a window manager. Starts the accessibility bus, speech-dispatcher
(dummy module, ALSA's null device), Orca with its debug file line-buffered
(tests/system/a11y/orca_line_buffered.py) and mouse review on, then the
demonstration; plays each step with xdotool and waits for what Orca speaks,
read from the "SPEECH OUTPUT" lines of its debug file. Every wait is for a
line, never a fixed time, so a slow machine only makes the run longer.

  orca_check.py <build directory> <work directory>
"""

import json
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"
TITLE = "Fenêtre windows"  # the demonstration's window
OTHER = "Accessibility test"  # a second program's window


class Failure(Exception):
    pass


class Orca:
    """Orca's speech, as its debug file logs it."""

    def __init__(self, log):
        self.log = log
        self.read_to = 0  # speech lines already taken by a step

    def spoken(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except FileNotFoundError:
            return []
        return re.findall(r"SPEECH OUTPUT: '(.*?)'", text)

    def wait(self, wanted, timeout=20.0):
        """Waits until Orca says each of `wanted` (in order) after the
        previous step; returns everything it said in this step."""
        end = time.monotonic() + timeout
        while True:
            said = self.spoken()[self.read_to:]
            position = 0
            for line in said:
                if position < len(wanted) and line.strip() == wanted[position]:
                    position += 1
            if position == len(wanted):
                self.read_to += len(said)
                return said
            if time.monotonic() >= end:
                raise Failure("Orca did not say %r; it said %r" % (wanted, said))
            time.sleep(0.05)

    def quiet(self, seconds=1.0):
        """Lets Orca finish speaking; returns what it said."""
        time.sleep(seconds)
        said = self.spoken()[self.read_to:]
        self.read_to += len(said)
        return said


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout.strip()


def window_of(pid, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                             capture_output=True, text=True).stdout.split()
        if out:
            return out[-1]
        time.sleep(0.1)
    raise Failure("no window for process %d" % pid)


def start_speech(work):
    """speech-dispatcher's configuration: the dummy module only, into
    ALSA's null device; Orca starts the server itself."""
    conf = os.path.join(os.environ["XDG_CONFIG_HOME"], "speech-dispatcher")
    os.makedirs(conf, exist_ok=True)
    with open(os.path.join(conf, "speechd.conf"), "w") as f:
        f.write('AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n'
                'AudioOutputMethod "alsa"\nAudioALSADevice "null"\nLogLevel 3\n')


def orca_settings():
    prefs = os.path.join(os.environ["XDG_DATA_HOME"], "orca")
    os.makedirs(prefs, exist_ok=True)
    settings = {"enableMouseReview": True, "enableKeyEcho": True}
    with open(os.path.join(prefs, "user-settings.conf"), "w") as f:
        json.dump({"general": settings,
                   "profiles": {"default": dict(settings, profile=["Default", "default"])},
                   "pronunciations": {}, "keybindings": {}}, f)
    return prefs


def main():
    build, work = sys.argv[1], sys.argv[2]
    os.makedirs(os.environ["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    started = []
    log = os.path.join(work, "orca.log")
    orca = Orca(log)
    demo_out = open(os.path.join(work, "demo.out"), "w+")
    try:
        started.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                        stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "bus.log"), "w")))
        start_speech(work)
        prefs = orca_settings()
        started.append(subprocess.Popen([PYTHON, os.path.join(HERE, "orca_line_buffered.py"), log, "-u", prefs],
                                        stdout=open(os.path.join(work, "orca.out"), "w"), stderr=subprocess.STDOUT))
        orca.wait(["Screen reader on."], timeout=60)
        orca.quiet(0.5)

        # 1. The window opens: its frame is announced.
        demo = subprocess.Popen([os.path.join(build, "bouton-demo")], stdout=demo_out, stderr=subprocess.STDOUT)
        started.append(demo)
        orca.wait([TITLE + " frame."], timeout=30)
        window = window_of(demo.pid)
        orca.quiet(0.5)
        print("ok 1 - the window is announced when it opens")

        # 2. Focus away to another program's window and back: both announced.
        other = subprocess.Popen([os.path.join(build, "tests", "bouton-accessible")], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.STDOUT)
        started.append(other)
        orca.wait([OTHER + " frame."], timeout=30)
        xdotool("windowactivate", "--sync", window)
        orca.wait([TITLE + " frame."])
        orca.quiet(0.5)
        print("ok 2 - the window is announced again when it gets the focus back")

        # 3. Tab: each button is announced by its label and role.
        labels = ["Un simple bouton", "Un simple bouton", "Un simple bouton", "Bouton normal"]
        for label in labels:
            xdotool("key", "--window", window, "Tab")
            orca.wait(["tab", label + " push button."])
        print("ok 3 - Tab announces each push button by its label")

        # 4. Orca's own commands are Orca's: "where am I" (KP_Enter) speaks the
        #    focused button and "read title" (Insert+KP_Enter) the window,
        #    and neither reaches the program. Then Space clicks.
        xdotool("key", "--window", window, "shift+Tab")
        orca.wait([labels[2] + " push button."])
        # (Orca reads a key pressed twice within half a second as a double
        # press, another command: the steps leave a second between.)
        orca.quiet(1.0)
        xdotool("key", "KP_Enter")
        orca.wait([labels[2] + " push button."])
        orca.quiet(1.0)
        xdotool("key", "Insert+KP_Enter")
        orca.wait([TITLE])
        orca.quiet(1.0)
        demo_out.seek(0)
        before = demo_out.read()
        if before.strip():
            raise Failure("Orca's commands reached the program, which said %r" % before)
        xdotool("key", "--window", window, "space")
        orca.wait(["space"])
        print("ok 4 - where-am-I and read-title are spoken and click nothing")

        # 5. Mouse review: the button under the pointer is named.
        xdotool("mousemove", "--window", window, "70", "100")
        orca.wait(["Bouton normal push button."])
        xdotool("mousemove", "--window", window, "70", "22")
        orca.wait(["Un simple bouton push button."])
        print("ok 5 - mouse review names the button under the pointer")

        demo_out.seek(0)
        clicks = [line for line in demo_out.read().splitlines() if line.strip()]
        if len(clicks) != 1:
            raise Failure("the program should have been clicked once (by Space); it said %r" % clicks)

        # 6. The kinds of button: a toggle button says whether it is pressed
        #    (checked), Space flips it, where-am-I gives a mnemonic's
        #    shortcut, and the mnemonic itself works.
        kinds_out = open(os.path.join(work, "kinds.out"), "w+")
        kinds = subprocess.Popen([os.path.join(build, "tests", "bouton-kinds")], stdout=kinds_out,
                                 stderr=subprocess.STDOUT)
        started.append(kinds)
        orca.wait(["Kinds frame."], timeout=30)
        kinds_window = window_of(kinds.pid)
        orca.quiet(0.5)
        xdotool("key", "--window", kinds_window, "Tab")
        orca.wait(["tab", "Bold toggle button not pressed."])
        xdotool("key", "--window", kinds_window, "space")
        orca.wait(["space", "pressed"])
        orca.quiet(1.0)
        xdotool("key", "KP_Enter")
        orca.wait(["Bold toggle button pressed."])
        orca.quiet(1.0)
        xdotool("key", "--window", kinds_window, "Tab")
        orca.wait(["tab", "OK push button."])
        orca.quiet(1.0)
        xdotool("key", "KP_Enter")
        orca.wait(["OK push button.", "Alt+O"])
        orca.quiet(1.0)
        xdotool("key", "--window", kinds_window, "alt+b")
        orca.wait(["Bold toggle button not pressed."])
        orca.quiet(0.5)
        kinds_out.seek(0)
        said = [line for line in kinds_out.read().splitlines() if line.strip()]
        if said != ["toggled on", "clicked Bold", "toggled off", "clicked Bold"]:
            raise Failure("the kinds program should have toggled Bold twice and nothing else; it said %r" % said)
        print("ok 6 - a toggle button's state, a mnemonic's shortcut, and the mnemonic")
        return 0
    except Failure as failure:
        print("FAIL - %s" % failure)
        return 1
    finally:
        for p in reversed(started):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()


if __name__ == "__main__":
    sys.exit(main())
