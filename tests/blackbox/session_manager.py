#!/usr/bin/python3
"""A desktop session manager for one test, on the session bus it runs on:
the few calls of org.gnome.SessionManager a program makes, each logged as one
line to LOG, and two calls for the test itself that play the desktop's part.

  session_manager.py LOG

  gdbus call --session --dest org.gnome.SessionManager \
      --object-path /org/gnome/SessionManager --method org.example.TestSession.QueryEnd
      (asks every client whether the session may end: the logout's first step)
  ... --method org.example.TestSession.EndSession   (the session ends now)

Log lines: "register APP_ID", "inhibit FLAGS REASON" (with the window's id
"xid=N"), "uninhibit", "response TRUE|FALSE", "unregister".
"""
import sys

from gi.repository import Gio, GLib

MANAGER = """
<node>
  <interface name="org.gnome.SessionManager">
    <method name="RegisterClient">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="o" direction="out"/>
    </method>
    <method name="UnregisterClient"><arg type="o" direction="in"/></method>
    <method name="Inhibit">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="u" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="Uninhibit"><arg type="u" direction="in"/></method>
  </interface>
  <interface name="org.example.TestSession">
    <method name="QueryEnd"/>
    <method name="EndSession"/>
  </interface>
</node>"""
CLIENT = """
<node>
  <interface name="org.gnome.SessionManager.ClientPrivate">
    <method name="EndSessionResponse"><arg type="b" direction="in"/><arg type="s" direction="in"/></method>
    <signal name="QueryEndSession"><arg type="u"/></signal>
    <signal name="EndSession"><arg type="u"/></signal>
    <signal name="CancelEndSession"/>
    <signal name="Stop"/>
  </interface>
</node>"""

log = open(sys.argv[1], "a", buffering=1)
clients = []
cookies = iter(range(1, 1 << 31))
loop = GLib.MainLoop()


def emit(connection, signal):
    for path in clients:
        connection.emit_signal(None, path, "org.gnome.SessionManager.ClientPrivate", signal,
                               GLib.Variant("(u)", (0,)))


def on_client_call(connection, sender, path, interface, method, params, invocation):
    if method == "EndSessionResponse":
        ok, _reason = params.unpack()
        log.write("response %s\n" % ("TRUE" if ok else "FALSE"))
    invocation.return_value(None)


def on_manager_call(connection, sender, path, interface, method, params, invocation):
    if method == "RegisterClient":
        app_id, _startup = params.unpack()
        client = "/org/gnome/SessionManager/Client%d" % (len(clients) + 1)
        connection.register_object(client, Gio.DBusNodeInfo.new_for_xml(CLIENT).interfaces[0],
                                   on_client_call, None, None)
        clients.append(client)
        log.write("register %s\n" % app_id)
        invocation.return_value(GLib.Variant("(o)", (client,)))
    elif method == "UnregisterClient":
        log.write("unregister\n")
        invocation.return_value(None)
    elif method == "Inhibit":
        _app, xid, reason, flags = params.unpack()
        log.write("inhibit %d %s xid=%d\n" % (flags, reason, xid))
        invocation.return_value(GLib.Variant("(u)", (next(cookies),)))
    elif method == "Uninhibit":
        log.write("uninhibit\n")
        invocation.return_value(None)
    elif method == "QueryEnd":
        emit(connection, "QueryEndSession")
        invocation.return_value(None)
    elif method == "EndSession":
        emit(connection, "EndSession")
        invocation.return_value(None)


def on_bus(connection, _name):
    for interface in Gio.DBusNodeInfo.new_for_xml(MANAGER).interfaces:
        connection.register_object("/org/gnome/SessionManager", interface, on_manager_call, None, None)


Gio.bus_own_name(Gio.BusType.SESSION, "org.gnome.SessionManager", Gio.BusNameOwnerFlags.NONE,
                 on_bus, lambda *_: log.write("ready\n"), lambda *_: loop.quit())
loop.run()
