#!/usr/bin/env python3
"""The include graph of the source folders runs down the floors only.

Every "#include" of every source and header of the tree is resolved to the
folder that holds the named file: a path is taken as written (beside the
including file, or from the top of the tree), a bare name is looked up among
the headers of the tree (generated ui_x.h belongs to the folder of x.ui), and
a name the tree does not hold (Qt, the standard library) is nobody's floor.
An include of a folder that its own floor may not use fails the test, with
the file, the line and the rule it breaks.

    includegraph.py SOURCE_DIR
"""

import os
import re
import sys

# The floors, lowest first. A folder may include its own files and those of
# the folders it names under "uses"; a folder may name only folders of the
# floors below its own. Keyed by the folder's path in the tree; the longest
# path that holds a file is its folder (tools/screenshots before tools).
FLOORS = {
    # The configuration records and their files: QtCore and QtNetwork types.
    "model": {"uses": []},
    # The dimmers on the network.
    "net": {"uses": ["model"]},
    # The show log's store (QtSql) and the printed patch sheets (QtGui, no
    # widgets): libraries above the records and the network.
    "history": {"uses": ["model", "net"]},
    "report": {"uses": ["model"]},
    # The UI resources and small widget helpers every widget floor shares.
    "widgets": {"uses": ["model", "net"]},
    # The widget floors that the window composes. The stage layout shows the
    # monitor's channel squares, so it stands on the monitor, and so does the
    # show log; nothing else on this floor uses its neighbours.
    "dialogs": {"uses": ["model", "net", "widgets"]},
    "monitor": {"uses": ["model", "net", "widgets"]},
    "preview": {"uses": ["model", "net", "widgets", "monitor"]},
    # The show log tab keeps the monitor panels' "clear errors" in the log.
    "showlog": {"uses": ["model", "net", "widgets", "history", "monitor"]},
    # The window and its pages.
    "app": {"uses": ["model", "net", "history", "report", "widgets", "dialogs", "monitor",
                     "preview", "showlog", "*ui"]},
    # The programs without a window; tools may also use any library folder
    # that holds no widgets.
    "sim": {"uses": ["model", "net"]},
    "tools": {"uses": ["model", "net", "history", "report", "*core"]},
}

# Folders whose files may include anything: programs and tests that stand on
# top of every floor, and the build's own helpers (the programs that draw the
# icons and pictures), which are not part of the product's floors.
FREE = ["tests", "bench", "docs", "tools/screenshots", "packaging", "resources", "scripts"]

# A folder that no table above names is placed by what it includes: with a
# widget floor or Qt widgets it is a widget floor beside dialogs, monitor and
# preview ("*ui": the window may use it); otherwise a library above the
# network ("*core": the widget floors, the window and tools may use it).
UNKNOWN_UI_USES = ["model", "net", "widgets", "*core"]
UNKNOWN_CORE_USES = ["model", "net", "*core"]
for name in ("widgets", "dialogs", "monitor", "preview", "app"):
    FLOORS[name]["uses"].append("*core")

SOURCE_SUFFIXES = (".cpp", ".h", ".hpp", ".cc")
WIDGET_QT = re.compile(r"^(QtWidgets/|QtGui/|Q(Widget|Dialog|MainWindow|Label|PushButton|"
                       r"Painter|LineEdit|SpinBox|ComboBox|CheckBox|MessageBox|"
                       r"Graphics\w*|Abstract(Button|ItemView|SpinBox)|Application)\b)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def is_build_tree(path):
    return os.path.exists(os.path.join(path, "CMakeCache.txt"))


def source_files(root):
    """Every source and header below the top-level folders of the tree."""
    for top in sorted(os.listdir(root)):
        top_path = os.path.join(root, top)
        if top.startswith(".") or not os.path.isdir(top_path) or is_build_tree(top_path):
            continue
        for dirpath, dirnames, filenames in os.walk(top_path):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith(".")
                                 and not is_build_tree(os.path.join(dirpath, d)))
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES) or name.endswith(".ui"):
                    yield os.path.relpath(os.path.join(dirpath, name), root)


def folder_of(path, known):
    """The folder a file of the tree belongs to: the longest known path
    holding it, or its top-level folder."""
    parts = path.split("/")[:-1]
    for n in range(len(parts), 0, -1):
        prefix = "/".join(parts[:n])
        if prefix in known:
            return prefix
    return parts[0] if parts else ""


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    files = list(source_files(root))
    known = set(FLOORS) | set(FREE)

    # Bare names: the folders that hold a header of that name (tests and
    # free folders keep their own helpers and are not looked at for them).
    headers = {}
    for path in files:
        name = os.path.basename(path)
        if name.endswith(".ui"):
            name = "ui_" + name[:-3] + ".h"
        elif name.endswith(".cpp") or name.endswith(".cc"):
            continue
        headers.setdefault(name, set()).add(path)

    folders = {}
    for path in files:
        folder = folder_of(path, known)
        if folder and not path.endswith(".ui"):
            folders.setdefault(folder, []).append(path)

    def resolve(including, name):
        """The file of the tree an include names, or None."""
        here = os.path.dirname(including)
        for candidate in (os.path.normpath(os.path.join(here, name)), os.path.normpath(name)):
            if candidate in headers.get(os.path.basename(candidate), ()):
                return candidate
            if os.path.isfile(os.path.join(root, candidate)) and candidate in files:
                return candidate
        if "/" in name:
            return None
        found = headers.get(name, set())
        # Free folders' helpers serve only the free folders.
        product = sorted(p for p in found if folder_of(p, known) not in FREE)
        if len(product) > 1:
            return ("ambiguous", product)
        if product:
            return product[0]
        return None

    # What each folder includes, file by file.
    edges = {}
    widget_folders = set()
    problems = []
    for folder, paths in sorted(folders.items()):
        for path in paths:
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    name = m.group(2)
                    if name.endswith(".moc") or name.startswith("moc_"):
                        continue
                    target = resolve(path, name)
                    if isinstance(target, tuple):
                        problems.append("%s:%d: \"%s\" could be any of %s"
                                        % (path, number, name, ", ".join(target[1])))
                        continue
                    if target is None:
                        if WIDGET_QT.match(name):
                            widget_folders.add(folder)
                        continue
                    edges.setdefault(folder, []).append((path, number, name, target))

    ui_floors = {"widgets", "dialogs", "monitor", "preview", "app"}
    unknown = sorted(f for f in folders if f not in known)
    for folder in unknown:
        if folder in widget_folders or any(
                folder_of(t, known) in ui_floors for _, _, _, t in edges.get(folder, [])):
            FLOORS[folder] = {"uses": UNKNOWN_UI_USES, "kind": "ui"}
        else:
            FLOORS[folder] = {"uses": UNKNOWN_CORE_USES, "kind": "core"}
        print("note: %s/ is not in the table of floors; placed as a %s floor"
              % (folder, FLOORS[folder]["kind"]))

    def allowed(folder):
        uses = set()
        for name in FLOORS[folder]["uses"]:
            if name.startswith("*"):
                uses |= {f for f in unknown if FLOORS[f].get("kind") == name[1:] and f != folder}
            else:
                uses.add(name)
        return uses | {folder}

    for folder in sorted(edges):
        if folder in FREE:
            continue
        uses = allowed(folder)
        for path, number, name, target in edges[folder]:
            to = folder_of(target, known)
            if to not in uses:
                problems.append("%s:%d: \"%s\" is %s, which %s/ may not use (it uses %s)"
                                % (path, number, name, target, folder,
                                   ", ".join(sorted(uses - {folder})) or "nothing"))

    # Folders the table lets use each other (two new library folders, say)
    # must still not go round in a circle.
    graph = {f: {folder_of(t, known) for _, _, _, t in edges.get(f, [])} - {f}
             for f in folders if f not in FREE}
    state = {}

    def visit(folder, path):
        state[folder] = "open"
        for to in sorted(graph.get(folder, ())):
            if to not in graph:
                continue
            if state.get(to) == "open":
                cycle = path[path.index(to):] + [to]
                problems.append("the folders include each other: " + " -> ".join(cycle))
            elif to not in state:
                visit(to, path + [to])
        state[folder] = "done"

    for folder in sorted(graph):
        if folder not in state:
            visit(folder, [folder])

    for folder in sorted(folders):
        used = sorted({folder_of(t, known) for _, _, _, t in edges.get(folder, [])} - {folder})
        print("%-18s -> %s" % (folder + "/", ", ".join(used) or "-"))
    if problems:
        print("\nFAIL: includes that run up the floors:")
        for p in problems:
            print("    " + p)
        return 1
    print("\nEvery include runs down the floors.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
