#!/usr/bin/python3
"""Opens the first channel's page in kivocps's profile window with the keyboard, then checks over
AT-SPI that the tree names its items and every control of the channel page is named by its label.

Usage: channel-page-accessible.py TREE-ITEM... -- LABEL...
A list is named by the label it is labelled by (its own name is its current text on this desktop);
other controls carry the label as their name. Exits 1 unless every item and label is found.
"""
import sys
import time

import pyatspi

CONTROLS = {pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
            pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_SPIN_BUTTON}
TREES = {pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE}
XK_HOME, XK_DOWN = 0xff50, 0xff54


def find_app(name, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.3)
    return None


def nodes(node, depth=0):
    try:
        yield node, depth
        for i in range(min(node.childCount, 500)):
            child = node.getChildAtIndex(i)
            if child is not None:
                yield from nodes(child, depth + 1)
    except Exception:
        return


def labels_of(node):
    names = []
    try:
        for relation in node.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                for i in range(relation.getNTargets()):
                    names.append(relation.getTarget(i).name)
    except Exception:
        pass
    return names


def wait_for(predicate, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        found = predicate()
        if found:
            return found
        time.sleep(0.3)
    return None


def main():
    split = sys.argv.index("--")
    items, labels = sys.argv[1:split], sys.argv[split + 1:]
    app = find_app("kivocps")
    if app is None:
        print("kivocps is not on the accessibility bus")
        return 1
    tree = wait_for(lambda: next((n for n, _ in nodes(app) if n.getRole() in TREES and n.childCount > 0), None))
    if tree is None:
        print("no navigation tree")
        return 1
    shown = {n.name for n, _ in nodes(tree)}
    print("tree items: " + ", ".join(sorted(x for x in shown if x)))
    missing = [i for i in items if i not in shown]

    # the first channel: Home, then down past the five pages before it
    tree.queryComponent().grabFocus()
    time.sleep(0.3)
    for key in [XK_HOME] + [XK_DOWN] * 6:
        pyatspi.Registry.generateKeyboardEvent(key, None, pyatspi.KEY_SYM)
        time.sleep(0.15)
    title = wait_for(lambda: next((n for n, _ in nodes(app) if n.getRole() == pyatspi.ROLE_LABEL and n.name.endswith("(1)")), None))
    if title is None:
        print("the channel page did not open")
        return 1
    print("page: " + title.name)
    named = set()
    for node, depth in nodes(app):
        if node.getRole() in CONTROLS and node.getState().contains(pyatspi.STATE_SHOWING):
            by = labels_of(node)
            named.update(by + [node.name])
            print("%s%s: %s%s" % ("  " * depth, node.getRoleName(), node.name, " (labelled by %s)" % ", ".join(by) if by else ""))
    missing += [l for l in labels if l not in named]
    if missing:
        print("missing: " + ", ".join(missing))
        return 1
    print("all %d tree items and %d labels found" % (len(items), len(labels)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
