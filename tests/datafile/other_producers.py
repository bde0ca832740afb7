#!/usr/bin/python3
"""Writes design workbooks the way other producers write them, for the spreadsheet tests.

Usage: other_producers.py OUT_DIR

Each workbook holds a design of four runs (X1, X2, X3) on its first sheet, with a bold header
row, and a second sheet "Atlag" whose A1 averages column D, where a run puts EREDMENY. A1
carries a cached result (999) that no run gives, so a reader that shows it shows a stale one.
  xlsxwriter.xlsx   written by xlsxwriter
  openpyxl.xlsx     written by openpyxl (formula without a cached result; a cached one is
                    added by hand to its XML, as Excel would leave it)
  makro.xlsm        written by xlsxwriter with a (dummy) macro project
Exit status 77 when a module is missing (the test is then skipped).
"""
import os
import re
import sys
import zipfile

try:
    import openpyxl
    import xlsxwriter
except ImportError as missing:
    print(f"skipped: {missing}", file=sys.stderr)
    sys.exit(77)

RUNS = [(40, 250, 20), (200, 250, 20), (40, 450, 80), (200, 450, 80)]
STALE = 999


def with_xlsxwriter(path, macro=False):
    book = xlsxwriter.Workbook(path)
    bold = book.add_format({"bold": True})
    design = book.add_worksheet("Terv")
    design.write_row(0, 0, ["X1", "X2", "X3"], bold)
    for i, run in enumerate(RUNS, start=1):
        design.write_row(i, 0, run)
    mean = book.add_worksheet("Atlag")
    mean.write_formula("A1", "=AVERAGE(Terv!D2:D5)", None, STALE)
    if macro:
        project = os.path.join(os.path.dirname(path), "vbaProject.bin")
        with open(project, "wb") as f:
            f.write(b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + b"\0" * 504)
        book.add_vba_project(project)
    book.close()


def with_openpyxl(path):
    book = openpyxl.Workbook()
    design = book.active
    design.title = "Terv"
    design.append(["X1", "X2", "X3"])
    for cell in design[1]:
        cell.font = openpyxl.styles.Font(bold=True)
    for run in RUNS:
        design.append(run)
    mean = book.create_sheet("Atlag")
    mean["A1"] = "=AVERAGE(Terv!D2:D5)"
    book.save(path)
    add_cached_result(path, "xl/worksheets/sheet2.xml")


def add_cached_result(path, part):
    """openpyxl writes no cached results; give the formula one, as a spreadsheet program would."""
    with zipfile.ZipFile(path) as z:
        parts = [(i, z.read(i.filename)) for i in z.infolist()]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for info, data in parts:
            if info.filename == part:
                data = re.sub(rb"(<f>[^<]*</f>)(<v\s*/>|<v></v>)?", rb"\1<v>%d</v>" % STALE, data)
            z.writestr(info, data)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with_xlsxwriter(os.path.join(out, "xlsxwriter.xlsx"))
    with_openpyxl(os.path.join(out, "openpyxl.xlsx"))
    with_xlsxwriter(os.path.join(out, "makro.xlsm"), macro=True)


if __name__ == "__main__":
    main()
