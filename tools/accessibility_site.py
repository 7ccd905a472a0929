#!/usr/bin/python3
"""Drives the configurator's site window by keys alone and reads back what the
accessibility bus (AT-SPI) shows of it, as a screen reader would: the table's
headers, every cell with its description, the reasons of the marks and of the
states, and where the focus is after each key. Started by
tools/accessibility_site.sh inside a session bus of its own, on a display of
its own, with the program folder it prepared. Prints the transcript and the
checks, then "Accessibility: N passed, N failed"; exits 1 when one failed."""

import os
import subprocess
import sys
import time

import pyatspi

ROOT = sys.argv[1]
MAIN_TITLE = "TarvexNet - Configurator CX40215 - DALI / DeviceNet Slave "
SITE_TITLE = "Site: every configuration"
HEADERS = ["Name", "Address", "Mask", "Gateway", "Node", "Bit rate", "DALI devices", "State", "Last update"]
# The table's rows as sorted by name, as people read numbers.
NAMES = ["Hall 1", "Hall 2", "Hall 3", "Hall 4", "Hall 10"]

passes = 0
failures = 0


def check(what, ok, detail=""):
    global passes, failures
    if ok:
        passes += 1
        print(f"  ok: {what}")
    else:
        failures += 1
        print(f"  FAILED: {what}" + (f" ({detail})" if detail else ""))
    return ok


def say(line):
    print(f"    | {line}")


def wait_for(find, seconds=20.0):
    """Polls Find until it answers something other than None, for at most Seconds."""
    end = time.monotonic() + seconds
    while True:
        try:
            found = find()
        except Exception:  # an object gone while it was read: look again
            found = None
        if found is not None or time.monotonic() > end:
            return found
        time.sleep(0.2)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "80", *names], check=False, timeout=30)
    time.sleep(0.6)


def give_keyboard(title):
    """Gives the keyboard to the window titled like Title (a regular expression): there is no window
    manager on the display to do it on a click."""
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", title, "windowfocus", "--sync"],
                   check=False, timeout=30, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "80", text], check=False, timeout=30)
    time.sleep(0.6)


def children(obj):
    try:
        return [c for c in obj if c is not None]
    except Exception:
        return []


def walk(obj, depth=0, limit=40):
    yield obj
    if depth < limit:
        for c in children(obj):
            yield from walk(c, depth + 1, limit)


def has_state(obj, state):
    try:
        return obj.getState().contains(state)
    except Exception:
        return False


def role(obj):
    try:
        return obj.getRoleName()
    except Exception:
        return "?"


def program():
    for app in children(pyatspi.Registry.getDesktop(0)):
        for w in children(app):
            if w.name == MAIN_TITLE:
                return app
    return None


def window(app, title):
    for w in children(app):
        if w.name == title and has_state(w, pyatspi.STATE_SHOWING):
            return w
    return None


def window_like(app, test):
    for w in children(app):
        if has_state(w, pyatspi.STATE_SHOWING) and test(w):
            return w
    return None


def gone(w):
    """Whether the window W is no longer shown."""
    try:
        return not has_state(w, pyatspi.STATE_SHOWING) or w.parent is None
    except Exception:
        return True


def shown_windows(app):
    return [w.name for w in children(app) if has_state(w, pyatspi.STATE_SHOWING)]


def focused(app):
    """The object that has the keyboard, in the active window. A table's current cell says it is
    focused while the table is, so any other control that says so is taken first."""
    for w in children(app):
        if not has_state(w, pyatspi.STATE_ACTIVE):
            continue
        said = [o for o in walk(w) if has_state(o, pyatspi.STATE_FOCUSED)]
        others = [o for o in said if role(o) not in ("table cell", "table", "column header")]
        return (others or said or [None])[-1]
    return None


def table_of(site):
    for o in walk(site):
        if role(o) == "table":
            return o
    return None


def heard(obj):
    """What a screen reader says of an object: its role, name and description."""
    if obj is None:
        return "(nothing has the keyboard)"
    text = f"{role(obj)} \"{obj.name}\""
    if obj.description:
        text += f", {obj.description!r}"
    return text


def cell_text(table, row, column):
    c = table.queryTable().getAccessibleAt(row, column)
    return c.name if c is not None else None


def row_names(table):
    t = table.queryTable()
    return [cell_text(table, r, 0) for r in range(t.nRows)]


def focused_row(app, table):
    """The row of the focused cell, by its name, or None when the focus is not in the table."""
    f = focused(app)
    if f is None:
        return None
    if f == table:
        # Some versions keep the focus on the table and tell the current cell by its state.
        for c in children(table):
            if has_state(c, pyatspi.STATE_FOCUSED):
                f = c
                break
        else:
            return ""
    try:
        cell = f.queryTableCell()
        row, _ = cell.position
        return cell_text(table, row, 0)
    except Exception:
        pass
    try:
        index = f.getIndexInParent()
        t = table.queryTable()
        return cell_text(table, t.getRowAtIndex(index), 0)
    except Exception:
        return None


def in_table(app, table):
    f = focused(app)
    if f is None:
        return False
    if f == table:
        return True
    try:
        return f.parent == table
    except Exception:
        return False


def main():
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
               LANG="C.UTF-8", TZ="UTC")
    # The accessibility bus of this session, before the program looks for it.
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    log = open(os.path.join(ROOT, "program.log"), "w")
    proc = subprocess.Popen([os.path.join(ROOT, "cx40215")], cwd=ROOT, env=env, stdout=log, stderr=log)
    try:
        run()
    finally:
        if proc.poll() is None:
            proc.terminate()
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
        bus.terminate()
        try:
            bus.wait(timeout=10)
        except subprocess.TimeoutExpired:
            bus.kill()
    print(f"Accessibility: {passes} passed, {failures} failed")
    return 0 if failures == 0 else 1


def run():
    print("== the site window by keyboard, as the accessibility bus shows it ==")
    app = wait_for(program, 60)
    if not check("the configurator is on the accessibility bus with its main window", app is not None):
        return
    main_window = window(app, MAIN_TITLE)
    give_keyboard("^TarvexNet")
    keys("ctrl+t")
    site = wait_for(lambda: window(app, SITE_TITLE))
    if not check("Ctrl+T opens the site window", site is not None, f"shown: {shown_windows(app)}"):
        return
    table = wait_for(lambda: table_of(site))
    if not check("the site window holds a table", table is not None):
        return
    wait_for(lambda: True if table.queryTable().nRows == len(NAMES) else None, 30)

    print("-- the table")
    say(heard(table))
    check("the table is named", table.name == "Configurations", table.name)
    t = table.queryTable()
    headers = [t.getColumnHeader(c).name if t.getColumnHeader(c) else None for c in range(t.nColumns)]
    say("columns: " + " | ".join(str(h) for h in headers))
    check("every column is told by its header", headers == HEADERS, str(headers))
    check("every configuration is a row, in the order people read numbers", row_names(table) == NAMES,
          str(row_names(table)))
    cells = {}
    for r in range(t.nRows):
        name = cell_text(table, r, 0)
        for c in range(t.nColumns):
            cell = t.getAccessibleAt(r, c)
            cells[(name, HEADERS[c])] = (cell.name, cell.description)
        say(f"row {r + 1}: " + " | ".join(cells[(name, h)][0] for h in HEADERS))
    for (name, column), (text, why) in sorted(cells.items()):
        if why:
            say(f"{name}, {column}: \"{text}\" -- {why!r}")

    def state(name):
        return cells.get((name, "State"), ("", ""))

    check("a current converter is said current", state("Hall 1")[0] == "current", state("Hall 1")[0])
    check("a changed one names the field that changed", state("Hall 2")[0] == "changed since loaded: Baudrate",
          state("Hall 2")[0])
    check("its description says from what to what", "Baudrate: 500K -> 125K" in state("Hall 2")[1], state("Hall 2")[1])
    check("a converter never loaded is said so", state("Hall 10")[0] == "never loaded", state("Hall 10")[0])
    check("refused files are said in words, the reason as description",
          state("Hall 4")[0] == "files refused" and "MTCPs_IP4" in state("Hall 4")[1], str(state("Hall 4")))
    check("a reason of two lines is read as two lines, not an escaped line end",
          "\\x0A" not in state("Hall 4")[1] and len(state("Hall 4")[1].splitlines()) == 2, repr(state("Hall 4")[1]))
    for name, other in (("Hall 3", "Hall 10"), ("Hall 10", "Hall 3")):
        text, why = cells[(name, "Address")]
        check(f"the address {name} shares is marked in words, not by colour alone", text.endswith("(shared)"), text)
        check(f"its description names {other}", other in why, why)
    check("the devices' cell says how many, then which", cells[("Hall 1", "DALI devices")][0] == "12: 0-9 20-21",
          cells[("Hall 1", "DALI devices")][0])
    check("the last update says its time, address, engineer and outcome",
          cells[("Hall 1", "Last update")][0] == "2027-01-04 09:30, 127.0.0.1, engineer: finished",
          cells[("Hall 1", "Last update")][0])

    print("-- the keyboard")
    say("focus: " + heard(focused(app)))
    check("the table has the keyboard when the window opens", in_table(app, table))
    moves = [("Down", "Hall 2"), ("End", "Hall 10"), ("Up", "Hall 4"), ("Home", "Hall 1"), ("Page_Down", "Hall 10"),
             ("Page_Up", "Hall 1")]
    for key, expected in moves:
        keys(key)
        row = wait_for(lambda: focused_row(app, table) if focused_row(app, table) == expected else None, 5)
        say(f"{key}: " + heard(focused(app)))
        check(f"{key} moves to {expected}", row == expected, str(focused_row(app, table)))
    keys("Tab")
    say("Tab: " + heard(focused(app)))
    check("Tab leaves the table at once (one Tab stop)", not in_table(app, table))
    keys("shift+Tab")
    check("Shift+Tab comes back to the table", in_table(app, table))

    keys("ctrl+f")
    f = focused(app)
    say("Ctrl+F: " + heard(f))
    check("Ctrl+F puts the keyboard in the filter, which is named", f is not None and role(f) == "text" and f.name == "Filter",
          heard(f))
    type_text("Hall 1")
    shown = wait_for(lambda: row_names(table) if row_names(table) == ["Hall 1", "Hall 10"] else None, 5)
    check("the filter keeps the rows whose name holds its text", shown is not None, str(row_names(table)))
    keys("ctrl+a", "BackSpace")
    wait_for(lambda: True if table.queryTable().nRows == len(NAMES) else None, 5)
    keys("Tab")
    check("Tab from the filter goes to the table", in_table(app, table), heard(focused(app)))

    keys("Home", "F2")
    rename = wait_for(lambda: window_like(app, lambda w: any(o.name == 'New name of "Hall 1":' for o in walk(w))), 10)
    check("F2 asks for the new name of the row", rename is not None, f"shown: {shown_windows(app)}")
    if rename is not None:
        say("F2: " + heard(focused(app)))
        keys("Escape")
        check("Escape closes the question", wait_for(lambda: None if gone(rename) is False else True, 5) is not None,
              f"shown: {shown_windows(app)}")
    check("Escape leaves the name as it was", os.path.isdir(os.path.join(ROOT, "PROJECTS", "Hall 1")))

    give_keyboard("^" + SITE_TITLE + "$")
    keys("Delete")
    asks = wait_for(lambda: window_like(app, lambda w: w.name != SITE_TITLE and w.name != MAIN_TITLE and
                                        any("Hall 1" in o.name for o in walk(w))), 10)
    check("Delete asks before it removes", asks is not None, f"shown: {shown_windows(app)}")
    if asks is not None:
        for o in walk(asks):
            if "Hall 1" in o.name:
                say("Delete: " + heard(o))
        say("focus: " + heard(focused(app)))
        keys("Escape")
        check("Escape closes the question", wait_for(lambda: None if gone(asks) is False else True, 5) is not None,
              f"shown: {shown_windows(app)}")
    check("Escape keeps the configuration", os.path.isdir(os.path.join(ROOT, "PROJECTS", "Hall 1")))

    for shortcut, title in (("ctrl+i", "Import Sheet"), ("ctrl+p", "Report")):
        if not in_table(app, table):
            give_keyboard("^" + SITE_TITLE + "$")
        keys(shortcut)
        if title == "Report":
            # The record asks the site and the engineer first, once in a session.
            for answer in ("Plant North", "A. Engineer"):
                asked = wait_for(lambda: window(app, title) or window(app, "Confirm"), 10)
                if asked is None or asked.name == title:
                    break
                say(f"{shortcut} asks: " + heard(focused(app)))
                type_text(answer)
                keys("Return")
                wait_for(lambda: True if gone(asked) else None, 5)
        w = wait_for(lambda: window(app, title), 10)
        check(f"{shortcut} opens the {title} window", w is not None, f"shown: {shown_windows(app)}")
        if w is None:
            continue
        first = focused(app)
        say(f"{shortcut}: " + heard(first))
        check(f"what has the keyboard in the {title} window has a name", first is not None and bool(first.name),
              heard(first))
        unnamed = [heard(o) for o in walk(w) if has_state(o, pyatspi.STATE_FOCUSABLE) and role(o) in (
            "push button", "check box", "text", "combo box", "table", "spin button", "radio button") and not o.name]
        check(f"every control of the {title} window has a name", not unnamed, "; ".join(unnamed))
        keys("Escape")
        check(f"Escape closes the {title} window", wait_for(lambda: None if window(app, title) else True, 5) is not None)

    unnamed = [heard(o) + " in " + heard(o.parent) for o in walk(site) if role(o) in ("push button", "text", "table") and not o.name]
    check("every control of the site window has a name", not unnamed, "; ".join(unnamed))
    undescribed = [heard(o) for o in walk(site) if role(o) == "push button" and not o.description]
    check("every button of the site window says what it does", not undescribed, "; ".join(undescribed))

    keys("Home", "Return")
    opened = wait_for(lambda: True if any(o.name == "Hall 1" and role(o) == "label" for o in walk(main_window)) else None, 10)
    check("Enter makes the row the main window's configuration", opened is not None)
    give_keyboard("^" + SITE_TITLE + "$")
    keys("Escape")
    check("Escape closes the site window", wait_for(lambda: None if window(app, SITE_TITLE) else True, 5) is not None)


if __name__ == "__main__":
    sys.exit(main())
