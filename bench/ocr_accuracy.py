#!/usr/bin/env python3
"""Character error rate of velloc-cli ocr and of the tesseract command line on the development set.

Usage: bench/ocr_accuracy.py [--program-dir BUILD/velloc] [--testdata ../shared/testdata] [--only ID ...]
                             [--langs chi_sim chi_tra ...]

For every text page and text photo of the set's manifest, velloc-cli ocr reads the image in the page's
language (Simplified Chinese with --lang zh, Traditional with --lang zh-tw), and the tesseract command line reads
it with the single trained data of the page's language and script (OMP_THREAD_LIMIT=1). A desk photo is
also read by the command line after turning it level by its true angle (velloc-cli image --op rotate):
the best the command line can do with a perfectly straightened photo. The error rate is the Levenshtein
distance over the length of the truth, on texts whose white space runs are collapsed to one blank
(Chinese and Japanese: white space ignored). Prints one row per item and a summary per language, script
and kind; exits 1 when ours is worse than the command line anywhere.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

# Our language options and the command line's trained data for each of the set's languages and scripts.
LANGUAGES = {
    "eng": (["en"], "eng"),
    "chi_sim": (["zh"], "chi_sim"),
    "chi_tra": (["zh-tw"], "chi_tra"),
    "jpn": (["ja"], "jpn"),
    "por": (["west"], "por"),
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
    parser.add_argument("--langs", nargs="*", default=None, help="only pages of these languages")
    args = parser.parse_args()
    cli = os.path.join(args.program_dir, "velloc-cli")
    tessdata = os.path.join(args.program_dir, "ocr", "data")
    manifest = json.load(open(os.path.join(args.testdata, "manifest.json")))
    items = manifest if isinstance(manifest, list) else manifest.get("items", [])
    env = dict(os.environ, OMP_THREAD_LIMIT="1")

    rows = []
    tmp = tempfile.mkdtemp(prefix="ocr_accuracy_")
    for item in items:
        lang = item.get("lang")
        if lang not in LANGUAGES or item["kind"] not in ("text", "photo"):
            continue
        if args.only and item["id"] not in args.only:
            continue
        if args.langs and lang not in args.langs:
            continue
        image = os.path.join(args.testdata, item["image"])
        truth_path = os.path.join(args.testdata, re.sub(r"\.(png|jpg)$", ".txt", item["image"]))
        truth = open(truth_path, encoding="utf-8").read()
        options, model = LANGUAGES[lang]
        theirs = cer(run(["tesseract", image, "-", "-l", model, "--tessdata-dir", tessdata], env), truth, lang)
        level = None
        if item["kind"] == "photo":
            meta = json.load(open(re.sub(r"\.jpg$", ".json", image)))
            levelled = os.path.join(tmp, item["id"] + "_level.png")
            run([cli, "image", image, levelled, "--op", "rotate=%g" % -meta["angle_deg"]])
            level = cer(run(["tesseract", levelled, "-", "-l", model, "--tessdata-dir", tessdata], env), truth, lang)
        for option in options:
            ours = cer(run([cli, "ocr", "--jobs", "1", "--lang", option, image]), truth, lang)
            row = (item["id"], item["kind"], lang, option, ours, theirs, level)
            rows.append(row)
            print("%-16s %-6s %-8s --lang %-6s ours %6.2f%%  command line %6.2f%%%s" %
                  (row[0], row[1], row[2], option, 100 * ours, 100 * theirs,
                   "" if level is None else "  levelled photo %6.2f%%" % (100 * level)), flush=True)

    print("\n| language | --lang | kind | items | velloc-cli CER | tesseract CLI CER (%s) | CLI on the levelled "
          "photo | ours no worse |" % ", ".join("%s: %s" % (k, v[1]) for k, v in LANGUAGES.items()))
    print("|---|---|---|---|---|---|---|---|")
    worse = 0
    for lang, (options, _) in LANGUAGES.items():
        for option in options:
            for kind in ("text", "photo"):
                group = [r for r in rows if r[2] == lang and r[3] == option and r[1] == kind]
                if not group:
                    continue
                ours = sum(r[4] for r in group) / len(group)
                theirs = sum(r[5] for r in group) / len(group)
                levels = [r[6] for r in group if r[6] is not None]
                level = sum(levels) / len(levels) if levels else None
                ok = ours <= theirs + 1e-9
                worse += not ok
                print("| %s | %s | %s | %d | %.2f%% | %.2f%% | %s | %s |" %
                      (lang, option, kind, len(group), 100 * ours, 100 * theirs,
                       "-" if level is None else "%.2f%%" % (100 * level), "yes" if ok else "NO"))
    return 1 if worse else 0


if __name__ == "__main__":
    sys.exit(main())
