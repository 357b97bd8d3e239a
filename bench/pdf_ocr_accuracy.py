#!/usr/bin/env python3
"""Searchable PDF against velloc-cli ocr: the text copied out of `velloc-cli pdf --ocr` (pdftotext) has the
same character error rate as `velloc-cli ocr` on the same images, for every language of the development set.

Usage: bench/pdf_ocr_accuracy.py [--program-dir BUILD/velloc] [--testdata ../shared/testdata] [--only ID ...]

Error rates as in ocr_accuracy.py (white space collapsed; Chinese and Japanese: white space ignored). Also
counts blanks that pdftotext puts between two CJK characters where `ocr` has none (there must be none).
Prints one row per item and a table per language and kind; exits 1 when a PDF reads worse than `ocr`.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ocr_accuracy import CJK, LANGUAGES, cer, run  # noqa: E402

CJK_PAIR = re.compile(r"[\u2e80-\u9fff\uac00-\ud7af\uff00-\uffef] +[\u2e80-\u9fff\uac00-\ud7af\uff00-\uffef]")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program-dir", default=os.path.join(here, "..", "build", "velloc"))
    parser.add_argument("--testdata", default=os.path.join(here, "..", "..", "shared", "testdata"))
    parser.add_argument("--only", nargs="*", default=None)
    args = parser.parse_args()
    cli = os.path.join(args.program_dir, "velloc-cli")
    manifest = json.load(open(os.path.join(args.testdata, "manifest.json")))
    items = manifest if isinstance(manifest, list) else manifest.get("items", [])
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        for item in items:
            lang = item.get("lang")
            if lang not in LANGUAGES or item["kind"] not in ("text", "photo"):
                continue
            if args.only and item["id"] not in args.only:
                continue
            image = os.path.join(args.testdata, item["image"])
            truth = open(os.path.join(args.testdata, item["truth"]), encoding="utf-8").read()
            option = LANGUAGES[lang][0]
            ocr = run([cli, "ocr", "--lang", option, "--jobs", "1", image])
            pdf = os.path.join(tmp, item["id"] + ".pdf")
            run([cli, "pdf", "--ocr", "--lang", option, "-o", pdf, image])
            copied = subprocess.run(["pdftotext", pdf, "-"], capture_output=True).stdout.decode("utf-8", "replace")
            blanks = len(CJK_PAIR.findall(copied)) - len(CJK_PAIR.findall(ocr)) if lang in CJK else 0
            row = (item["id"], item["kind"], lang, cer(ocr, truth, lang), cer(copied, truth, lang), blanks)
            rows.append(row)
            print("%-16s %-6s %-8s ocr %6.2f%%  pdftotext %6.2f%%  extra CJK blanks %d" %
                  (row[0], row[1], row[2], 100 * row[3], 100 * row[4], row[5]), flush=True)

    print("\n| language | kind | pages | ocr CER | PDF text CER | extra blanks between CJK | same |")
    print("|---|---|---|---|---|---|---|")
    worse = 0
    for lang in LANGUAGES:
        for kind in ("text", "photo"):
            group = [r for r in rows if r[2] == lang and r[1] == kind]
            if not group:
                continue
            ocr = sum(r[3] for r in group) / len(group)
            pdf = sum(r[4] for r in group) / len(group)
            blanks = sum(r[5] for r in group)
            ok = pdf <= ocr + 1e-9 and blanks <= 0
            worse += not ok
            print("| %s | %s | %d | %.2f%% | %.2f%% | %d | %s |" % (lang, kind, len(group), 100 * ocr, 100 * pdf,
                                                                   blanks, "yes" if ok else "NO"))
    return 1 if worse else 0


if __name__ == "__main__":
    sys.exit(main())
