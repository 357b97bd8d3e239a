#!/usr/bin/python3
"""Draws the small pages of the searchable-PDF tests (needs python3-pil and fonts-noto-cjk, fonts-dejavu-core).

Run from this folder: ./make_fixtures.py. Each page is an 8-bit grey PNG of printed lines; skewed-en.png is
an English page turned 4 degrees counter-clockwise, as a page laid askew on the desk.
"""
from PIL import Image, ImageDraw, ImageFont

SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
PAGES = [
    ("en.png", SANS, 0, ["Searchable pages copy out", "as the words on the paper."]),
    ("zh.png", CJK, 2, ["扫描的文件可以搜索", "中文文本复制正确"]),
    ("ja.png", CJK, 0, ["日本語の文書を検索する", "文字の間に空白はない"]),
    ("skewed-en.png", SANS, 0, ["Lines of a page laid askew", "still meet the picture."]),
]


def draw(name, font_path, index, lines):
    font = ImageFont.truetype(font_path, 40, index=index)
    page = Image.new("L", (900, 80 + 70 * len(lines)), 255)
    pen = ImageDraw.Draw(page)
    for i, line in enumerate(lines):
        pen.text((50, 40 + 70 * i), line, font=font, fill=0)
    if name.startswith("skewed"):
        page = page.rotate(4, resample=Image.BICUBIC, fillcolor=255)
    page.save(name, optimize=True)


for page in PAGES:
    draw(*page)
