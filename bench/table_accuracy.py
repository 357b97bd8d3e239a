#!/usr/bin/env python3
"""Table grids and table exports of velloc-cli on the ruled tables and table photos of the development set.

Usage: bench/table_accuracy.py [--program-dir BUILD/velloc] [--testdata ../shared/testdata] [--only ID ...]
                               [--photos raw|trimmed|both] [--no-office] [--keep DIR]

For every table page and table photo of the set's manifest:
- `velloc-cli ocr --grid-json --lang zh IMAGE` gives the grid; its rules are matched one to one to the true
  rules within 6 pixels (nearest first), and cells are compared by their rule indices: exact structure
  (every rule matched, same cells), cell precision, recall and F1, and the share of true cells whose text
  is right (all white space removed on both sides, as the cells mix Chinese and English);
- unless --no-office, `velloc-cli ocr --table` writes a .docx and an .xlsx, LibreOffice converts each to PDF
  (`libreoffice --headless --convert-to pdf`, must succeed), python3-docx and python3-openpyxl read them
  back, and every merged cell of the truth must be merged in both.
For photos the true grid (given in the straightened page) is carried into the photo through the page's
corners; each rule is compared at the middle of the table, as --grid-json gives it.
Desk photos are read two ways (--photos, default both): "raw", the photo as a user opens it, and "trimmed",
the photo after the program's own straighten and trim (`velloc-cli autocrop`, what the capture road does to a
photograph it takes), with the truth carried through the turn and the crop it printed.
Prints one row per table and the totals against the targets (90 % exact, cell F1 0.97, texts 90 %): for the
scans with the raw photos, and for the scans with the trimmed photos.
"""
import argparse
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

TOLERANCE = 6


def run_cli(program_dir, args):
    return subprocess.run([os.path.join(program_dir, "velloc-cli")] + args, capture_output=True, text=True)


def photo_mapper(meta):
    """Maps a point of the ideal straightened page into the photo, through the page's corners."""
    width, height = meta["page_size"]
    c = meta["corners"]
    tl, tr, bl = c["tl"], c["tr"], c["bl"]

    def to_photo(u, v):
        return (tl[0] + u / width * (tr[0] - tl[0]) + v / height * (bl[0] - tl[0]),
                tl[1] + u / width * (tr[1] - tl[1]) + v / height * (bl[1] - tl[1]))
    return to_photo


def trimmed_mapper(meta, to_photo, turn, box):
    """Maps a point of the ideal straightened page into the photo as the program straightened and trimmed it:
    the frame turned clockwise by `turn` degrees about its centre onto the enlarged canvas (centre on centre),
    then cut at the box's top-left corner."""
    width, height = meta["frame"]
    a = math.radians(turn)
    c, s = math.cos(a), math.sin(a)
    canvas_w = math.ceil(width * abs(c) + height * abs(s) - 1e-6)
    canvas_h = math.ceil(width * abs(s) + height * abs(c) - 1e-6)

    def to_trimmed(u, v):
        x, y = to_photo(u, v)
        dx, dy = x - width / 2, y - height / 2
        return (dx * c - dy * s + canvas_w / 2 - box[0], dx * s + dy * c + canvas_h / 2 - box[1])
    return to_trimmed


def trim_photo(program_dir, image, out):
    """Straightens and trims a photo with the program's own commands; (turn, box) or None."""
    r = run_cli(program_dir, ["autocrop", image, out])
    turn = re.search(r"skew=(-?[0-9.]+)", r.stdout)
    box = re.search(r"box=(-?\d+),(-?\d+),(-?\d+),(-?\d+)", r.stdout)
    if r.returncode != 0 or not turn or not box:
        return None
    return float(turn.group(1)), [int(v) for v in box.groups()]


def true_grid(item, testdata, trimmed=None):
    """Rules and cells of the truth, rules in the pixels of the image the program reads (for a trimmed photo,
    trimmed = (turn, box) as the program printed them)."""
    if item["kind"] == "table":
        truth = json.load(open(os.path.join(testdata, item["truth"])))
        return truth["cols"], truth["rows"], truth["cells"]
    meta = json.load(open(os.path.join(testdata, item["truth"])))
    grid = json.load(open(os.path.join(testdata, item["grid_truth"])))
    to_image = photo_mapper(meta)
    if trimmed:
        to_image = trimmed_mapper(meta, to_image, *trimmed)
    cols, rows = grid["cols"], grid["rows"]
    mid_u, mid_v = (cols[0] + cols[-1]) / 2, (rows[0] + rows[-1]) / 2
    return ([to_image(u, mid_v)[0] for u in cols], [to_image(mid_u, v)[1] for v in rows], grid["cells"])


def match_rules(found, truth):
    """Index of the true rule each found rule stands for (or None), one to one, nearest pairs first."""
    pairs = sorted((abs(f - t), i, j) for i, f in enumerate(found) for j, t in enumerate(truth)
                   if abs(f - t) <= TOLERANCE)
    mapping, used = {}, set()
    for _, i, j in pairs:
        if i not in mapping and j not in used:
            mapping[i] = j
            used.add(j)
    return mapping


def squeeze(text):
    return re.sub(r"\s+", "", text or "")


def score_grid(found, cols, rows, cells):
    col_map = match_rules(found["cols"], cols)
    row_map = match_rules(found["rows"], rows)
    truth_cells = {(c["c0"], c["r0"], c["c1"], c["r1"]): c["text"] for c in cells}
    found_cells = {}
    for c0, r0, c1, r1, text in found["cells"]:
        key = (col_map.get(c0), row_map.get(r0), col_map.get(c1), row_map.get(r1))
        if None not in key:
            found_cells[key] = text
    hits = set(found_cells) & set(truth_cells)
    precision = len(hits) / len(found["cells"]) if found["cells"] else 0.0
    recall = len(hits) / len(truth_cells) if truth_cells else 0.0
    f1 = 2 * precision * recall / (precision + recall) if precision + recall else 0.0
    exact = (len(col_map) == len(cols) == len(found["cols"]) and len(row_map) == len(rows) == len(found["rows"])
             and len(found["cells"]) == len(truth_cells) and hits == set(truth_cells))
    texts_right = sum(1 for k in hits if squeeze(found_cells[k]) == squeeze(truth_cells[k]))
    return exact, precision, recall, f1, texts_right, len(truth_cells)


def libreoffice_converts(path, outdir, profile):
    r = subprocess.run(["nice", "-n", "19", "libreoffice", "-env:UserInstallation=file://" + profile, "--headless",
                        "--convert-to", "pdf", "--outdir", outdir, path], capture_output=True, text=True,
                       timeout=300)
    pdf = os.path.join(outdir, os.path.splitext(os.path.basename(path))[0] + ".pdf")
    return r.returncode == 0 and os.path.exists(pdf) and os.path.getsize(pdf) > 0


def docx_merges_ok(path, cells):
    import docx
    document = docx.Document(path)
    if len(document.tables) != 1:
        return False
    table = document.tables[0]
    for c in cells:
        if c["c1"] - c["c0"] > 1 or c["r1"] - c["r0"] > 1:
            try:
                if table.cell(c["r0"], c["c0"])._tc is not table.cell(c["r1"] - 1, c["c1"] - 1)._tc:
                    return False
            except IndexError:
                return False
    return True


def xlsx_merges_ok(path, cells):
    import openpyxl
    from openpyxl.utils import get_column_letter
    sheet = openpyxl.load_workbook(path).active
    merged = {str(r) for r in sheet.merged_cells.ranges}
    for c in cells:
        if c["c1"] - c["c0"] > 1 or c["r1"] - c["r0"] > 1:
            ref = "%s%d:%s%d" % (get_column_letter(c["c0"] + 1), c["r0"] + 1, get_column_letter(c["c1"]), c["r1"])
            if ref not in merged:
                return False
    return sheet.title == "recognise output"


class Totals:
    """Counts of one group of tables."""

    def __init__(self):
        self.tables = self.exact = self.hits = self.found = self.truth = self.texts = 0
        self.office = self.office_ok = 0

    def plus(self, other):
        both = Totals()
        for k in vars(both):
            setattr(both, k, getattr(self, k) + getattr(other, k))
        return both


def print_totals(what, t, no_office):
    precision = t.hits / t.found if t.found else 0.0
    recall = t.hits / t.truth if t.truth else 0.0
    f1 = 2 * precision * recall / (precision + recall) if precision + recall else 0.0
    print("%s:" % what)
    print("  tables exactly right: %d/%d = %.1f %% (target 90 %%)" % (t.exact, t.tables,
                                                                      100.0 * t.exact / max(1, t.tables)))
    print("  cell F1: %.3f (precision %.3f, recall %.3f; target 0.97)" % (f1, precision, recall))
    print("  cell texts right: %d/%d = %.1f %% (target 90 %%)" % (t.texts, t.truth, 100.0 * t.texts / max(1, t.truth)))
    if not no_office:
        print("  files converted by LibreOffice and read back with the true merges: %d/%d" % (t.office_ok, t.office))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser()
    parser.add_argument("--program-dir", default=os.path.join(here, "..", "build", "velloc"))
    parser.add_argument("--testdata", default=os.path.join(here, "..", "..", "shared", "testdata"))
    parser.add_argument("--only", nargs="*")
    parser.add_argument("--photos", choices=("raw", "trimmed", "both"), default="both")
    parser.add_argument("--no-office", action="store_true")
    parser.add_argument("--keep", help="keep the written files in this folder")
    args = parser.parse_args()

    manifest = json.load(open(os.path.join(args.testdata, "manifest.json")))
    items = [i for i in manifest["items"] if i["kind"] == "table" or "grid_truth" in i]
    if args.only:
        items = [i for i in items if i["id"] in args.only]
    work = args.keep or tempfile.mkdtemp(prefix="velloc-tables-")
    os.makedirs(work, exist_ok=True)
    profile = tempfile.mkdtemp(prefix="velloc-lo-profile-")

    header = "%-18s %5s %5s %5s %5s %6s %5s" % ("table", "exact", "prec", "rec", "F1", "texts", "cells")
    if not args.no_office:
        header += "  docx->pdf xlsx->pdf docx-merges xlsx-merges"
    print(header)
    runs = []  # (name, road, image, cols, rows, cells); road: "scan", "raw" or "trimmed"
    for item in items:
        image = os.path.join(args.testdata, item["image"])
        if item["kind"] == "table":
            runs.append((item["id"], "scan", image) + true_grid(item, args.testdata))
            continue
        if args.photos in ("raw", "both"):
            runs.append((item["id"] + " raw", "raw", image) + true_grid(item, args.testdata))
        if args.photos in ("trimmed", "both"):
            out = os.path.join(work, item["id"] + "-trimmed.png")
            trimmed = trim_photo(args.program_dir, image, out)
            if trimmed is None:
                print("%-18s velloc-cli autocrop failed" % (item["id"] + " trimmed"))
                continue
            runs.append((item["id"] + " trimmed", "trimmed", out) + true_grid(item, args.testdata, trimmed))

    totals = {road: Totals() for road in ("scan", "raw", "trimmed")}
    for name, road, image, cols, rows, cells in runs:
        r = run_cli(args.program_dir, ["ocr", "--grid-json", "--lang", "zh", image])
        if r.returncode != 0:
            print("%-18s velloc-cli failed: %s" % (name, r.stderr.strip()))
            found = {"cols": [], "rows": [], "cells": []}
        else:
            found = json.loads(r.stdout)
        exact, precision, recall, f1, texts_right, n_cells = score_grid(found, cols, rows, cells)
        t = totals[road]
        t.tables += 1
        t.exact += exact
        t.hits += round(recall * n_cells)
        t.found += len(found["cells"])
        t.truth += n_cells
        t.texts += texts_right
        line = "%-18s %5s %5.2f %5.2f %5.2f %6d %5d" % (name, "yes" if exact else "no", precision, recall, f1,
                                                       texts_right, n_cells)
        if not args.no_office:
            results = []
            stem = name.replace(" ", "-")
            for ext in ("docx", "xlsx"):
                out = os.path.join(work, "%s.%s" % (stem, ext))
                w = run_cli(args.program_dir, ["ocr", "--table", "--lang", "zh", image, "-o", out])
                results.append(w.returncode == 0 and libreoffice_converts(out, work, profile))
            docx_ok = xlsx_ok = False
            try:
                docx_ok = docx_merges_ok(os.path.join(work, stem + ".docx"), cells)
                xlsx_ok = xlsx_merges_ok(os.path.join(work, stem + ".xlsx"), cells)
            except Exception as e:  # a file the readers cannot open counts as wrong
                print("  read back failed: %s" % e)
            line += "  %9s %9s %11s %11s" % tuple("ok" if x else "FAIL" for x in results + [docx_ok, xlsx_ok])
            t.office += 1
            t.office_ok += all(results + [docx_ok, xlsx_ok])
        print(line, flush=True)

    scans = totals["scan"]
    print_totals("scans", scans, args.no_office)
    for road, what in (("raw", "scans + raw desk photos"), ("trimmed", "scans + straightened, trimmed photos")):
        if totals[road].tables:
            print_totals(what, scans.plus(totals[road]), args.no_office)
    shutil.rmtree(profile, ignore_errors=True)
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
