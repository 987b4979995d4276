#!/usr/bin/python3
"""Walks the pages of kivocps's profile window with the keyboard and checks over AT-SPI that the tree
names its items and that on every page each control is found by its label.

Usage: pages-accessible.py PAGE-LABELS-FILE TREE-ITEM...
The file lists, under "[page title]" in tree order, the labels of that page's controls; pages not
listed are passed over. A list is named by the label it is labelled by (its own name is its current
text on this desktop); other controls carry the label as their name. Besides the listed labels, no
shown control of a page may be without a name. Exits 1 unless everything is found.
"""
import sys
import time

import pyatspi

CONTROLS = {pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
            pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_PASSWORD_TEXT,
            pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE}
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


def read_pages(path):
    pages = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("[") and line.endswith("]"):
                pages.append((line[1:-1], []))
            else:
                pages[-1][1].append(line)
    return pages


def shown_title(app, title):
    return next((n for n, _ in nodes(app) if n.getRole() == pyatspi.ROLE_LABEL and n.name == title
                 and n.getState().contains(pyatspi.STATE_SHOWING)), None)


def page_pane(title):
    """The page's own part of the window: the nearest ancestor of its title that holds a control."""
    node = title.parent
    while node is not None and not any(n.getRole() in CONTROLS for n, _ in nodes(node)):
        node = node.parent
    return node


def main():
    pages = read_pages(sys.argv[1])
    items = sys.argv[2:]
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
    missing = ["tree item " + i for i in items if i not in shown]

    tree.queryComponent().grabFocus()
    time.sleep(0.3)
    pyatspi.Registry.generateKeyboardEvent(XK_HOME, None, pyatspi.KEY_SYM)
    checked = 0
    for title, labels in pages:
        # down the tree until the page with this title is shown
        found = None
        for _ in range(30):
            found = wait_for(lambda: shown_title(app, title), 1.5)
            if found:
                break
            pyatspi.Registry.generateKeyboardEvent(XK_DOWN, None, pyatspi.KEY_SYM)
        if found is None:
            missing.append("page " + title)
            break
        print("page: " + title)
        named = set()
        for node, depth in nodes(page_pane(found) or app):
            if node.getRole() not in CONTROLS or not node.getState().contains(pyatspi.STATE_SHOWING):
                continue
            by = labels_of(node)
            named.update(by + [node.name])
            print("  %s: %s%s" % (node.getRoleName(), node.name, " (labelled by %s)" % ", ".join(by) if by else ""))
            own = [] if node.getRole() == pyatspi.ROLE_COMBO_BOX else [node.name]
            if not [n for n in by + own if n]:
                missing.append("%s: a %s without a name" % (title, node.getRoleName()))
        missing += ["%s: %s" % (title, l) for l in labels if l not in named]
        checked += len(labels)
    if missing:
        print("missing: " + "; ".join(missing))
        return 1
    print("all %d tree items and %d labels on %d pages found" % (len(items), checked, len(pages)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
