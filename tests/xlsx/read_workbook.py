#!/usr/bin/python3
"""Prints a workbook as JSON for the tests: sheet names, every stored cell with
its type, value and number format, the column widths, whether the sheet XML
holds any formula, and whether the package is a template."""
import datetime
import json
import sys
import zipfile

import openpyxl


def cell_json(c):
    v = c.value
    if isinstance(v, (datetime.datetime, datetime.date, datetime.time)):
        v = v.isoformat()
    return {"t": c.data_type, "v": v, "fmt": c.number_format}


def main(path):
    # A file object: openpyxl refuses names that do not end in .xlsx
    wb = openpyxl.load_workbook(open(path, "rb"))
    out = {"sheets": wb.sheetnames, "cells": {}, "widths": {}, "maxRow": {}, "formulas": False}
    for ws in wb.worksheets:
        cells = {}
        for row in ws.iter_rows():
            for c in row:
                if c.value is not None:
                    cells[c.coordinate] = cell_json(c)
        out["cells"][ws.title] = cells
        out["maxRow"][ws.title] = ws.max_row
        out["widths"][ws.title] = {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}
    with zipfile.ZipFile(path) as z:
        out["template"] = b"spreadsheetml.template.main+xml" in z.read("[Content_Types].xml")
        for name in z.namelist():
            if name.startswith("xl/worksheets/") and b"<f>" in z.read(name):
                out["formulas"] = True
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
