#!/usr/bin/env python3
"""Reads a `tmux capture-pane -p -e -N` capture and answers questions about its cells.

The capture holds the characters with the SGR sequences the program sent; colour state carries
over from line to line, so the whole capture is parsed from the default state. tmux marks
characters drawn in the DEC line-drawing set with SO ... SI; they are read as the glyphs tmux
shows for them (q as ─).

    screen_cells.py CAPTURE text ROW FIRST LAST     the characters of a row, columns FIRST..LAST
    screen_cells.py CAPTURE colour ROW COLUMN       "FG BG" of a cell, as RRGGBB or "default"
    screen_cells.py CAPTURE colours ROW FIRST LAST  the distinct "FG BG" pairs of a row's columns
    screen_cells.py CAPTURE blink ROW COLUMN        "blink" or "steady" for a cell
Rows and columns count from 1.
"""
import re
import sys

SGR = re.compile(r"\x1b\[([0-9;:]*)m")
SHIFT_OUT, SHIFT_IN = "\x0e", "\x0f"
LINE_DRAWING = dict(zip("`afgjklmnqtuvwxyz{}~", "◆▒°±┘┐┌└┼─├┤┴┬│≤≥π£·"))
ANSI16 = ["000000", "aa0000", "00aa00", "aa5500", "0000aa", "aa00aa", "00aaaa", "aaaaaa",
          "555555", "ff5555", "55ff55", "ffff55", "5555ff", "ff55ff", "55ffff", "ffffff"]


def apply_sgr(params, state):
    values = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
    i = 0
    while i < len(values):
        v = values[i]
        if v == 0:
            state.update(fg="default", bg="default", blink=False)
        elif v == 5:
            state["blink"] = True
        elif v == 25:
            state["blink"] = False
        elif v in (38, 48) and i + 1 < len(values):
            key = "fg" if v == 38 else "bg"
            if values[i + 1] == 2 and i + 4 < len(values):
                state[key] = "%02x%02x%02x" % tuple(values[i + 2:i + 5])
                i += 4
            elif values[i + 1] == 5 and i + 2 < len(values):
                n = values[i + 2]
                state[key] = ANSI16[n] if n < 16 else "index%d" % n
                i += 2
        elif v == 39:
            state["fg"] = "default"
        elif v == 49:
            state["bg"] = "default"
        elif 30 <= v <= 37:
            state["fg"] = ANSI16[v - 30]
        elif 40 <= v <= 47:
            state["bg"] = ANSI16[v - 40]
        elif 90 <= v <= 97:
            state["fg"] = ANSI16[v - 90 + 8]
        elif 100 <= v <= 107:
            state["bg"] = ANSI16[v - 100 + 8]
        i += 1


def parse(capture):
    state = {"fg": "default", "bg": "default", "blink": False, "line_drawing": False}
    rows = []

    def add(cells, text):
        for ch in text:
            if ch in (SHIFT_OUT, SHIFT_IN):
                state["line_drawing"] = ch == SHIFT_OUT
                continue
            if state["line_drawing"]:
                ch = LINE_DRAWING.get(ch, ch)
            cells.append((ch, state["fg"], state["bg"], state["blink"]))

    for line in capture.split("\n"):
        cells = []
        position = 0
        for match in SGR.finditer(line):
            add(cells, line[position:match.start()])
            apply_sgr(match.group(1), state)
            position = match.end()
        add(cells, line[position:])
        rows.append(cells)
    return rows


def cell(rows, row, column):
    cells = rows[row - 1] if row - 1 < len(rows) else []
    return cells[column - 1] if column - 1 < len(cells) else (" ", "default", "default", False)


def main(argv):
    with open(argv[1], encoding="utf-8") as f:
        rows = parse(f.read())
    query = argv[2]
    numbers = [int(a) for a in argv[3:]]
    if query == "text":
        row, first, last = numbers
        print("".join(cell(rows, row, c)[0] for c in range(first, last + 1)))
    elif query == "colour":
        row, column = numbers
        print("%s %s" % cell(rows, row, column)[1:3])
    elif query == "colours":
        row, first, last = numbers
        pairs = sorted({"%s %s" % cell(rows, row, c)[1:3] for c in range(first, last + 1)})
        print("\n".join(pairs))
    elif query == "blink":
        row, column = numbers
        print("blink" if cell(rows, row, column)[3] else "steady")
    else:
        sys.exit("unknown query " + query)


if __name__ == "__main__":
    main(sys.argv)
