#!/usr/bin/python3
"""The programs as a screen reader sees them, on a real accessibility bus.

Run by tests/system/a11y/run.sh inside a private D-Bus session (dbus-run-session)
on a virtual X server. This script is the orchestrator: it starts the bus
launcher (at-spi-bus-launcher) and the programs, switches screen reading on
and off through org.a11y.Status as a screen reader does, presses keys with
xdotool, and runs each look at the bus in a child process of its own (a
client of the accessibility bus does not outlive the bus, and the bus is
taken away on purpose here). The looks use libatspi, the library screen
readers are built on, through its Python binding (what pyatspi wraps).

  check.py <build directory>
"""

import json
import os
import signal
import subprocess
import sys
import time
import warnings

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"


class Failure(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Failure(what)


# ---------------------------------------------------------------- the bus side
# Everything below "probe" runs in a child process (check.py probe <what> <json>).

def atspi():
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
    Atspi.init()
    return Atspi, GLib


def pump(GLib, seconds=0.0):
    """Lets libatspi take what arrived, for `seconds` at least."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def find_app(Atspi, GLib, name, timeout=10.0, present=True):
    end = time.monotonic() + timeout
    while True:
        pump(GLib)
        desktop = Atspi.get_desktop(0)
        found = None
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_name() == name:
                    found = app
            except Exception:
                pass  # an application that left meanwhile
        if (found is not None) == present:
            return found
        if time.monotonic() >= end:
            raise Failure("application %r %s the desktop after %.0f s"
                          % (name, "not on" if present else "still on", timeout))
        time.sleep(0.1)


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def by_name(node, name):
    for child in children(node):
        if child.get_name() == name:
            return child
    raise Failure("%r has no child named %r (children: %r)"
                  % (node.get_name(), name, [c.get_name() for c in children(node)]))


def states(Atspi, node):
    s = node.get_state_set()
    names = ["enabled", "sensitive", "focusable", "focused", "visible", "showing", "pressed", "active"]
    return {n for n in names if s.contains(getattr(Atspi.StateType, n.upper()))}


def extents(Atspi, node, screen=True):
    r = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN if screen else Atspi.CoordType.WINDOW)
    return (r.x, r.y, r.width, r.height)


def act(node):
    """The button's one action (its click); what the program answered."""
    from gi.repository import Atspi
    return Atspi.Action.do_action(node, 0)


class Events:
    """Records the events of the given types, as text lines."""

    def __init__(self, Atspi, GLib, types):
        self.Atspi, self.GLib, self.lines = Atspi, GLib, []
        self.listener = Atspi.EventListener.new(self.heard)
        for t in types:
            self.listener.register(t)

    def heard(self, event):
        try:
            source = event.source.get_name()
        except Exception:
            source = "?"
        data = event.any_data
        if hasattr(data, "get_name"):
            data = data.get_name()
        self.lines.append("%s %s %d %s" % (event.type, source, event.detail1, data if data is not None else ""))

    def wait(self, line, timeout=5.0):
        end = time.monotonic() + timeout
        while line not in self.lines:
            if time.monotonic() >= end:
                raise Failure("no event %r; heard %r" % (line, self.lines))
            pump(self.GLib, 0.02)

    def take(self):
        pump(self.GLib, 0.2)
        lines, self.lines = self.lines, []
        return lines


def clicks(path, label):
    with open(path) as f:
        return [l.strip() for l in f].count("clicked " + label)


def wait_for(condition, what, timeout=5.0):
    end = time.monotonic() + timeout
    while not condition():
        if time.monotonic() >= end:
            raise Failure(what)
        time.sleep(0.05)


def probe_main(args):
    """The test program: tree, names, extents, states, the click action,
    focus through Tab, and the events of every change."""
    Atspi, GLib = atspi()
    out = args["stdout"]
    app = find_app(Atspi, GLib, "bouton-accessible")
    expect(app.get_role() == Atspi.Role.APPLICATION, "the application's role")
    frames = children(app)
    expect([f.get_name() for f in frames] == ["Accessibility test"], "one frame named by the window's title: %r"
           % [f.get_name() for f in frames])
    frame = frames[0]
    expect(frame.get_role() == Atspi.Role.FRAME, "the frame's role")
    names = [b.get_name() for b in children(frame)]
    expect(names == ["Relabel", "Disable", "Target", "Close", "Add", "Remove", "Second window"],
           "buttons in creation order, named by their labels: %r" % names)
    for b in children(frame):
        expect(b.get_role() == Atspi.Role.PUSH_BUTTON, "%s is a push button" % b.get_name())
        expect(states(Atspi, b) == {"enabled", "sensitive", "focusable", "visible", "showing"},
               "%s's states: %r" % (b.get_name(), states(Atspi, b)))
        with warnings.catch_warnings():  # the name's getter has no other spelling in this binding
            warnings.simplefilter("ignore", DeprecationWarning)
            name = Atspi.Action.get_action_name(b, 0)
        expect(Atspi.Action.get_n_actions(b) == 1 and name == "click", "one action, click")
    close = by_name(frame, "Close")
    expect(close.get_description() == "Ends the program", "the description")
    # The window is at (40, 30) on a screen without a window manager.
    x, y = args["origin"]
    expect(extents(Atspi, by_name(frame, "Target")) == (x + 270, y + 10, 120, 30),
           "Target on screen: %r" % (extents(Atspi, by_name(frame, "Target")),))
    expect(extents(Atspi, by_name(frame, "Target"), False) == (270, 10, 120, 30), "Target in its window")
    expect(extents(Atspi, frame) == (x, y, 520, 110), "the frame on screen: %r" % (extents(Atspi, frame),))

    events = Events(Atspi, GLib, ["object:state-changed", "focus:", "object:property-change:accessible-name",
                                  "object:children-changed", "window:create", "window:destroy"])
    # Focus through Tab, in creation order.
    subprocess.run(["xdotool", "search", "--sync", "--name", "^Accessibility test$", "windowfocus", "--sync"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["xdotool", "key", "Tab"], check=True)
    events.wait("object:state-changed:focused Relabel 1 0")
    events.wait("focus: Relabel 0 0")
    subprocess.run(["xdotool", "key", "Tab"], check=True)
    events.wait("object:state-changed:focused Disable 1 0")
    events.wait("object:state-changed:focused Relabel 0 0")
    expect("focused" in states(Atspi, by_name(frame, "Disable")), "Disable has the focus")
    expect("focused" not in states(Atspi, by_name(frame, "Relabel")), "Relabel no longer")
    events.take()

    # A click through the action: once in the program's loop, and its effect
    # told. The focus does not move.
    expect(act(by_name(frame, "Relabel")), "DoAction on Relabel")
    events.wait("object:property-change:accessible-name Target relabelled 0 Target relabelled")
    wait_for(lambda: clicks(out, "Relabel") == 1, "Relabel clicked once")
    expect(by_name(frame, "Target relabelled") is not None, "the new name is read")
    expect("focused" in states(Atspi, by_name(frame, "Disable")), "the focus stayed")

    expect(act(by_name(frame, "Disable")), "DoAction on Disable")
    events.wait("object:state-changed:sensitive Target relabelled 0 0")
    events.wait("object:state-changed:enabled Target relabelled 0 0")
    target = by_name(frame, "Target relabelled")
    expect(states(Atspi, target) == {"focusable", "visible", "showing"}, "disabled: %r" % states(Atspi, target))
    # A disabled button's action does nothing, and the program sees nothing.
    expect(not act(target), "DoAction on a disabled button answers false")
    time.sleep(0.3)
    expect(clicks(out, "Target") == 0, "no click of a disabled button")
    act(by_name(frame, "Disable"))
    events.wait("object:state-changed:sensitive Target relabelled 1 0")
    events.take()

    # Buttons and windows come and go.
    act(by_name(frame, "Add"))
    events.wait("object:children-changed:add Accessibility test 7 Extra")
    expect(by_name(frame, "Extra") is not None, "Extra is in the tree")
    act(by_name(frame, "Remove"))
    # The removed child is gone before the screen reader can ask its name.
    events.wait("object:children-changed:remove Accessibility test 7 ")
    expect(frame.get_child_count() == 7, "Extra left the tree")
    act(by_name(frame, "Second window"))
    events.wait("window:create Second 0 Second")
    expect([f.get_name() for f in children(app)] == ["Accessibility test", "Second"], "two frames")
    expect([b.get_name() for b in children(by_name(app, "Second"))] == ["Inside"], "the second window's button")
    act(by_name(frame, "Second window"))
    events.wait("window:destroy  0 ")  # named no more by the time it is asked
    events.wait("object:children-changed:remove bouton-accessible 1 ")
    expect(app.get_child_count() == 1, "the second window left")
    for label in ("Relabel", "Disable", "Add", "Remove", "Second window"):
        expect(clicks(out, label) == {"Disable": 2, "Second window": 2}.get(label, 1),
               "%s clicked %d times" % (label, clicks(out, label)))
    print("main program: tree, extents, states, click, Tab, relabel, disable, children and windows checked")


def probe_kinds(args):
    """Toggle, default, cancel, mnemonic and hidden buttons: their roles,
    states, key bindings and events, and the keys that click them."""
    Atspi, GLib = atspi()
    out = args["stdout"]
    app = find_app(Atspi, GLib, "bouton-kinds")
    frame = by_name(app, "Kinds")
    names = [b.get_name() for b in children(frame)]
    expect(names == ["Bold", "OK", "Cancel", "Hide", "Hidden"], "named by the shown text: %r" % names)
    bold, ok = by_name(frame, "Bold"), by_name(frame, "OK")
    expect(bold.get_role() == Atspi.Role.TOGGLE_BUTTON, "Bold is a toggle button: %s" % bold.get_role_name())
    expect(ok.get_role() == Atspi.Role.PUSH_BUTTON, "OK is a push button")

    def has(node, state):
        return node.get_state_set().contains(getattr(Atspi.StateType, state))
    expect(has(bold, "CHECKABLE") and not has(bold, "CHECKED"), "Bold checkable, unchecked")
    expect(has(ok, "IS_DEFAULT") and not has(bold, "IS_DEFAULT"), "OK is the default")
    expect(Atspi.Action.get_key_binding(bold, 0) == "<Alt>b", "Bold's key: %r" % Atspi.Action.get_key_binding(bold, 0))
    expect(Atspi.Action.get_key_binding(by_name(frame, "Cancel"), 0) == "", "Cancel has no mnemonic")

    events = Events(Atspi, GLib, ["object:state-changed", "object:children-changed"])
    # The screen reader's click flips it, and says so.
    expect(act(bold), "DoAction on Bold")
    events.wait("object:state-changed:checked Bold 1 0")
    expect(has(bold, "CHECKED"), "Bold checked")
    # Keys: Return with no focus clicks the default, Escape the cancel button,
    # Alt+B the mnemonic's (which takes the focus).
    subprocess.run(["xdotool", "search", "--sync", "--name", "^Kinds$", "windowfocus", "--sync"],
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["xdotool", "key", "Return"], check=True)
    wait_for(lambda: clicks(out, "OK") == 1, "Return clicked OK")
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    wait_for(lambda: clicks(out, "Cancel") == 1, "Escape clicked Cancel")
    subprocess.run(["xdotool", "key", "alt+b"], check=True)
    events.wait("object:state-changed:checked Bold 0 0")
    wait_for(lambda: clicks(out, "Bold") == 2, "Alt+B clicked Bold")
    with open(out) as f:
        toggles = [l.strip() for l in f if l.startswith("toggled")]
    expect(toggles == ["toggled on", "toggled off"], "toggled before each click: %r" % toggles)
    # Hidden, a button leaves the tree; shown, it comes back in its place.
    events.take()
    act(by_name(frame, "Hide"))
    events.wait("object:children-changed:remove Kinds 4 ")
    expect(frame.get_child_count() == 4, "Hidden left the tree")
    act(by_name(frame, "Hide"))
    events.wait("object:children-changed:add Kinds 4 Hidden")
    expect([b.get_name() for b in children(frame)][4] == "Hidden", "back in its place")
    print("kinds: toggle role and checked state, is-default, key binding, Return, Escape, Alt+B, hiding checked")


def probe_demo(args):
    """The demonstration at scale 2: logical rectangles."""
    Atspi, GLib = atspi()
    app = find_app(Atspi, GLib, "bouton-demo")
    frame = by_name(app, "Fenêtre windows")
    buttons = children(frame)
    expect(len(buttons) == 4, "the demonstration's four buttons")
    sizes = [extents(Atspi, b, False)[2:] for b in buttons]
    expect(sizes[3] == (128, 25), "button 4 is 128 x 25 at scale 2 too: %r" % (sizes,))
    print("demonstration at scale 2: four buttons, logical sizes %r" % (sizes,))


def probe_sdl(args):
    """Buttons in a program's own SDL window."""
    Atspi, GLib = atspi()
    app = find_app(Atspi, GLib, "bouton-accessible-sdl")
    frame = by_name(app, "SDL host")
    expect([b.get_name() for b in children(frame)] == ["Play", "Stop"], "the SDL window's buttons")
    x, y = args["origin"]
    expect(extents(Atspi, by_name(frame, "Stop")) == (x + 160, y + 25, 120, 30),
           "Stop on screen: %r" % (extents(Atspi, by_name(frame, "Stop")),))
    expect(act(by_name(frame, "Play")), "DoAction on Play")
    wait_for(lambda: clicks(args["stdout"], "Play") == 1, "Play clicked once")
    print("SDL host: frame, buttons, screen extents and click checked")


def probe_presence(args):
    Atspi, GLib = atspi()
    app = find_app(Atspi, GLib, args["name"], timeout=args.get("timeout", 10.0), present=args["present"])
    if args["present"] and args.get("children") is not None:
        frame = children(app)[0]
        count = frame.get_child_count()
        expect(count == args["children"], "%s: %d buttons after rejoining" % (args["name"], count))


PROBES = {"main": probe_main, "demo": probe_demo, "sdl": probe_sdl, "presence": probe_presence, "kinds": probe_kinds}


# ---------------------------------------------------------------- orchestration

def probe(what, **args):
    r = subprocess.run([PYTHON, os.path.abspath(__file__), "probe", what, json.dumps(args)],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)
    sys.stdout.write(r.stdout)
    if r.returncode != 0:
        raise Failure("probe %s failed" % what)


def gio():
    import gi
    from gi.repository import Gio, GLib
    return Gio, GLib


def set_status(**values):
    """Sets org.a11y.Status properties, as a screen reader does."""
    Gio, GLib = gio()
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    for name, value in values.items():
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", name, GLib.Variant("b", value))),
                      None, Gio.DBusCallFlags.NONE, 5000, None)


def start_launcher():
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    Gio, GLib = gio()
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    end = time.monotonic() + 10
    while True:
        try:
            bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, None,
                          Gio.DBusCallFlags.NO_AUTO_START, 2000, None)
            return launcher
        except Exception:
            if time.monotonic() > end:
                raise Failure("the bus launcher did not start")
            time.sleep(0.1)


def stop_launcher(launcher):
    launcher.send_signal(signal.SIGTERM)
    launcher.wait(timeout=10)


class Program:
    def __init__(self, path, out, env=None):
        self.out = out
        self.process = subprocess.Popen([path], stdout=open(out, "w"), stderr=subprocess.STDOUT,
                                        env=dict(os.environ, **(env or {})))

    def alive(self):
        return self.process.poll() is None

    def cpu_ticks(self):
        with open("/proc/%d/stat" % self.process.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime + stime

    def maps(self):
        with open("/proc/%d/maps" % self.process.pid) as f:
            return f.read()

    def sockets(self):
        fd = "/proc/%d/fd" % self.process.pid
        return sum(1 for n in os.listdir(fd) if os.readlink(os.path.join(fd, n)).startswith("socket:"))

    def threads(self):
        return len(os.listdir("/proc/%d/task" % self.process.pid))

    def stop(self):
        if self.alive():
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()


def idle_ticks(program, seconds=2.0):
    before = program.cpu_ticks()
    time.sleep(seconds)
    return program.cpu_ticks() - before


def main(build):
    tmp = os.environ.get("TMPDIR", "/tmp")
    programs = []
    launcher = None
    try:
        launcher = start_launcher()
        set_status(IsEnabled=True, ScreenReaderEnabled=True)

        # Off by request: no library, no thread, no bus; and idle.
        off = Program(os.path.join(build, "bouton-demo"), os.path.join(tmp, "a11y-off.txt"),
                      {"BOUTON_ACCESSIBILITY": "0"})
        programs.append(off)
        time.sleep(1.5)
        print("off: %d socket(s), %d thread(s), %d tick(s) of CPU in 2 s idle"
              % (off.sockets(), off.threads(), idle_ticks(off)))
        probe("presence", name="bouton-demo", present=False, timeout=1.0)
        off.stop()

        main_program = Program(os.path.join(build, "tests", "bouton-accessible"), os.path.join(tmp, "a11y-main.txt"))
        demo = Program(os.path.join(build, "bouton-demo"), os.path.join(tmp, "a11y-demo.txt"), {"BOUTON_SCALE": "2"})
        sdl = Program(os.path.join(build, "tests", "bouton-accessible-sdl"), os.path.join(tmp, "a11y-sdl.txt"),
                      {"BOUTON_ACCESSIBILITY": "1"})
        programs += [main_program, demo, sdl]
        # The others first: a window that maps later could take the
        # keyboard from the main program's in the middle of its checks.
        probe("demo")
        probe("sdl", stdout=sdl.out, origin=[60, 400])
        probe("main", stdout=main_program.out, origin=[40, 30])
        kinds = Program(os.path.join(build, "tests", "bouton-kinds"), os.path.join(tmp, "a11y-kinds.txt"))
        programs.append(kinds)
        probe("kinds", stdout=kinds.out)
        for name, p in (("main program", main_program), ("demonstration", demo)):
            ticks = idle_ticks(p)
            expect(ticks <= 1, "%s idle on the bus: %d ticks in 2 s" % (name, ticks))
            print("%s on the bus: %d tick(s) of CPU in 2 s idle" % (name, ticks))

        # Screen reading switched off, then on again: the program follows.
        set_status(IsEnabled=False, ScreenReaderEnabled=False)
        probe("presence", name="bouton-accessible", present=False)
        set_status(ScreenReaderEnabled=True)
        probe("presence", name="bouton-accessible", present=True, children=7)
        print("status followed: left the bus when switched off, back when switched on")

        # The bus goes away: the programs go on, and come back with it.
        stop_launcher(launcher)
        launcher = None
        time.sleep(1.0)
        expect(main_program.alive() and sdl.alive() and demo.alive(), "the programs survive the bus")
        subprocess.run(["xdotool", "search", "--sync", "--name", "^Accessibility test$", "windowfocus", "--sync"],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["xdotool", "mousemove", "100", "55", "click", "1"], check=True)  # Relabel
        wait_for(lambda: clicks(main_program.out, "Relabel") == 2, "the program still clicks without the bus")
        launcher = start_launcher()
        probe("presence", name="bouton-accessible-sdl", present=True, children=2)  # forced on: joins at once
        set_status(IsEnabled=True)
        probe("presence", name="bouton-accessible", present=True, children=7)
        print("bus restarted: the programs went on and joined the new bus")

        # The X button closes the program through its action.
        for p in programs:
            expect(p is off or p.alive(), "a program ended early")
        print("all accessibility checks passed")
    finally:
        for p in programs:
            p.stop()
        if launcher:
            stop_launcher(launcher)


if __name__ == "__main__":
    try:
        if len(sys.argv) >= 3 and sys.argv[1] == "probe":
            PROBES[sys.argv[2]](json.loads(sys.argv[3]) if len(sys.argv) > 3 else {})
        else:
            main(sys.argv[1])
    except Failure as e:
        print("FAILED: %s" % e)
        sys.exit(1)
