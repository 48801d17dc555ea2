#!/usr/bin/python3
"""A desktop notification server of the tests' own.

It owns org.freedesktop.Notifications (and org.gtk.Notifications with
--gtk) on the session bus it is started on, and appends one JSON line per
notification to the record file:
  {"via": "freedesktop", "id": 1, "app": ..., "summary": ..., "body": ..., "actions": [...]}
  {"via": "gtk", "app": ..., "id": ..., "summary": ..., "body": ..., "default_action": ...}
It writes "ready" to the record file's side file <record>.ready once it owns
its names. A test clicks a notification by calling
  org.example.TestNotifications.Click(u id)
on /org/freedesktop/Notifications: the server then says ActionInvoked(id,
"default"), as a desktop does when the user clicks one.

Usage: notification_server.py RECORD_FILE [--gtk]
"""
import json
import sys

from gi.repository import Gio, GLib

FDO_XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
  <interface name="org.example.TestNotifications">
    <method name="Click"><arg type="u" direction="in"/></method>
  </interface>
</node>
"""

GTK_XML = """
<node>
  <interface name="org.gtk.Notifications">
    <method name="AddNotification">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
    </method>
    <method name="RemoveNotification">
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
    </method>
  </interface>
</node>
"""

PATH = "/org/freedesktop/Notifications"


class Server:
    def __init__(self, record, gtk):
        self.record = record
        self.gtk = gtk
        self.next_id = 1
        self.connection = None
        self.owned = 0
        self.wanted = 2 if gtk else 1

    def write(self, entry):
        with open(self.record, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry, ensure_ascii=False) + "\n")

    def fdo_call(self, connection, sender, path, interface, method, params, invocation):
        if method == "Notify":
            app, replaces, _icon, summary, body, actions, _hints, _timeout = params.unpack()
            # A notification that replaces one keeps its id, as desktops do.
            nid = replaces if replaces else self.next_id
            self.next_id += 0 if replaces else 1
            self.write({"via": "freedesktop", "id": nid, "app": app, "summary": summary, "body": body,
                        "actions": list(actions)})
            invocation.return_value(GLib.Variant("(u)", (nid,)))
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("test-notifications", "orvanta tests", "1", "1.2")))
        elif method == "CloseNotification":
            invocation.return_value(None)
        elif method == "Click":
            (nid,) = params.unpack()
            connection.emit_signal(None, PATH, "org.freedesktop.Notifications", "ActionInvoked",
                                   GLib.Variant("(us)", (nid, "default")))
            invocation.return_value(None)

    def gtk_call(self, connection, sender, path, interface, method, params, invocation):
        if method == "AddNotification":
            app, nid, fields = params.unpack()
            self.write({"via": "gtk", "app": app, "id": nid, "summary": fields.get("title", ""),
                        "body": fields.get("body", ""), "default_action": fields.get("default-action", "")})
        invocation.return_value(None)

    def on_bus(self, connection, _name):
        self.connection = connection
        connection.register_object(PATH, Gio.DBusNodeInfo.new_for_xml(FDO_XML).interfaces[0], self.fdo_call)
        connection.register_object(PATH, Gio.DBusNodeInfo.new_for_xml(FDO_XML).interfaces[1], self.fdo_call)
        if self.gtk:
            connection.register_object("/org/gtk/Notifications",
                                       Gio.DBusNodeInfo.new_for_xml(GTK_XML).interfaces[0], self.gtk_call)

    def on_name(self, _connection, _name):
        self.owned += 1
        if self.owned == self.wanted:
            with open(self.record + ".ready", "w", encoding="utf-8") as f:
                f.write("ready\n")

    def on_lost(self, _connection, name):
        sys.stderr.write("notification_server: lost or could not own %s\n" % name)
        sys.exit(1)


def main():
    if len(sys.argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    server = Server(sys.argv[1], "--gtk" in sys.argv[2:])
    Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.Notifications", Gio.BusNameOwnerFlags.NONE,
                     server.on_bus, server.on_name, server.on_lost)
    if server.gtk:
        Gio.bus_own_name(Gio.BusType.SESSION, "org.gtk.Notifications", Gio.BusNameOwnerFlags.NONE,
                         None, server.on_name, server.on_lost)
    GLib.MainLoop().run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
