#!/usr/bin/env python3
"""Checks character cells of a screenshot of an 80x25 terminal window.

    visual_pixels.py IMAGE.ppm BORDER < CHECKS

IMAGE is a binary PPM (P6) of the terminal's text area with BORDER pixels of padding on each
side; the cell size is the rest divided by 80 and by 25. Each line of CHECKS is one of
    bg  ROW COLUMN RRGGBB LABEL...          the pixel at the centre of the cell has this colour
    ink ROW COLUMN FGRRGGBB BGRRGGBB LABEL  a glyph is drawn on the background: some pixels of
                                            the cell are the background, some are nearer the
                                            foreground colour than the background
Rows and columns count from 1; a background colour matches within a small tolerance, since a
terminal may round an exact colour to the nearest one it has. Glyph edges are blends of the two
colours, so ink is told by nearness alone. Prints every failed check and exits 1 if any
failed.
"""
import sys

TOLERANCE = 12
COLUMNS, ROWS = 80, 25


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise SystemExit(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:]


def parse_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b))


def close(a, b):
    return all(abs(x - y) <= TOLERANCE for x, y in zip(a, b))


def main():
    width, height, pixels = read_ppm(sys.argv[1])
    border = int(sys.argv[2])
    cell_w = (width - 2 * border) // COLUMNS
    cell_h = (height - 2 * border) // ROWS
    if cell_w < 4 or cell_h < 8:
        raise SystemExit(f"window {width}x{height} is too small for 80x25 cells")

    def pixel(x, y):
        i = (y * width + x) * 3
        return tuple(pixels[i:i + 3])

    def cell_origin(row, column):
        return border + (column - 1) * cell_w, border + (row - 1) * cell_h

    def centre(row, column):
        x, y = cell_origin(row, column)
        return pixel(x + cell_w // 2, y + cell_h // 2)

    failures = 0
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        kind, row, column, colour = words[0], int(words[1]), int(words[2]), words[3]
        want = parse_colour(colour)
        if kind == "bg":
            label = " ".join(words[4:])
            got = centre(row, column)
            ok = close(got, want)
            detail = "centre is %02x%02x%02x" % got
        elif kind == "ink":
            label = " ".join(words[5:])
            background = parse_colour(words[4])
            x0, y0 = cell_origin(row, column)
            cell = [pixel(x, y) for y in range(y0, y0 + cell_h) for x in range(x0, x0 + cell_w)]
            ink = sum(distance(p, want) < distance(p, background) for p in cell)
            paper = sum(close(p, background) for p in cell)
            ok = ink >= 3 and paper >= 3
            detail = f"{ink} pixels nearer {colour} than {words[4]}, {paper} of {words[4]}"
        else:
            raise SystemExit(f"unknown check: {line.strip()}")
        if not ok:
            failures += 1
            print(f"FAIL: {label} (row {row}, column {column}): {detail}, expected {colour}")
    print(f"cells {cell_w}x{cell_h} px in a {width}x{height} window", file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
