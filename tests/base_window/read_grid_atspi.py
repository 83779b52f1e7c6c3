"""Reads the material table of the base window as a screen reader does, through AT-SPI.

Presses "Utwórz bazę" in the running shell, waits for the base window's table and checks
that its column headers and one cell come through: the cell under "Nazwa" in the first row
must be a whole material name of the demo documents, although the column is too narrow to
show it whole. Usage: read_grid_atspi.py <demo-folder>
"""
import glob
import sys
import time

import pyatspi

APP_NAME = "mini Brevik"


def find(node, predicate, depth=0):
    """The first node under `node` (itself included) that satisfies `predicate`."""
    if node is None or depth > 20:
        return None
    try:
        if predicate(node):
            return node
        # A table's cells are not searched: there are thousands.
        if node.getRole() == pyatspi.ROLE_TABLE:
            return None
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i), predicate, depth + 1)
            if found is not None:
                return found
    except Exception:  # a node that went away while we looked
        return None
    return None


def wait_for(root, predicate, seconds, what):
    end = time.time() + seconds
    while time.time() < end:
        found = find(root, predicate)
        if found is not None:
            return found
        time.sleep(0.3)
    sys.exit(f"FAIL: {what} did not appear within {seconds} s")


def demo_material_names(demo_dir):
    names = set()
    for path in glob.glob(f"{demo_dir}/materialy_*.tbl"):
        with open(path, encoding="utf-8") as f:
            for line in f:
                if line.startswith("#") or "\t" not in line:
                    continue
                names.add(line.rstrip("\n").split("\t")[1])
    return names


def main():
    demo_dir = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for(desktop, lambda n: n.getRole() == pyatspi.ROLE_APPLICATION and n.name == APP_NAME, 60,
                   "the shell on the accessibility bus")
    button = wait_for(app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Utwórz bazę", 30,
                      'the button "Utwórz bazę"')
    # The button's action returns only when the base window closes again: do not wait for it.
    pyatspi.setTimeout(2000, 2000)
    try:
        button.queryAction().doAction(0)
    except Exception:
        pass
    pyatspi.setTimeout(25000, 60000)

    table_node = wait_for(app, lambda n: n.getRole() == pyatspi.ROLE_TABLE, 90, "the material table")
    table = table_node.queryTable()
    headers = [table.getColumnDescription(c) for c in range(table.nColumns)]
    print("columns:", headers)
    print("rows:", table.nRows)
    if "Nazwa" not in headers or table.nRows < 1:
        sys.exit("FAIL: no column Nazwa or no rows")
    column = headers.index("Nazwa")
    cell = table.getAccessibleAt(0, column)
    print("first row, Nazwa:", repr(cell.name))
    if cell.getRole() != pyatspi.ROLE_TABLE_CELL:
        sys.exit(f"FAIL: the cell's role is {cell.getRoleName()}")
    header_cell = table.getColumnHeader(column)
    if header_cell is None or header_cell.name != "Nazwa":
        sys.exit("FAIL: the column's header cell does not read Nazwa")
    if cell.name not in demo_material_names(demo_dir):
        sys.exit(f"FAIL: {cell.name!r} is not a whole material name of the demo documents")
    extents = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    print("cell on the screen:", extents.x, extents.y, extents.width, extents.height)
    if extents.width <= 0 or extents.height <= 0:
        sys.exit("FAIL: the first cell has no place on the screen")
    print("PASS")


if __name__ == "__main__":
    main()
