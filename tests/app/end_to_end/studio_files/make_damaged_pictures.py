#!/usr/bin/env python3
"""Writes pictures as their tools write them, each beside a copy damaged the
way files from a vendor's folder have been: an RLE SGI (Pillow's plain SGI,
its rows packed as the format publishes) whose row table is broken in two
ways, a Photoshop document with fewer channels than its colour mode, cut short,
marked RLE over raw planes and declaring 30000 x 30000 pixels, an RLE
Photoshop document with a row that unpacks short, a DPX
from oiiotool and a Cineon whose user-data sizes declare 1.7 GB, an RLA from
oiiotool whose row table points past its end and a SoftImage picture cut
short. Usage:
make_damaged_pictures.py FOLDER; prints the intact names, then the damaged."""
import os
import struct
import subprocess
import sys

from PIL import Image

import make_pictures

WIDTH, HEIGHT = 64, 48


def runs(samples, longest):
    """A row as its runs, each at most `longest` samples: (count, sample) for
    3 or more alike, which repeat, and (count, samples) for the rest, copied."""
    i = 0
    while i < len(samples):
        j = i
        while j < len(samples) and j - i < longest and samples[j] == samples[i]:
            j += 1
        if j - i >= 3:
            yield j - i, bytes((samples[i],))
            i = j
            continue
        j = i
        while j < len(samples) and j - i < longest and not (j + 2 < len(samples) and samples[j] == samples[j + 1] == samples[j + 2]):
            j += 1
        yield j - i, bytes(samples[i:j])
        i = j


def rle_row(samples):
    """One row in SGI's RLE: a count with its top bit set copies, without it repeats; 0 ends the row."""
    return b"".join(bytes((count if len(run) == 1 and count >= 3 else 0x80 | count,)) + run
                    for count, run in runs(samples, 126)) + b"\0"


def rle_sgi(path):
    plain = path + ".plain.sgi"
    picture = Image.new("RGB", (WIDTH, HEIGHT))
    picture.putdata([(4 * x, 5 * y, 2 * (x + y)) if y % 8 else (200, 40, 90) for y in range(HEIGHT) for x in range(WIDTH)])
    picture.save(plain)
    data = open(plain, "rb").read()
    os.remove(plain)
    header = bytearray(data[:512])
    header[2] = 1  # storage: RLE
    rows = [rle_row(data[512 + r * WIDTH:512 + (r + 1) * WIDTH]) for r in range(3 * HEIGHT)]
    start = 512 + 8 * len(rows)
    starts = []
    for row in rows:
        starts.append(start)
        start += len(row)
    with open(path, "wb") as out:
        out.write(bytes(header) + struct.pack(">%dI" % len(rows), *starts))
        out.write(struct.pack(">%dI" % len(rows), *(len(r) for r in rows)) + b"".join(rows))


def pack_bits(samples):
    """One row as Photoshop packs it: 257 - n repeats the next byte n times, n - 1 copies n bytes."""
    return b"".join(bytes((257 - count if len(run) == 1 and count >= 3 else count - 1,)) + run
                    for count, run in runs(samples, 128))


def rle_photoshop(path):
    """An RGB document whose merged planes are packed a row at a time."""
    pixels = [(4 * x, 5 * y, 2 * (x + y)) if y % 8 else (200, 40, 90) for y in range(HEIGHT) for x in range(WIDTH)]
    rows = [pack_bits(bytes(p[c] for p in pixels[y * WIDTH:(y + 1) * WIDTH])) for c in range(3) for y in range(HEIGHT)]
    with open(path, "wb") as out:
        out.write(b"8BPS" + struct.pack(">H6xHIIHH", 1, 3, HEIGHT, WIDTH, 8, 3) + struct.pack(">III", 0, 0, 0))
        out.write(struct.pack(">H%dH" % len(rows), 1, *(len(r) for r in rows)) + b"".join(rows))


def damaged(path, name, change):
    data = bytearray(open(path, "rb").read())
    change(data)
    with open(os.path.join(os.path.dirname(path), name), "wb") as out:
        out.write(data)


def main():
    folder = sys.argv[1]
    sgi = os.path.join(folder, "intact.sgi")
    rle_sgi(sgi)
    lengths = 512 + 4 * 3 * HEIGHT
    # A row's stored length too short for its runs: the library's assertion.
    damaged(sgi, "short_row.sgi", lambda d: struct.pack_into(">I", d, lengths + 4 * 2, 2))
    # A row's length of 4 GB: the library's allocation of it.
    damaged(sgi, "huge_row.sgi", lambda d: struct.pack_into(">I", d, lengths + 4 * 5, 0xFFFFFFFF))

    psd = os.path.join(folder, "intact.psd")
    make_pictures.photoshop(psd)
    damaged(psd, "one_channel.psd", lambda d: struct.pack_into(">H", d, 12, 1))
    # Cut inside its section lengths, 40 bytes of 136.
    damaged(psd, "cut_header.psd", lambda d: d.__delitem__(slice(40, None)))
    # Marked RLE while its planes are stored raw: the row byte counts are samples.
    damaged(psd, "rle_mark.psd", lambda d: struct.pack_into(">H", d, 38, 1))
    # 30000 x 30000 declared in a file of 136 bytes.
    damaged(psd, "huge_size.psd", lambda d: struct.pack_into(">II", d, 14, 30000, 30000))
    rle_psd = os.path.join(folder, "intact_rle.psd")
    rle_photoshop(rle_psd)
    # Row 2's byte count cut to 1: the rows still fit the file, that one unpacks short.
    damaged(rle_psd, "short_rle_row.psd", lambda d: struct.pack_into(">H", d, 40 + 2 * 2, 1))

    dpx = os.path.join(folder, "intact.dpx")
    subprocess.run(["oiiotool", "--pattern", "checker", "%dx%d" % (WIDTH, HEIGHT), "3", "-d", "uint10", "-o", dpx],
                   check=True, capture_output=True)
    little = open(dpx, "rb").read(4) == b"XPDS"
    damaged(dpx, "user_data.dpx", lambda d: struct.pack_into("<I" if little else ">I", d, 32, 1700000000))

    rla = os.path.join(folder, "intact.rla")
    subprocess.run(["oiiotool", "--pattern", "checker", "%dx%d" % (WIDTH, HEIGHT), "3", "-d", "uint8", "-o", rla],
                   check=True, capture_output=True)
    damaged(rla, "far_row.rla", lambda d: struct.pack_into(">I", d, 740 + 4 * 10, len(d) + 4096))

    cineon = os.path.join(folder, "intact.cin")
    make_pictures.cineon(cineon)
    damaged(cineon, "user_data.cin", lambda d: struct.pack_into(">I", d, 16, 1700000000))
    damaged(cineon, "odd_depth.cin", lambda d: struct.pack_into(">B", d, 198, 3))

    softimage = os.path.join(folder, "intact.pic")
    make_pictures.softimage(softimage)
    damaged(softimage, "cut_short.pic", lambda d: d.__delitem__(slice(150, None)))

    print("intact.sgi intact.psd intact_rle.psd intact.dpx intact.rla intact.cin intact.pic")
    print("short_row.sgi huge_row.sgi one_channel.psd cut_header.psd rle_mark.psd huge_size.psd short_rle_row.psd user_data.dpx far_row.rla user_data.cin odd_depth.cin cut_short.pic")


if __name__ == "__main__":
    main()
