#!/usr/bin/python3
"""Holds TEXT on the display's clipboard until ended, as a program a user
copied it from would; prints "ready" once it holds it.

  clipboard.py TEXT
"""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

Gtk.init([])
clipboard = Gtk.Clipboard.get_for_display(Gdk.Display.get_default(), Gdk.SELECTION_CLIPBOARD)
clipboard.set_text(sys.argv[1], -1)
print("ready", flush=True)
Gtk.main()
