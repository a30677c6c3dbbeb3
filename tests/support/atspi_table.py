#!/usr/bin/python3
"""Reads a table of a running program through AT-SPI, as a screen reader does, and prints it as
JSON: atspi_table.py PID NAME. The program is found by its process id, the table by its role and
accessible name; the client waits up to 20 seconds for it to appear on the accessibility bus.
Needs python3-gi and gir1.2-atspi-2.0 (at-spi2-core's client library)."""

import json
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find_application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find_table(node, name, depth=0):
    if node is None or depth > 30:
        return None
    if node.get_role() == Atspi.Role.TABLE and node.get_name() == name:
        return node
    # The cells of a table are not searched: a table holds no other table.
    if node.get_role() == Atspi.Role.TABLE:
        return None
    for i in range(node.get_child_count()):
        found = find_table(node.get_child_at_index(i), name, depth + 1)
        if found is not None:
            return found
    return None


def outline(node, depth=0):
    """The roles and names of the tree under `node`, tables' cells left out, one line each."""
    if node is None or depth > 12:
        return []
    lines = ["  " * depth + "%s \"%s\"" % (node.get_role_name(), node.get_name())]
    if node.get_role() != Atspi.Role.TABLE:
        for i in range(node.get_child_count()):
            lines += outline(node.get_child_at_index(i), depth + 1)
    return lines


def read_table(table):
    rows = table.get_n_rows()
    columns = table.get_n_columns()
    headers = []
    for column in range(columns):
        header = table.get_column_header(column)
        headers.append(header.get_name() if header is not None else None)
    cells = [[table.get_accessible_at(row, column).get_name() for column in range(columns)]
             for row in range(rows)]
    roles = {table.get_role_name()}
    for i in range(table.get_child_count()):
        roles.add(table.get_child_at_index(i).get_role_name())
    return {
        "name": table.get_name(),
        "rows": rows,
        "columns": columns,
        "headers": headers,
        "descriptions": [table.get_column_description(c) for c in range(columns)],
        "cells": cells,
        "children": table.get_child_count(),
        "roles": sorted(roles),
    }


def main():
    pid, name = int(sys.argv[1]), sys.argv[2]
    deadline = time.monotonic() + 20
    while True:
        app = find_application(pid)
        table = find_table(app, name) if app is not None else None
        if table is not None:
            print(json.dumps(read_table(table), ensure_ascii=False))
            return 0
        if time.monotonic() > deadline:
            what = "the program" if app is None else "a table named " + name
            found = "\n".join(outline(app))
            print(json.dumps({"error": what + " is not on the accessibility bus:\n" + found},
                             ensure_ascii=False))
            return 1
        time.sleep(0.2)


if __name__ == "__main__":
    sys.exit(main())
