#!/usr/bin/env python3
"""Writes the small hostile and odd image files that the codec tests load.

Each file is named for the fault it carries. Run from this folder: python3 make_fixtures.py
"""
import struct
import zlib


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, rows, color_type=2, depth=8):
    ihdr = struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, 0)
    raw = b"".join(b"\x00" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"IDAT", zlib.compress(raw)) +
            png_chunk(b"IEND", b""))


def bmp(width, height, bpp, pixels, compression=0, palette=b"", colours=0, file_size=None):
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, compression, len(pixels), 2835, 2835,
                       colours, 0)
    offset = 14 + len(info) + len(palette)
    head = b"BM" + struct.pack("<IHHI", file_size or offset + len(pixels), 0, 0, offset)
    return head + info + palette + pixels


def tiff_le(entries, tail=b""):
    """A little-endian TIFF with one directory; entries are (tag, type, count, value)."""
    ifd = struct.pack("<H", len(entries))
    for tag, typ, count, value in sorted(entries):
        ifd += struct.pack("<HHII", tag, typ, count, value)
    ifd += struct.pack("<I", 0)
    return b"II*\x00" + struct.pack("<I", 8) + ifd + tail


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


def main():
    rgb_rows = [bytes(sum(([x * 60, y * 80, 200] for x in range(4)), [])) for y in range(3)]
    write("png-with-jpeg-extension.jpg", png(4, 3, rgb_rows))
    write("text-file.jpg", b"Hello, this is a note and not a picture.\n")

    write("png-huge-dimensions.png", png(60000, 60000, [b""]))
    whole = png(64, 64, [bytes(range(64)) * 3 for _ in range(64)])
    write("png-truncated-in-image-data.png", whole[:len(whole) // 2])

    grey = b"".join(struct.pack("<BBBB", i, i, i, 0) for i in range(256))
    write("bmp-truncated-pixel-data.bmp", bmp(64, 64, 8, bytes(64 * 10), palette=grey, colours=256))
    write("bmp-palette-past-end-of-file.bmp", bmp(8, 8, 8, b"", palette=grey[:40], colours=256)[:14 + 40 + 40])
    write("bmp-zero-width.bmp", bmp(0, 4, 24, bytes(48)))
    # RLE8: a run far longer than the row, a move past the last row and an absolute run cut by the end.
    rle = bytes([200, 7, 0, 2, 50, 50, 3, 9, 0, 0, 0, 5, 1, 2])
    write("bmp-rle8-runs-past-row-end.bmp", bmp(4, 4, 8, rle, compression=1, palette=grey, colours=256))
    write("bmp-rle8-huge-dimensions.bmp", bmp(100000, 100000, 8, bytes([0, 1]), compression=1, palette=grey,
                                              colours=256))

    sof = struct.pack(">HBHHB", 17, 8, 65000, 65000, 3) + bytes([1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1])
    sos = struct.pack(">HB", 12, 3) + bytes([1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0])
    write("jpeg-huge-dimensions.jpg", b"\xff\xd8\xff\xc0" + sof + b"\xff\xda" + sos + bytes(16) + b"\xff\xd9")

    short, long_ = 3, 4
    write("tiff-huge-dimensions.tif", tiff_le([
        (256, long_, 1, 100000), (257, long_, 1, 100000), (258, short, 1, 8), (259, short, 1, 1),
        (262, short, 1, 1), (273, long_, 1, 8), (277, short, 1, 1), (278, long_, 1, 100000),
        (279, long_, 1, 1)]))
    write("tiff-strip-past-end-of-file.tif", tiff_le([
        (256, long_, 1, 16), (257, long_, 1, 16), (258, short, 1, 8), (259, short, 1, 1), (262, short, 1, 1),
        (273, long_, 1, 100000), (277, short, 1, 1), (278, long_, 1, 16), (279, long_, 1, 256)]))
    write("tiff-directory-past-end-of-file.tif", b"II*\x00" + struct.pack("<I", 0x7FFFFFF0) + bytes(8))


if __name__ == "__main__":
    main()
