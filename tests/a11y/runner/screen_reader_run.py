#!/usr/bin/python3
"""Runs a program as a blind user's desktop does with a screen reader on, and
reports what the screen reader gets.

A private virtual display (Xvfb) with a window manager (openbox), a private
session bus and accessibility bus (the AT-SPI launcher and registry) are
started in a temporary folder that also serves as HOME; the program runs in
them with Qt's accessibility bridge on. The steps of a plan (JSON) are then
carried out: keys pressed and text typed (xdotool), accessibility trees
taken, menu entries run through the accessibility bus as a screen reader
runs them, and every window an entry opens read, closed with Escape and
checked for where the focus went. What happened is written as JSON to the
report file; checking it is the caller's business. Everything started is
stopped by its process id and the temporary folder removed.

Usage: screen_reader_run.py PLAN.json REPORT.json
Plan:  {"program": [path, args...], "cwd": folder, "env": {name: value},
        "steps": [step, ...]}
Steps: {"do": "snap", "name": N}          the whole tree and the focused objects
       {"do": "key", "keys": "ctrl+o Left"}  xdotool key names
       {"do": "type", "text": "abc"}
       {"do": "menu", "path": ["Window", "Tile"], "name": N}   one entry
       {"do": "walk", "name": N, "skip": [entry, ...], "onlyNew": bool}
            every enabled entry of the menu bar but those of "skip" (an
            entry is its path joined by " > ", or a name alone), and with
            onlyNew those run before left out; menus that an entry brings
            in are walked too
Exit status: 0 the plan was carried out (whatever it found), 2 usage,
3 a tool is missing, 4 the program ended or showed no window, 5 a step failed,
6 stopped by SIGTERM.
"""

import faulthandler
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import warnings

warnings.filterwarnings("ignore", category=DeprecationWarning)

TOOLS = ["Xvfb", "openbox", "xdotool", "dbus-daemon"]
ATSPI_FOLDERS = ["/usr/libexec", "/usr/lib/at-spi2-core", "/usr/libexec/at-spi2-core"]
PACKAGES = "xvfb openbox xdotool dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0"

# Roles a user acts on: with an empty name a screen reader says only the role.
INTERACTIVE_ROLES = {
    "push button", "toggle button", "check box", "radio button", "combo box", "text",
    "password text", "entry", "spin button", "slider", "menu item", "check menu item",
    "radio menu item", "page tab", "list", "tree", "table", "tree table", "link", "dial",
}
MAX_CHILDREN = 60      # children read of one object (long lists and tables)
MAX_NODES = 2500       # objects read of one tree
MAX_TEXT = 200         # characters of a text object


class Failure(Exception):
    def __init__(self, status, message):
        super().__init__(message)
        self.status = status


def log(message):
    sys.stderr.write("%s %s\n" % (time.strftime("%H:%M:%S"), message))
    sys.stderr.flush()


def wait_until(seconds, condition, step=0.05, pump=None):
    deadline = time.monotonic() + seconds
    while True:
        if pump:
            pump()
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(step)


# ---------------------------------------------------------------- session

class Session:
    """The display, window manager and buses, each stopped by its pid."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="dotwen-a11y-")
        self.processes = []
        self.env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS",
                     "NO_AT_BRIDGE", "DISPLAY"):
            self.env.pop(name, None)
        for name in ("home", "config", "cache", "data", "state", "runtime"):
            os.makedirs(os.path.join(self.folder, name), mode=0o700)
        self.env.update(HOME=self.path("home"), XDG_CONFIG_HOME=self.path("config"),
                        XDG_CACHE_HOME=self.path("cache"), XDG_DATA_HOME=self.path("data"),
                        XDG_STATE_HOME=self.path("state"), XDG_RUNTIME_DIR=self.path("runtime"),
                        GSETTINGS_BACKEND="memory")
        self.log = open(self.path("session.log"), "w")

    def path(self, name):
        return os.path.join(self.folder, name)

    def start(self, arguments, **options):
        options.setdefault("stdout", self.log)
        options.setdefault("stderr", self.log)
        process = subprocess.Popen(arguments, env=self.env, **options)
        self.processes.append(process)
        return process

    def read_pipe_line(self, arguments, seconds):
        """Starts a helper that writes its address to a pipe; its first line."""
        reader, writer = os.pipe()
        self.start([a.replace("FD", str(writer)) for a in arguments], pass_fds=(writer,))
        os.close(writer)
        text = b""
        deadline = time.monotonic() + seconds
        os.set_blocking(reader, False)
        while b"\n" not in text and time.monotonic() < deadline:
            try:
                chunk = os.read(reader, 256)
                if not chunk:
                    break
                text += chunk
            except BlockingIOError:
                time.sleep(0.02)
        os.close(reader)
        line = text.split(b"\n")[0].decode().strip()
        if not line:
            raise Failure(3, "%s gave no address" % arguments[0])
        return line

    def up(self):
        missing = [tool for tool in TOOLS if not shutil.which(tool)]
        launcher = next((os.path.join(d, "at-spi-bus-launcher") for d in ATSPI_FOLDERS
                         if os.access(os.path.join(d, "at-spi-bus-launcher"), os.X_OK)), None)
        if not launcher:
            missing.append("at-spi-bus-launcher")
        if missing:
            raise Failure(3, "missing: %s (install %s; scripts/install-deps.sh does)" % (
                ", ".join(missing), PACKAGES))
        registry = os.path.join(os.path.dirname(launcher), "at-spi2-registryd")

        display = self.read_pipe_line(["Xvfb", "-displayfd", "FD", "-screen", "0", "1280x1024x24",
                                       "-nolisten", "tcp", "-noreset"], 15)
        self.env["DISPLAY"] = ":" + display
        if not wait_until(10, lambda: self.quiet(["xdotool", "getdisplaygeometry"])):
            raise Failure(3, "the display %s does not answer" % self.env["DISPLAY"])
        self.start(["openbox", "--sm-disable"])
        # Without a window manager nothing gives the focus back when a window closes.
        if not wait_until(10, lambda: self.quiet(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], "window id")):
            raise Failure(3, "the window manager did not start")
        bus = self.path("runtime/bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.read_pipe_line(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + bus,
             "--print-address=FD"], 10)
        # The launcher starts the accessibility bus and says a screen reader is on.
        self.start([launcher, "--launch-immediately", "--a11y=1", "--screen-reader=1"])
        from gi.repository import Gio, GLib
        session = Gio.DBusConnection.new_for_address_sync(
            self.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)

        def a11y_address():
            try:
                reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                          GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NO_AUTO_START, 1000, None)
                return reply.unpack()[0]
            except GLib.Error:
                return None
        address = wait_until(15, a11y_address, 0.1)
        if not address:
            raise Failure(3, "the accessibility bus did not start")
        self.start([registry])
        a11y = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)

        def registry_up():
            try:
                reply = a11y.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                       "NameHasOwner", GLib.Variant("(s)", ("org.a11y.atspi.Registry",)),
                                       GLib.VariantType.new("(b)"), Gio.DBusCallFlags.NONE, 1000, None)
            except GLib.Error:
                return False
            return reply.unpack()[0]
        if not wait_until(15, registry_up, 0.1):
            raise Failure(3, "the accessibility registry did not start")
        for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "HOME", "XDG_RUNTIME_DIR"):
            os.environ[name] = self.env[name]
        # Our reader finds the accessibility bus by its address; the program
        # must not: Qt connects to a bus named so but then stays silent on it.
        os.environ["AT_SPI_BUS_ADDRESS"] = address

    def quiet(self, arguments, wanted=None):
        try:
            result = subprocess.run(arguments, env=self.env, capture_output=True, text=True, timeout=5)
        except (OSError, subprocess.TimeoutExpired):
            return False
        return result.returncode == 0 and (wanted is None or wanted in result.stdout)

    def down(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


# ---------------------------------------------------------------- accessibility

Atspi = None
GLib = None
Gio = None


def safe(call, default=None):
    try:
        return call()
    except Exception:  # noqa: BLE001 - a dead object or a D-Bus error
        return default


def role_of(acc):
    return safe(lambda: acc.get_role_name(), "?")


def name_of(acc):
    return safe(lambda: acc.get_name(), "") or ""


def states_of(acc):
    state_set = safe(lambda: acc.get_state_set())
    states = safe(lambda: state_set.get_states(), []) if state_set else []
    return sorted(state.value_nick for state in states or [])


def key_of(acc):
    return safe(lambda: acc.path)


def label_of(acc):
    return '%s "%s"' % (role_of(acc), name_of(acc))


def where(acc):
    """The object and its ancestors below the application, outermost first."""
    labels = []
    node = acc
    for _ in range(60):
        if node is None or role_of(node) == "application":
            break
        labels.append(label_of(node))
        node = safe(lambda n=node: n.get_parent())
    return " > ".join(reversed(labels))


def children_of(acc, limit=None):
    count = safe(lambda: acc.get_child_count(), 0) or 0
    if limit is not None:
        count = min(count, limit)
    out = []
    for index in range(count):
        child = safe(lambda i=index: acc.get_child_at_index(i))
        if child is not None:
            out.append(child)
    return out


def tree(acc, counter=None, depth=0):
    """The subtree as nested dicts: role, name, description, states, the
    labelled-by relations of an object without a name, the text and caret of
    a text object, children."""
    counter = counter if counter is not None else {"nodes": 0}
    counter["nodes"] += 1
    node = {"role": role_of(acc), "name": name_of(acc),
            "description": safe(lambda: acc.get_description(), "") or "", "states": states_of(acc)}
    if not node["name"]:
        relations = []
        for relation in safe(lambda: acc.get_relation_set(), []) or []:
            kind = safe(lambda r=relation: r.get_relation_type().value_nick, "?")
            if kind == "labelled-by":
                for index in range(safe(lambda r=relation: r.get_n_targets(), 0) or 0):
                    target = safe(lambda r=relation, i=index: r.get_target(i))
                    if target is not None:
                        relations.append(label_of(target))
        if relations:
            node["labelledBy"] = relations
    if node["role"] in ("text", "terminal", "entry"):
        count = safe(lambda: acc.get_character_count(), 0) or 0
        node["text"] = safe(lambda: Atspi.Text.get_text(acc, 0, min(count, MAX_TEXT)), "") or ""
        node["caret"] = safe(lambda: acc.get_caret_offset(), -1)
    total = safe(lambda: acc.get_child_count(), 0) or 0
    node["childCount"] = total
    node["children"] = []
    if depth < 40:
        for child in children_of(acc, MAX_CHILDREN):
            if counter["nodes"] >= MAX_NODES:
                node["cut"] = True
                break
            node["children"].append(tree(child, counter, depth + 1))
    return node


def focused_in(node, trail=()):
    """Where the objects of a dumped tree that say they are focused lie."""
    here = trail + ('%s "%s"' % (node["role"], node["name"]),)
    found = [" > ".join(here)] if "focused" in node["states"] else []
    for child in node["children"]:
        found += focused_in(child, here)
    return found


class Program:
    def __init__(self, session, plan, out_folder):
        self.session = session
        self.plan = plan
        self.report = {"steps": [], "events": [], "commands": [], "snaps": {}}
        self.focus = None       # the last object that gained the focus
        self.step = 0
        env = dict(session.env)
        env.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        env.update(plan.get("env", {}))
        self.log_path = os.path.join(out_folder, "program.log")
        with open(self.log_path, "w") as output:
            self.process = subprocess.Popen(plan["program"], cwd=plan.get("cwd") or None, env=env,
                                            stdout=output, stderr=subprocess.STDOUT)
        session.processes.append(self.process)
        self.done = set()       # the entries run so far, by path

    # ---- events ----

    def listen(self):
        def on_event(event):
            source = event.source
            if safe(lambda: source.get_process_id()) != self.process.pid:
                return
            kind = event.type
            if kind.startswith("object:state-changed:"):
                if event.detail1 == 0:
                    return
                if kind.endswith(":focused"):
                    self.focus = source
            entry = {"step": self.step, "type": kind, "source": label_of(source),
                     "detail1": event.detail1, "detail2": event.detail2}
            if kind.startswith("object:text-changed") and isinstance(safe(lambda: event.any_data), str):
                entry["text"] = event.any_data
            self.report["events"].append(entry)
        self.listener = Atspi.EventListener.new(on_event)
        # A name or value change of the focused object is read out as a move.
        for kind in ("object:state-changed:focused", "object:text-caret-moved", "object:text-changed:insert",
                     "object:text-changed:delete", "window:activate", "object:property-change:accessible-name",
                     "object:property-change:accessible-value"):
            self.listener.register(kind)

    def pump(self):
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def settle(self, seconds):
        wait_until(seconds, lambda: False, 0.02, self.pump)

    # ---- the program's objects ----

    def application(self):
        desktop = Atspi.get_desktop(0)
        for app in children_of(desktop):
            if safe(lambda a=app: a.get_process_id()) == self.process.pid and children_of(app):
                return app
        return None

    def windows(self):
        app = self.application()
        return {key_of(w): w for w in children_of(app)} if app else {}

    def main_window(self):
        app = self.application()
        frames = [w for w in children_of(app) if role_of(w) == "frame"] if app else []
        return frames[0] if frames else None

    def menu_entries(self):
        """Every entry of the main window's menu bar: (path, object)."""
        frame = self.main_window()
        bar = next((c for c in children_of(frame) if role_of(c) == "menu bar"), None) if frame else None
        entries = []

        def collect(container, path):
            for item in children_of(container):
                role = role_of(item)
                if role not in ("menu item", "check menu item", "radio menu item", "menu"):
                    continue
                name = name_of(item)
                submenu = next((c for c in children_of(item) if role_of(c) in ("menu", "popup menu")), None)
                if submenu is not None:
                    collect(submenu, path + [name])
                elif path:
                    entries.append((path + [name], item))
        if bar is not None:
            collect(bar, [])
        return entries

    # ---- steps ----

    def start(self):
        if not wait_until(30, lambda: self.process.poll() is not None or self.application() is not None, 0.1,
                          self.pump):
            raise Failure(4, "the program did not appear on the accessibility bus")
        if self.process.poll() is not None:
            raise Failure(4, "the program ended with status %d" % self.process.returncode)
        result = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.process.pid)],
                                env=self.session.env, capture_output=True, text=True, timeout=30)
        windows = result.stdout.split()
        if not windows:
            raise Failure(4, "the program showed no window")
        subprocess.run(["xdotool", "windowactivate", "--sync", windows[0]], env=self.session.env,
                       capture_output=True, timeout=10)
        wait_until(10, lambda: self.focus is not None, 0.05, self.pump)
        self.settle(0.5)

    def xdotool(self, arguments):
        subprocess.run(["xdotool"] + arguments, env=self.session.env, capture_output=True, timeout=30)
        self.settle(0.4)

    def snap(self, name):
        app = self.application()
        if app is None:
            raise Failure(4, "the program is gone")
        dumped = tree(app)
        self.report["snaps"][name] = {"tree": dumped,
                                      "focused": [f.split(" > ", 1)[1] for f in focused_in(dumped)]}

    def press(self, item):
        """Presses the entry as a screen reader does, without waiting for the
        answer: an entry that opens a modal window answers when it closes."""
        answer = {"done": False}

        def answered(connection, result):
            try:
                connection.call_finish(result)
            except GLib.Error as error:
                answer["error"] = error.message
            answer["done"] = True
        self.bus.call(item.app.bus_name, item.path, "org.a11y.atspi.Action", "DoAction", GLib.Variant("(i)", (0,)),
                      GLib.VariantType.new("(b)"), Gio.DBusCallFlags.NONE, -1, None, answered)
        return answer

    def run_entry(self, where_, path, item):
        """Runs one menu entry and reads, closes and follows every window it opens."""
        started = time.monotonic()
        log("  %s" % " > ".join(path))
        record = {"where": where_, "path": path, "focusBefore": where(self.focus) if self.focus else "",
                  "windows": []}
        before_focus = key_of(self.focus) if self.focus else None
        before = set(self.windows())

        def opened():
            return [w for k, w in self.windows().items() if k not in before and "showing" in states_of(w)]
        answer = self.press(item)
        # The entry has done its work when it answers; a window it opens
        # shows before that, or while it waits (a modal window).
        wait_until(10, lambda: answer["done"] or opened(), 0.02, self.pump)
        for round_ in range(4):
            windows = wait_until(0.3 if round_ else 0.1 if answer["done"] else 3, opened, 0.02, self.pump)
            if not windows:
                break
            for window in windows:
                # A window read once is not read again, even when it stays.
                before.add(key_of(window))
                record["windows"].append(self.read_and_close(window, before_focus))
        if "error" in answer:
            record["error"] = answer["error"]
        record["seconds"] = round(time.monotonic() - started, 2)
        self.report["commands"].append(record)
        return record

    def focus_inside(self, window):
        return self.focus is not None and where(self.focus).startswith(label_of(window))

    def read_and_close(self, window, before_focus):
        # The window is read once it has taken the focus. The waits for what
        # must happen are long: they end as soon as it does, and a loaded
        # machine may take seconds to show a window or give the focus back.
        took = wait_until(6, lambda: self.focus is not None and key_of(self.focus) != before_focus
                          and self.focus_inside(window), 0.05, self.pump)
        self.settle(0.1)
        dumped = tree(window)
        entry = {"window": label_of(window), "tree": dumped, "tookFocus": bool(took),
                 "focusOpen": where(self.focus) if self.focus else "", "focused": focused_in(dumped)}
        # Keys go to the window that has the focus: never to another one.
        if not took:
            entry["leftOpen"] = True
            return entry
        subprocess.run(["xdotool", "key", "Escape"], env=self.session.env, capture_output=True, timeout=10)
        gone = wait_until(6, lambda: key_of(window) not in self.windows()
                          or "showing" not in states_of(window), 0.05, self.pump)
        entry["escapeCloses"] = bool(gone)
        if not gone and self.focus_inside(window):
            subprocess.run(["xdotool", "key", "alt+F4"], env=self.session.env, capture_output=True, timeout=10)
            gone = wait_until(6, lambda: key_of(window) not in self.windows()
                              or "showing" not in states_of(window), 0.05, self.pump)
        if not gone:
            entry["leftOpen"] = True
        back = wait_until(6, lambda: self.focus is not None and key_of(self.focus) == before_focus,
                          0.05, self.pump)
        entry["focusBack"] = bool(back)
        entry["focusAfter"] = where(self.focus) if self.focus else ""
        return entry

    def menu_bar_keys(self):
        """The menu bar's menus as objects: they change when another window's
        menus come in, or when the same menus are made anew."""
        frame = self.main_window()
        bar = next((c for c in children_of(frame) if role_of(c) == "menu bar"), None) if frame else None
        return tuple(key_of(c) for c in children_of(bar)) if bar is not None else ()

    def walk(self, step):
        """Runs the entries of the menu bar one by one; when an entry changes
        the menus, they are read anew and the walk goes on with the entries
        not yet tried. An entry is tried once per set of menus (their names),
        so the menus of a window that comes in are walked as well."""
        skip = set(step.get("skip", []))
        tried = set()
        while True:
            entries = self.menu_entries()
            menus = tuple(sorted({path[0] for path, _ in entries}))
            bar = self.menu_bar_keys()
            pending = [(path, item) for path, item in entries if (menus, " > ".join(path)) not in tried]
            log("walk %s: %d entries, %d not tried" % (step["name"], len(entries), len(pending)))
            changed = False
            for path, item in pending:
                joined = " > ".join(path)
                tried.add((menus, joined))
                if joined in skip or path[-1] in skip:
                    continue
                if step.get("onlyNew") and joined in self.done:
                    continue
                states = states_of(item)
                if "enabled" not in states or "sensitive" not in states:
                    continue
                self.done.add(joined)
                self.run_entry(step["name"], path, item)
                if self.process.poll() is not None:
                    raise Failure(4, "the program ended after %s with status %d" % (joined, self.process.returncode))
                if self.menu_bar_keys() != bar:
                    changed = True
                    break
            if not changed:
                return

    def menu(self, step):
        entries = dict((" > ".join(p), i) for p, i in self.menu_entries())
        item = entries.get(" > ".join(step["path"]))
        if item is None:
            raise Failure(5, "no menu entry %s" % " > ".join(step["path"]))
        self.run_entry(step.get("name", ""), step["path"], item)
        self.settle(0.3)

    def run(self):
        self.listen()
        self.bus = Gio.DBusConnection.new_for_address_sync(
            os.environ["AT_SPI_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self.start()
        for index, step in enumerate(self.plan["steps"]):
            self.step = index
            started = time.monotonic()
            kind = step["do"]
            if self.process.poll() is not None:
                raise Failure(4, "the program ended before step %d" % index)
            if kind == "snap":
                self.snap(step["name"])
            elif kind == "key":
                self.xdotool(["key", "--delay", "60"] + step["keys"].split())
            elif kind == "type":
                self.xdotool(["type", "--delay", "40", "--", step["text"]])
            elif kind == "menu":
                self.menu(step)
            elif kind == "walk":
                self.walk(step)
            else:
                raise Failure(2, "unknown step %s" % kind)
            self.report["steps"].append({"do": kind, "seconds": round(time.monotonic() - started, 2)})
            log("step %d %s: %.1f s" % (index, kind, time.monotonic() - started))


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    with open(sys.argv[1], encoding="utf-8") as handle:
        plan = json.load(handle)
    report_path = sys.argv[2]
    try:
        import gi
        gi.require_version("Atspi", "2.0")
        gi.require_version("Gio", "2.0")
    except (ImportError, ValueError):
        sys.stderr.write("missing: python3-gi and gir1.2-atspi-2.0 (scripts/install-deps.sh installs them)\n")
        return 3
    # Stopped from outside (a test's time limit), everything started is
    # still stopped; SIGUSR1 writes where the runner is to standard error.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(6))
    faulthandler.register(signal.SIGUSR1)
    session = Session()
    status = 0
    program = None
    try:
        session.up()
        global Atspi, GLib, Gio
        from gi.repository import Atspi as atspi_module, GLib as glib_module, Gio as gio_module
        Atspi, GLib, Gio = atspi_module, glib_module, gio_module
        Atspi.init()
        Atspi.set_timeout(3000, 15000)
        program = Program(session, plan, os.path.dirname(os.path.abspath(report_path)))
        program.run()
    except Failure as failure:
        sys.stderr.write("screen_reader_run: %s\n" % failure)
        status = failure.status
    finally:
        if program is not None:
            program.report["status"] = status
            with open(report_path, "w", encoding="utf-8") as handle:
                json.dump(program.report, handle, ensure_ascii=False, indent=1)
        session.down()
    return status


if __name__ == "__main__":
    sys.exit(main())
