"""Runs the real program on a private X server and session bus, the way a user meets it.

A Desktop owns one Xvfb, one dbus-daemon and a throw-away home; programs started on it share
all three, as two launches by the same user would. What a screen reader sees of a program,
its accessibility tree, is read over AT-SPI. E2ETestCase hands out Desktops and, when a test
fails on one, keeps its transcripts, the programs' output, the settings file and a
screenshot in the output folder.

Every wait here polls for a condition with a generous timeout: a slow machine makes a test
slower, never red.
"""

import configparser
import contextlib
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

from Xlib import X, XK, display as xdisplay, protocol

HERE = os.path.dirname(os.path.abspath(__file__))
SCENARIOS = os.path.join(HERE, "scenarios")
DEFAULT_TIMEOUT = 10.0
SETTINGS_RELATIVE = os.path.join("Vesk", "DOVRELL", "dovrell.ini")

# Reads a program's accessibility tree in a process of its own (see the script).
ACCESSIBILITY_TREE = os.path.join(HERE, "accessibility_tree.py")
SYSTEM_PYTHON = "/usr/bin/python3"

# The interface a running program publishes on the session bus.
BUS_NAME = "cz.korvath.Pellamor"
BUS_PATH = "/cz/korvath/Pellamor"


def binary():
    path = os.environ.get("PELLAMOR_BINARY", "")
    if not path or not os.access(path, os.X_OK):
        raise unittest.SkipTest("PELLAMOR_BINARY does not name the built program")
    return path


def scenario(name):
    return os.path.join(SCENARIOS, name)


def wait_until(condition, timeout=DEFAULT_TIMEOUT, what="condition", interval=0.05):
    """Polls `condition` until it returns something true, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def send_control(path, event, timeout=DEFAULT_TIMEOUT):
    """Writes one event to the simulated client's control socket at `path` (waiting for the
    socket to appear) and returns its answer, "ok" or "error: ..."."""
    wait_until(lambda: os.path.exists(path), timeout, "the control socket %s" % path)
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as channel:
        channel.settimeout(timeout)
        channel.connect(path)
        channel.sendall(json.dumps(event, ensure_ascii=False).encode("utf-8") + b"\n")
        answer = b""
        while not answer.endswith(b"\n"):
            chunk = channel.recv(4096)
            if not chunk:
                break
            answer += chunk
    return answer.decode("utf-8").strip()


class Transcript:
    """The lines a program wrote with --transcript: one outgoing call each, fields split by
    tabs."""

    # A field's backslash, tab, CR and LF are written as two characters each.
    _ESCAPES = {"\\": "\\", "t": "\t", "r": "\r", "n": "\n"}

    def __init__(self, path):
        self.path = path

    @classmethod
    def fields(cls, line):
        """The line's fields as the program gave them, escapes undone."""
        return [re.sub(r"\\(.)", lambda m: cls._ESCAPES.get(m.group(1), m.group(0)), field)
                for field in line.split("\t")]

    def lines(self):
        try:
            with open(self.path, "rb") as f:
                data = f.read()
        except FileNotFoundError:
            return []
        # A line still being written has no LF yet: leave it for the next look.
        complete = data[: data.rfind(b"\n") + 1]
        return complete.decode("utf-8").splitlines()

    def matching(self, pattern, after=0):
        """The lines from index `after` on that match `pattern`."""
        regex = re.compile(pattern)
        return [line for line in self.lines()[after:] if regex.search(line)]

    def wait_for_line(self, pattern, timeout=DEFAULT_TIMEOUT, after=0):
        """Waits for a line matching `pattern` at index `after` or later; returns its index
        and the match."""
        regex = re.compile(pattern)

        def find():
            for index, line in enumerate(self.lines()[after:], start=after):
                match = regex.search(line)
                if match:
                    return index, match
            return None

        return wait_until(find, timeout, "transcript line /%s/ in %s" % (pattern, self.path))

    def wait_for_count(self, pattern, count, timeout=DEFAULT_TIMEOUT):
        return wait_until(lambda: len(self.matching(pattern)) >= count, timeout,
                          "%d transcript lines /%s/ in %s" % (count, pattern, self.path))


class Accessible:
    """One node of a program's accessibility tree, as a screen reader sees it: role name
    ("label", "list item", ...), accessible name, a few states ("checked", "focused",
    "selected", ...) and children."""

    def __init__(self, role, name, states, children):
        self.role = role
        self.name = name
        self.states = set(states)
        self.children = [Accessible(*child) for child in children]

    def find_all(self, role, name=None):
        """This node and its descendants of `role` (and `name`, when given), depth first."""
        found = [self] if self.role == role and name in (None, self.name) else []
        for child in self.children:
            found += child.find_all(role, name)
        return found

    def find(self, role, name=None):
        """The first node of `role` (and `name`); None when there is none."""
        found = self.find_all(role, name)
        return found[0] if found else None

    def __repr__(self):
        return "Accessible(%r, %r)" % (self.role, self.name)


class Program:
    """One started program: its process, its transcript and its captured output."""

    def __init__(self, name, popen, transcript, stdout_path, stderr_path):
        self.name = name
        self.popen = popen
        self.transcript = transcript
        self.stdout_path = stdout_path
        self.stderr_path = stderr_path

    def alive(self):
        return self.popen.poll() is None

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """The exit code; fails when the program is still running after `timeout`."""
        try:
            return self.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("%s still running after %.0f s" % (self.name, timeout))

    def stop(self):
        if self.popen.poll() is not None:
            return
        self.popen.send_signal(signal.SIGTERM)
        try:
            self.popen.wait(5)
        except subprocess.TimeoutExpired:
            self.popen.kill()
            self.popen.wait()


# Keysym names as xdotool takes them ("x", "Control_L"); PageUp and PageDown by those names,
# not by their aliases Prior and Next.
KEYSYM_NAMES = {value: name[3:] for name, value in vars(XK).items() if name.startswith("XK_")}
KEYSYM_NAMES.update({XK.XK_Page_Up: "Page_Up", XK.XK_Page_Down: "Page_Down"})


class KeyWitness:
    """A window of another application on the desktop that notes every key pressed in it, to
    tell which keys reach the focused application and which were taken on their way. It
    uses an X connection of its own."""

    def __init__(self, display_name, title):
        self._x = xdisplay.Display(display_name)
        screen = self._x.screen()
        self._window = screen.root.create_window(
            0, 0, 320, 120, 0, screen.root_depth, event_mask=X.KeyPressMask)
        self._window.set_wm_name(title)
        self._window.map()
        self._x.sync()
        self.wid = self._window.id
        self._pressed = []

    def pressed(self):
        """The names of the keys pressed in the window so far, in order ("Page_Up", "x", ...)."""
        while self._x.pending_events():
            event = self._x.next_event()
            if event.type == X.KeyPress:
                keysym = self._x.keycode_to_keysym(event.detail, 0)
                self._pressed.append(KEYSYM_NAMES.get(keysym, str(keysym)))
        return list(self._pressed)

    def close(self):
        self._x.close()


class Desktop:
    """A private X server, a private session bus and an empty home for the program; by
    default a notification area (trayer) too, and on request a window manager (openbox)."""

    def __init__(self, work_dir, tray=True, window_manager=False):
        self.work_dir = work_dir
        self.tray = tray
        self.window_manager = window_manager
        self.home = os.path.join(work_dir, "home")
        self.config_home = os.path.join(work_dir, "config")
        self.runtime_dir = os.path.join(work_dir, "runtime")
        for folder in (self.home, self.config_home):
            os.makedirs(folder)
        os.makedirs(self.runtime_dir, mode=0o700)
        self.programs = []
        self._services = []  # Popen objects of Xvfb and dbus-daemon
        self._witnesses = []
        self._x = None
        self.display_name = None
        self.bus_address = None
        self.accessibility_problem = None  # why the last look at a program's tree failed

    # --- start and stop -------------------------------------------------------------------

    def start(self):
        self._start_x()
        self._start_bus()
        if self.window_manager:
            self.start_service("openbox", ["openbox", "--sm-disable"],
                                lambda: self._root_property("_NET_SUPPORTING_WM_CHECK"))
        if self.tray:
            tray_selection = self._x.intern_atom("_NET_SYSTEM_TRAY_S0")
            self.start_service(
                "trayer", ["trayer", "--edge", "bottom", "--align", "right", "--widthtype",
                           "request", "--height", "32", "--SetDockType", "true"],
                lambda: self._x.get_selection_owner(tray_selection) != X.NONE)

    def start_service(self, name, command, ready):
        """Starts a desktop service, or another program the test needs on the desktop, and
        waits until `ready()` says it serves. Its output goes to NAME.log in the work folder;
        it is stopped with the desktop."""
        env = self.environment()
        env["NO_AT_BRIDGE"] = "1"  # not on the accessibility bus the tests read
        with open(os.path.join(self.work_dir, name + ".log"), "wb") as log:
            service = subprocess.Popen(command, env=env, cwd=self.home,
                                       stdin=subprocess.DEVNULL, stdout=log,
                                       stderr=subprocess.STDOUT)
        self._services.append(service)
        wait_until(ready, what="%s to start" % name)

    def _root_property(self, name):
        root = self._x.screen().root
        return root.get_full_property(self._x.intern_atom(name), X.AnyPropertyType)

    def _start_x(self):
        read_fd, write_fd = os.pipe()
        with open(os.path.join(self.work_dir, "xvfb.log"), "wb") as log:
            xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd), "-noreset", "-nolisten", "tcp",
                 "-screen", "0", "1280x800x24"],
                pass_fds=(write_fd,), stdout=log, stderr=subprocess.STDOUT)
        self._services.append(xvfb)
        os.close(write_fd)
        number = self._read_first_line(read_fd, "Xvfb display number")
        self.display_name = ":" + number
        self._x = xdisplay.Display(self.display_name)

    def _start_bus(self):
        # Services the bus starts on demand get its environment: the accessibility bus
        # launcher puts its socket under XDG_RUNTIME_DIR (else under ~/.cache, shared by
        # desktops running side by side) and its address on this X server.
        env = self._desktop_environment()
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        read_fd, write_fd = os.pipe()
        with open(os.path.join(self.work_dir, "dbus.log"), "wb") as log:
            bus = subprocess.Popen(
                ["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write_fd],
                pass_fds=(write_fd,), env=env, cwd=self.home, stdout=subprocess.DEVNULL,
                stderr=log)
        self._services.append(bus)
        os.close(write_fd)
        self.bus_address = self._read_first_line(read_fd, "session bus address")

    @staticmethod
    def _read_first_line(fd, what):
        with os.fdopen(fd, "rb") as pipe:
            line = pipe.readline().decode().strip()
        if not line:
            raise RuntimeError("no %s" % what)
        return line

    def stop(self):
        for program in self.programs:
            program.stop()
        for witness in self._witnesses:
            witness.close()
        self._witnesses.clear()
        if self._x is not None:
            self._x.close()
            self._x = None
        for service in reversed(self._services):
            if service.poll() is None:
                service.terminate()
                try:
                    service.wait(5)
                except subprocess.TimeoutExpired:
                    service.kill()
                    service.wait()
        self._services.clear()

    # --- the program ----------------------------------------------------------------------

    def _desktop_environment(self):
        # The program's own PELLAMOR_* variables would change its backends; Qt must pick
        # the X server, not the offscreen platform the unit tests use.
        env = {name: value for name, value in os.environ.items()
               if not name.startswith("PELLAMOR_")
               and name not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY")}
        env.update(DISPLAY=self.display_name, HOME=self.home, XDG_CONFIG_HOME=self.config_home,
                   XDG_RUNTIME_DIR=self.runtime_dir)
        return env

    def environment(self):
        env = self._desktop_environment()
        env.update(DBUS_SESSION_BUS_ADDRESS=self.bus_address)
        return env

    def launch(self, *arguments, scenario_file=None):
        """Starts the program with the silent backends and its own transcript."""
        name = "pellamor-%d" % (len(self.programs) + 1)
        base = os.path.join(self.work_dir, name)
        command = [binary(), "--reader=silent", "--engine=silent", "--sound=silent",
                   "--transcript=" + base + ".transcript"]
        if scenario_file:
            command.append("--client=sim:" + scenario_file)
        command += arguments
        with open(base + ".stdout", "wb") as out, open(base + ".stderr", "wb") as err:
            popen = subprocess.Popen(command, env=self.environment(), cwd=self.home,
                                     stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        program = Program(name, popen, Transcript(base + ".transcript"), base + ".stdout",
                          base + ".stderr")
        self.programs.append(program)
        return program

    @property
    def settings_path(self):
        return os.path.join(self.config_home, SETTINGS_RELATIVE)

    def write_settings(self, text):
        os.makedirs(os.path.dirname(self.settings_path), exist_ok=True)
        with open(self.settings_path, "w", encoding="utf-8") as f:
            f.write(text)

    def read_settings(self):
        """The settings file parsed; fails on a file that is not clean INI."""
        parser = configparser.ConfigParser(interpolation=None, comment_prefixes=(";",))
        parser.optionxform = str
        with open(self.settings_path, encoding="utf-8-sig") as f:
            parser.read_file(f)
        return parser

    def bus_call(self, interface, method, *arguments):
        """Calls a method of the running program's object on the session bus; the reply
        text, or raises CalledProcessError."""
        command = ["gdbus", "call", "--session", "--dest", BUS_NAME, "--object-path",
                   BUS_PATH, "--method", interface + "." + method, *arguments]
        return subprocess.run(command, env=self.environment(), check=True, timeout=DEFAULT_TIMEOUT,
                              capture_output=True, text=True).stdout

    def bus_name_owned(self, name=BUS_NAME):
        result = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
             "string:" + name],
            env=self.environment(), timeout=DEFAULT_TIMEOUT, capture_output=True, text=True,
            check=True)
        return "boolean true" in result.stdout

    # --- windows --------------------------------------------------------------------------

    def _xdotool(self, *arguments, timeout=DEFAULT_TIMEOUT, check=True):
        return subprocess.run(["xdotool", *arguments], env=self.environment(), timeout=timeout,
                              capture_output=True, text=True, check=check)

    def window_ids(self, title):
        """The program's top-level windows whose title matches the regular expression
        `title`. Qt's hidden 1x1 client-leader window carries the application name as its
        title too, but no class: leaving out windows without one leaves it out."""
        result = self._xdotool("search", "--name", title, check=False)
        return [wid for wid in map(int, result.stdout.split()) if self._has_class(wid)]

    def visible_program_windows(self):
        """Every viewable window of the program's class, popup menus included."""
        result = self._xdotool("search", "--onlyvisible", "--class", "^pellamor$", check=False)
        return [int(wid) for wid in result.stdout.split()]

    def _has_class(self, wid):
        try:
            return self._x.create_resource_object("window", wid).get_wm_class() is not None
        except Exception:  # gone meanwhile
            return False

    def window_id(self, title, timeout=DEFAULT_TIMEOUT):
        """The program's newest window whose title matches `title`, waiting for it."""
        ids = wait_until(lambda: self.window_ids(title), timeout, "a window titled /%s/" % title)
        return max(ids)

    def is_viewable(self, wid):
        result = subprocess.run(["xwininfo", "-id", str(wid)], env=self.environment(),
                                timeout=DEFAULT_TIMEOUT, capture_output=True, text=True)
        return result.returncode == 0 and "Map State: IsViewable" in result.stdout

    def wait_viewable(self, wid, viewable=True, timeout=DEFAULT_TIMEOUT):
        wait_until(lambda: self.is_viewable(wid) == viewable, timeout,
                   "window %d to be %s" % (wid, "viewable" if viewable else "not viewable"))

    def tray_icon(self, timeout=DEFAULT_TIMEOUT):
        """The program's icon in the notification area: its window embedded in the tray
        (a window of the program's class below another application's window)."""
        root = self._x.screen().root

        def embedded():
            pending = [(child, False) for child in root.query_tree().children]
            while pending:
                window, nested = pending.pop()
                try:
                    wm_class = window.get_wm_class()
                    if nested and wm_class and wm_class[0] == "pellamor":
                        return window.id
                    nested = nested or (wm_class is not None and wm_class[0] != "pellamor")
                    pending += [(child, nested) for child in window.query_tree().children]
                except Exception:  # gone meanwhile
                    continue
            return None

        return wait_until(embedded, timeout, "the tray icon")

    def right_click(self, wid):
        """Clicks the right mouse button in the middle of the window, through XTEST."""
        geometry = self._x.create_resource_object("window", wid).get_geometry()
        self._xdotool("mousemove", "--window", str(wid), str(geometry.width // 2),
                      str(geometry.height // 2), "click", "3")

    def wm_state(self, wid):
        """The window's state as the window manager set it: 1 normal, 3 iconic (minimised),
        None when it set none."""
        try:
            state = self._x.create_resource_object("window", wid).get_wm_state()
        except Exception:  # gone meanwhile
            return None
        return state.state if state else None

    def wait_wm_state(self, wid, state, timeout=DEFAULT_TIMEOUT):
        wait_until(lambda: self.wm_state(wid) == state, timeout,
                   "window %d to reach WM_STATE %d" % (wid, state))

    def any_viewable(self, title):
        return any(self.is_viewable(wid) for wid in self.window_ids(title))

    def focus(self, wid):
        """Gives the window the keyboard focus once it is on screen, as a window manager
        does when the user switches to it."""
        self.wait_viewable(wid)
        self._xdotool("windowfocus", "--sync", str(wid))

    def keys(self, wid, *keys):
        """Focuses the window once it is on screen and types the keys through XTEST, as a
        keyboard would."""
        self.focus(wid)
        self._xdotool("key", "--delay", "50", *keys)

    def type_text(self, wid, text):
        """Focuses the window and types the text through XTEST. A character the keyboard map
        lacks (such as "ř") is typed on a spare key that xdotool maps to it for the moment;
        the program follows that change of the map as it follows any other."""
        self.focus(wid)
        self._xdotool("type", "--delay", "50", "--", text)

    def chord(self, wid, modifiers, key):
        """Focuses the window and presses `key` while `modifiers` ("ctrl+alt") are held,
        letting go of them only after the key, as a hand does (xdotool's "key ctrl+alt+s"
        releases the modifiers before the S)."""
        self.focus(wid)
        self._xdotool("keydown", modifiers)
        try:
            self._xdotool("key", key)
        finally:
            self._xdotool("keyup", "+".join(reversed(modifiers.split("+"))))

    def key_witness(self, title="Other application"):
        """Opens a window of another application that notes the keys pressed in it, and
        waits until it is on screen."""
        witness = KeyWitness(self.display_name, title)
        self._witnesses.append(witness)
        self.wait_viewable(witness.wid)
        return witness

    def focused_window(self):
        focus = self._x.get_input_focus().focus
        return focus if isinstance(focus, int) else focus.id

    def wait_focused(self, wid, timeout=DEFAULT_TIMEOUT):
        wait_until(lambda: self.focused_window() == wid, timeout,
                   "window %d to have the keyboard focus" % wid)

    def close_box(self, wid):
        """Asks the window to close with WM_DELETE_WINDOW, as a window manager's close box
        does."""
        x = self._x
        protocols = x.intern_atom("WM_PROTOCOLS")
        delete = x.intern_atom("WM_DELETE_WINDOW")
        window = x.create_resource_object("window", wid)
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        x.flush()

    # --- what a screen reader reads ------------------------------------------------------

    def accessible_tree(self, program):
        """The program's accessibility tree read over AT-SPI, or None while it cannot be read
        (accessibility_problem says why). The first look starts the accessibility bus; a
        program that is already running registers on it a moment later."""
        try:
            import gi
            gi.require_version("Atspi", "2.0")
        except (ImportError, ValueError) as error:
            raise unittest.SkipTest("AT-SPI for Python missing (scripts/setup installs "
                                    "gir1.2-atspi-2.0): %s" % error)
        result = subprocess.run([SYSTEM_PYTHON, ACCESSIBILITY_TREE, str(program.popen.pid)],
                                env=self.environment(), timeout=60, capture_output=True,
                                text=True)
        if result.returncode != 0:
            # Such as a node that went away while it was read: the next look sees the new tree.
            lines = result.stderr.strip().splitlines()
            self.accessibility_problem = "reading it failed: %s" % (lines[-1] if lines else
                                                                     result.returncode)
            return None
        tree = json.loads(result.stdout)
        if not tree:
            self.accessibility_problem = "%s is not registered on the accessibility bus" % (
                program.name)
            return None
        self.accessibility_problem = None
        return Accessible(*tree)

    def wait_accessible(self, program, condition, what, timeout=DEFAULT_TIMEOUT):
        """Reads the accessibility tree until `condition(tree)` returns something true, which
        is returned."""
        def look():
            tree = self.accessible_tree(program)
            return condition(tree) if tree is not None else None

        try:
            return wait_until(look, timeout, what, interval=0.1)
        except AssertionError as error:
            if self.accessibility_problem:
                raise AssertionError("%s; last look: %s" % (error, self.accessibility_problem))
            raise

    def screenshot(self, path):
        """Saves the whole screen as PNG; false when no screenshot could be taken."""
        try:
            result = subprocess.run(["import", "-window", "root", path],
                                    env=self.environment(), timeout=30, capture_output=True)
        except (OSError, subprocess.TimeoutExpired):
            return False
        return result.returncode == 0


class E2ETestCase(unittest.TestCase):
    """Gives tests desktops of their own. When a test fails inside `with self.desktop()`,
    what shows what happened is kept under $PELLAMOR_E2E_OUTPUT (default: a folder in the
    temp dir) and the paths are printed."""

    @contextlib.contextmanager
    def desktop(self, label="desktop", **options):
        work_dir = tempfile.mkdtemp(prefix="pellamor-e2e-")
        desktop = Desktop(work_dir, **options)
        try:
            desktop.start()
            yield desktop
        except BaseException:
            try:
                self._keep_evidence(desktop, label)
            except Exception as error:  # never hide the failure itself
                print("e2e: could not keep the evidence: %s" % error, file=sys.stderr)
            raise
        finally:
            desktop.stop()
            shutil.rmtree(work_dir, ignore_errors=True)

    def assert_accessible(self, desktop, program, read, expected, what):
        """Reads the program's accessibility tree until `read(tree)` equals `expected`; when
        it never does, fails showing what was read last, or why nothing could be read."""
        seen = []

        def matches(tree):
            seen.append(read(tree))
            return seen[-1] == expected

        try:
            desktop.wait_accessible(program, matches, what)
            return
        except AssertionError as error:
            timeout = error
        if seen:
            self.assertEqual(expected, seen[-1], what)
        raise timeout

    def output_path(self, *names):
        """A path in this test's output folder, which is created."""
        root = os.environ.get("PELLAMOR_E2E_OUTPUT") or os.path.join(tempfile.gettempdir(),
                                                                     "pellamor-e2e-output")
        path = os.path.join(root, self.id(), *names)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        return path

    def _keep_evidence(self, desktop, label):
        folder = self.output_path(label, "")
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        kept = []
        if desktop.display_name and desktop.screenshot(os.path.join(folder, "screen.png")):
            kept.append(os.path.join(folder, "screen.png"))
        for program in desktop.programs:
            for path in (program.transcript.path, program.stdout_path, program.stderr_path):
                if os.path.exists(path):
                    kept.append(shutil.copy(path, folder))
        if os.path.exists(desktop.settings_path):
            kept.append(shutil.copy(desktop.settings_path, folder))
        # The output of the desktop's services and of helpers the test started.
        for name in sorted(os.listdir(desktop.work_dir)):
            if name.endswith(".log"):
                kept.append(shutil.copy(os.path.join(desktop.work_dir, name), folder))
        for path in kept:
            print("e2e: kept %s" % path, file=sys.stderr)
