#!/usr/bin/python3
"""Waits for an application on the accessibility bus and prints its menu items and buttons.

Usage: accessible-tree.py APP-NAME NAME...   exits 1 unless every NAME is found.
"""
import sys
import time

import pyatspi

ROLES = {pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON,
         pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM, pyatspi.ROLE_TOOL_BAR, pyatspi.ROLE_STATUS_BAR,
         pyatspi.ROLE_LABEL, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_PAGE_TAB}


def find_app(name, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                return app
        time.sleep(0.3)
    return None


def walk(node, depth, out):
    try:
        role, name = node.getRole(), node.name
    except Exception:
        return
    if role in ROLES and name:
        out.append((depth, node.getRoleName(), name))
    for i in range(min(node.childCount, 400)):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, out)


def main():
    app = find_app(sys.argv[1])
    if app is None:
        print("no application %r on the accessibility bus" % sys.argv[1])
        return 1
    end = time.time() + 20
    while True:
        found = []
        walk(app, 0, found)
        names = {name for _, _, name in found}
        missing = [n for n in sys.argv[2:] if n not in names]
        if not missing or time.time() > end:
            break
        time.sleep(0.5)
    for depth, role, name in found:
        print("%s%s: %s" % ("  " * depth, role, name))
    if missing:
        print("missing: " + ", ".join(missing))
        return 1
    print("all %d names found" % len(sys.argv[2:]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
