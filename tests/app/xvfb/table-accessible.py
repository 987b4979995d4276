#!/usr/bin/python3
"""Checks over AT-SPI that the Channels page's table names its columns by the channel page's labels
and every cell by its column's heading, its channel and its value.

Usage: table-accessible.py TABLE-NAME ROWS HEADING...
Opens the page of the tree item TABLE-NAME with the keyboard, finds the table of that name, and
expects ROWS rows and the headings in order. Exits 1 unless every cell is named so.
"""
import importlib.util
import os
import sys
import time

import pyatspi

here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("pages", os.path.join(here, "pages-accessible.py"))
pages = importlib.util.module_from_spec(spec)
spec.loader.exec_module(pages)


def main():
    name, rows, headings = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    app = pages.find_app("kivocps")
    if app is None:
        print("kivocps is not on the accessibility bus")
        return 1
    tree = pages.wait_for(lambda: next((n for n, _ in pages.nodes(app) if n.getRole() in pages.TREES and n.childCount > 0), None))
    tree.queryComponent().grabFocus()
    time.sleep(0.3)
    pyatspi.Registry.generateKeyboardEvent(pages.XK_HOME, None, pyatspi.KEY_SYM)
    table = None
    for _ in range(30):
        table = pages.wait_for(lambda: next((n for n, _ in pages.nodes(app) if n.getRole() == pyatspi.ROLE_TABLE
                                             and n.name == name and n.getState().contains(pyatspi.STATE_SHOWING)), None), 1.5)
        if table:
            break
        pyatspi.Registry.generateKeyboardEvent(pages.XK_DOWN, None, pyatspi.KEY_SYM)
    if table is None:
        print("no table named " + name)
        return 1
    t = table.queryTable()
    shown = [t.getColumnHeader(c).name if t.getColumnHeader(c) else "" for c in range(t.nColumns)]
    print("headings: " + " | ".join(shown))
    missing = []
    if shown != headings:
        missing.append("headings %s, not %s" % (shown, headings))
    if t.nRows != rows:
        missing.append("%d rows, not %d" % (t.nRows, rows))
    for r in range(t.nRows):
        for c in range(t.nColumns):
            cell = t.getAccessibleAt(r, c)
            text = cell.name if cell else ""
            if r == 0:
                print("  " + text)
            if not text.startswith("%s, channel %d: " % (shown[c], r + 1)):
                missing.append("cell %d,%d named %r" % (r + 1, c + 1, text))
    if missing:
        print("missing: " + "; ".join(missing[:20]))
        return 1
    print("all %d cells of %d columns named by their headings" % (t.nRows * t.nColumns, t.nColumns))
    return 0


if __name__ == "__main__":
    sys.exit(main())
