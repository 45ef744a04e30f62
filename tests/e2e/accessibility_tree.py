"""Prints one program's accessibility tree as JSON, read over AT-SPI as a screen reader reads
it: `accessibility_tree.py PID`.

Each node is [role, name, states, children]; the states are the few a test looks at. Prints
null while no application with that process id is registered (the accessibility bus may just
have been started by this very look).

A process of its own per look: libatspi connects once per process, to the accessibility bus
of the session bus it first met, and every test desktop has a session bus of its own.
"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

STATES = {
    Atspi.StateType.ACTIVE: "active",
    Atspi.StateType.CHECKED: "checked",
    Atspi.StateType.FOCUSED: "focused",
    Atspi.StateType.SELECTED: "selected",
    Atspi.StateType.SHOWING: "showing",
}


def node(accessible):
    state_set = accessible.get_state_set()
    states = sorted(word for state, word in STATES.items() if state_set.contains(state))
    children = [node(accessible.get_child_at_index(i))
                for i in range(accessible.get_child_count())]
    return [accessible.get_role_name(), accessible.get_name() or "", states, children]


def main():
    pid = int(sys.argv[1])
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(i)
        try:
            if application is not None and application.get_process_id() == pid:
                json.dump(node(application), sys.stdout, ensure_ascii=False)
                return
        except GLib.Error:
            continue  # an application that went away meanwhile
    json.dump(None, sys.stdout)


if __name__ == "__main__":
    main()
