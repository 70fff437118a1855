#!/usr/bin/env python3
"""Writes one small colour chart in each picture format the image library
reads but the player's own readers do not name: oiiotool writes the ones it
has a writer for; the rest are laid out byte by byte as their formats are
published (Photoshop, DirectDraw Surface, Cineon, portable float map,
SoftImage). Usage: make_pictures.py FOLDER; prints the names written."""
import os
import struct
import subprocess
import sys

WIDTH, HEIGHT = 8, 4


def chart():
    """Rows of 8-bit RGB samples, top row first, every pixel a different colour."""
    return [[(16 + 30 * x, 40 + 60 * y, 230 - 25 * x - 10 * y) for x in range(WIDTH)] for y in range(HEIGHT)]


def write_reference_tiff(path):
    raw = b"".join(bytes(p) for row in chart() for p in row)
    with open(path + ".raw", "wb") as out:
        out.write(raw)
    # oiiotool reads no headerless file, so the chart reaches it as a tiny PPM.
    with open(path + ".ppm", "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (WIDTH, HEIGHT) + raw)
    os.remove(path + ".raw")
    return path + ".ppm"


def by_oiiotool(source, paths):
    """Every path from one oiiotool: a start of its own for each cost seven
    times the processor time for the same pictures."""
    outputs = [argument for path in paths for argument in ("-o", path)]
    subprocess.run(["oiiotool", source, "-d", "uint8"] + outputs, check=True, capture_output=True)


def photoshop(path):
    planes = b"".join(bytes(p[c] for row in chart() for p in row) for c in range(3))
    with open(path, "wb") as out:
        out.write(b"8BPS" + struct.pack(">H6xHIIHH", 1, 3, HEIGHT, WIDTH, 8, 3))
        out.write(struct.pack(">III", 0, 0, 0))  # colour mode data, image resources, layers: none
        out.write(struct.pack(">H", 0) + planes)  # raw merged picture, one plane per channel


def direct_draw_surface(path):
    flags = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000  # caps, height, width, pitch, pixel format
    pixel_format = struct.pack("<IIIIIIII", 32, 0x40, 0, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0)
    header = struct.pack("<IIIIIII", 124, flags, HEIGHT, WIDTH, WIDTH * 3, 0, 0) + b"\0" * 44 + pixel_format
    header += struct.pack("<IIIII", 0x1000, 0, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"DDS " + header)
        out.write(b"".join(bytes((p[2], p[1], p[0])) for row in chart() for p in row))


def cineon(path):
    """10-bit code values, three to a big-endian 32-bit word, each sample the
    chart's 8-bit value times four."""
    words = b""
    for row in chart():
        for p in row:
            r, g, b = (4 * v for v in p)
            words += struct.pack(">I", (r << 22) | (g << 12) | (b << 2))
    file_info = struct.pack(">IIIIII8s100s12s12s36x", 0x802A5FD7, 2048, 1024, 1024, 0, 2048 + len(words),
                            b"V4.5", b"chart.cin", b"2026:12:30", b"12:00:00")
    channels = b""
    for designator in (1, 2, 3):
        channels += struct.pack(">BBBxIIffff", 0, designator, 10, WIDTH, HEIGHT, 0.0, 0.0, 1023.0, 2.048)
    channels += b"\0" * (28 * 5)
    image_info = struct.pack(">BBxx", 0, 3) + channels + struct.pack(">8f", *[0.0] * 8) + b"\0" * 200 + b"\0" * 28
    data_format = struct.pack(">BBBBII20x", 0, 5, 0, 0, 0, 0)
    header = file_info + image_info + data_format
    header += b"\0" * (1024 - len(header))
    film_information = b"\xFF" * 1024  # every field "not given"
    with open(path, "wb") as out:
        out.write(header + film_information + words)


def portable_float_map(path):
    with open(path, "wb") as out:
        out.write(b"PF\n%d %d\n-1.0\n" % (WIDTH, HEIGHT))
        for row in reversed(chart()):  # bottom row first
            out.write(b"".join(struct.pack("<3f", *(v / 255.0 for v in p)) for p in row))


def softimage(path):
    header = struct.pack(">If80s4sHHfHH", 0x5380F634, 3.71, b"chart", b"PICT", WIDTH, HEIGHT, 1.0, 3, 0)
    # One packet of red, green and blue in mixed run-length form; each row is
    # one literal run ("count - 1", then the pixels).
    channel = struct.pack(">BBBB", 0, 8, 2, 0xE0)
    with open(path, "wb") as out:
        out.write(header + channel)
        for row in chart():
            out.write(bytes((WIDTH - 1,)) + b"".join(bytes(p) for p in row))


def main():
    folder = sys.argv[1]
    source = write_reference_tiff(os.path.join(folder, "chart_source"))
    by_oiiotool(source, [os.path.join(folder, "chart." + e) for e in ("tga", "webp", "rla", "ico", "heif", "sgi", "iff")])
    photoshop(os.path.join(folder, "chart.psd"))
    direct_draw_surface(os.path.join(folder, "chart.dds"))
    cineon(os.path.join(folder, "chart.cin"))
    portable_float_map(os.path.join(folder, "chart.pfm"))
    softimage(os.path.join(folder, "chart.pic"))
    print(" ".join("chart." + e for e in ("tga", "psd", "webp", "dds", "cin", "pfm", "rla", "pic", "ico", "heif", "sgi", "iff")))


if __name__ == "__main__":
    main()
