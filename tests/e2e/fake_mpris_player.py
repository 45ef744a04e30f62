#!/usr/bin/python3
"""A media player on the session bus, as a desktop radio shows itself over MPRIS.

    fake_mpris_player.py NAME IDENTITY LOG

Owns org.mpris.MediaPlayer2.NAME and exports /org/mpris/MediaPlayer2 with the root interface
(Identity IDENTITY) and the Player interface, starting as "Playing". What the program relies
on, done as a real player does it: the properties are read through
org.freedesktop.DBus.Properties; Pause pauses only a playing player, Play plays from any
state, PlayPause toggles and Stop stops; every change of PlaybackStatus is announced with
PropertiesChanged. Each method call is appended to LOG as one line, its name, before the
reply is sent, so a reader that sees the line may rely on the new status.
"""

import sys

from gi.repository import Gio, GLib

PATH = "/org/mpris/MediaPlayer2"
ROOT = "org.mpris.MediaPlayer2"
PLAYER = "org.mpris.MediaPlayer2.Player"

INTROSPECTION = """
<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
  </interface>
</node>
"""


class Player:
    def __init__(self, identity, log_path):
        self.identity = identity
        self.log_path = log_path
        self.status = "Playing"
        self.connection = None

    def properties(self, interface):
        if interface == ROOT:
            return {"CanQuit": GLib.Variant("b", False), "CanRaise": GLib.Variant("b", False),
                    "HasTrackList": GLib.Variant("b", False),
                    "Identity": GLib.Variant("s", self.identity),
                    "SupportedUriSchemes": GLib.Variant("as", ["http"]),
                    "SupportedMimeTypes": GLib.Variant("as", ["audio/mpeg"])}
        return {"PlaybackStatus": GLib.Variant("s", self.status),
                "CanPlay": GLib.Variant("b", True), "CanPause": GLib.Variant("b", True),
                "CanControl": GLib.Variant("b", True)}

    def get_property(self, connection, sender, path, interface, name):
        return self.properties(interface).get(name)

    def method_call(self, connection, sender, path, interface, method, parameters, invocation):
        with open(self.log_path, "a", encoding="utf-8") as log:
            log.write(method + "\n")
        if interface == PLAYER:
            if method == "Pause" and self.status == "Playing":
                self.set_status("Paused")
            elif method == "Play":
                self.set_status("Playing")
            elif method == "PlayPause":
                self.set_status("Paused" if self.status == "Playing" else "Playing")
            elif method == "Stop":
                self.set_status("Stopped")
        invocation.return_value(None)

    def set_status(self, status):
        if status == self.status:
            return
        self.status = status
        changed = GLib.Variant("(sa{sv}as)",
                               (PLAYER, {"PlaybackStatus": GLib.Variant("s", status)}, []))
        self.connection.emit_signal(None, PATH, "org.freedesktop.DBus.Properties",
                                    "PropertiesChanged", changed)

    def on_bus(self, connection, name):
        self.connection = connection
        node = Gio.DBusNodeInfo.new_for_xml(INTROSPECTION)
        for interface in node.interfaces:
            connection.register_object(PATH, interface, self.method_call, self.get_property,
                                       None)


def main():
    name, identity, log_path = sys.argv[1:4]
    player = Player(identity, log_path)
    loop = GLib.MainLoop()
    Gio.bus_own_name(Gio.BusType.SESSION, "org.mpris.MediaPlayer2." + name,
                     Gio.BusNameOwnerFlags.NONE, player.on_bus, None,
                     lambda connection, lost: loop.quit())
    loop.run()
    return 1  # the name was lost or could not be had


if __name__ == "__main__":
    sys.exit(main())
