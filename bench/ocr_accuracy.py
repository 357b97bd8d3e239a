#!/usr/bin/env python3
"""Character error rate of velloc-cli ocr and of the tesseract command line on the development set.

Usage: bench/ocr_accuracy.py [--program-dir BUILD/velloc] [--testdata ../shared/testdata] [--only ID ...]

For every text page and text photo of the set's manifest, both recognise the image with the same
trained-data languages (the command line with OMP_THREAD_LIMIT=1); the error rate is the Levenshtein
distance over the length of the truth, on texts whose white space runs are collapsed to one blank
(Chinese and Japanese: white space ignored). Prints one row per item and a summary per language and kind.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

# Our language option and the command line's trained data for each of the set's languages.
LANGUAGES = {
    "eng": ("en", "eng"),
    "chi_sim": ("zh", "chi_sim+chi_tra"),
    "chi_tra": ("zh-tw", "chi_sim+chi_tra"),
    "jpn": ("ja", "jpn"),
    "por": ("west", "eng+por"),
}
CJK = {"chi_sim", "chi_tra", "jpn"}


def normalise(text, lang):
    if lang in CJK:
        return re.sub(r"\s+", "", text)
    return re.sub(r"\s+", " ", text).strip()


def levenshtein(a, b):
    if len(a) < len(b):
        a, b = b, a
    previous = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        current = [i]
        append = current.append
        for j, cb in enumerate(b, 1):
            append(min(previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (ca != cb)))
        previous = current
    return previous[-1]


def cer(predicted, truth, lang):
    p, t = normalise(predicted, lang), normalise(truth, lang)
    return levenshtein(p, t) / max(1, len(t))


def run(cmd, env=None):
    result = subprocess.run(cmd, capture_output=True, env=env)
    if result.returncode != 0:
        sys.stderr.write("%s failed: %s\n" % (cmd[0], result.stderr.decode(errors="replace")))
    return result.stdout.decode("utf-8", errors="replace")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program-dir", default=os.path.join(here, "..", "build", "velloc"))
    parser.add_argument("--testdata", default=os.path.join(here, "..", "..", "shared", "testdata"))
    parser.add_argument("--only", nargs="*", default=None)
    args = parser.parse_args()
    cli = os.path.join(args.program_dir, "velloc-cli")
    tessdata = os.path.join(args.program_dir, "ocr", "data")
    manifest = json.load(open(os.path.join(args.testdata, "manifest.json")))
    items = manifest if isinstance(manifest, list) else manifest.get("items", [])
    env = dict(os.environ, OMP_THREAD_LIMIT="1")

    rows = []
    for item in items:
        lang = item.get("lang")
        if lang not in LANGUAGES or item["kind"] not in ("text", "photo"):
            continue
        if args.only and item["id"] not in args.only:
            continue
        image = os.path.join(args.testdata, item["image"])
        truth_path = os.path.join(args.testdata, re.sub(r"\.(png|jpg)$", ".txt", item["image"]))
        truth = open(truth_path, encoding="utf-8").read()
        ours = run([cli, "ocr", "--lang", LANGUAGES[lang][0], image])
        theirs = run(["tesseract", image, "-", "-l", LANGUAGES[lang][1], "--tessdata-dir", tessdata], env)
        row = (item["id"], item["kind"], lang, cer(ours, truth, lang), cer(theirs, truth, lang))
        rows.append(row)
        print("%-16s %-6s %-8s ours %6.2f%%  command line %6.2f%%" % (row[0], row[1], row[2], 100 * row[3], 100 * row[4]),
              flush=True)

    print("\n| language | kind | pages | velloc-cli CER | tesseract CLI CER | ours no worse |")
    print("|---|---|---|---|---|---|")
    worse = 0
    for lang in LANGUAGES:
        for kind in ("text", "photo"):
            group = [r for r in rows if r[2] == lang and r[1] == kind]
            if not group:
                continue
            ours = sum(r[3] for r in group) / len(group)
            theirs = sum(r[4] for r in group) / len(group)
            ok = ours <= theirs + 1e-9
            worse += not ok
            print("| %s | %s | %d | %.2f%% | %.2f%% | %s |" % (lang, kind, len(group), 100 * ours, 100 * theirs,
                                                             "yes" if ok else "NO"))
    return 1 if worse else 0


if __name__ == "__main__":
    sys.exit(main())
