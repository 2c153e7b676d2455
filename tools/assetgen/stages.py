"""The 80 action stages, and a small autoplayer that checks each one can be cleared in time.

Each stage asks for 10 lines against the clock. Stage 1 starts from a nearly empty
board and a generous clock; stage 80 from a ten-row stack full of holes. Every
stage is played by the autoplayer on a few seeded block sequences (no hold, no
look-ahead, a single cell only dropped straight down): the clock is set to at
least 1.6 s for every block it needed in its worst run, plus a margin for the stack."""

import math

import numpy as np

COLS, ROWS = 10, 18
SPAWN = {
    0: [(4, 17)], 1: [(4, 17), (5, 17)], 2: [(3, 17), (4, 17), (5, 17)], 3: [(4, 17), (4, 16), (5, 16)],
    4: [(4, 16), (5, 17)], 5: [(3, 17), (4, 16), (5, 17)], 6: [(3, 16), (4, 16), (5, 17)],
    7: [(3, 17), (4, 17), (5, 16)], 8: [(3, 15), (4, 16), (5, 17)],
}
ROT = {  # type -> step -> offsets of first, second, third cell
    1: {0: [(1, 1), (0, 0)], 90: [(0, -1), (-1, 0)], 180: [(0, 0), (1, 1)], 270: [(-1, 0), (0, -1)]},
    2: {0: [(1, 2), (0, 1), (-1, 0)], 90: [(1, -2), (0, -1), (-1, 0)], 180: [(-1, 0), (0, 1), (1, 2)],
        270: [(-1, 0), (0, -1), (1, -2)]},
    3: {0: [(1, 0), (0, 1), (-1, 0)], 90: [(0, -1), (1, 0), (0, 1)], 180: [(-1, 0), (0, -1), (1, 0)],
        270: [(0, 1), (-1, 0), (0, -1)]},
    4: {0: [(0, 1), (0, -1)], 90: [(0, -1), (0, 1)], 180: [(0, 1), (0, -1)], 270: [(0, -1), (0, 1)]},
    5: {0: [(2, 0), (0, 0), (0, -2)], 90: [(0, -1), (0, 1), (-2, 1)], 180: [(-1, -1), (1, -1), (1, 1)],
        270: [(-1, 2), (-1, 0), (1, 0)]},
    6: {0: [(1, 2), (0, 1), (0, -1)], 90: [(1, -1), (0, 0), (-2, 0)], 180: [(0, -1), (1, 0), (1, 2)],
        270: [(-2, 0), (-1, -1), (1, -1)]},
    7: {0: [(2, 1), (1, 0), (-1, 0)], 90: [(0, -2), (-1, -1), (-1, 1)], 180: [(-1, 0), (0, 1), (2, 1)],
        270: [(-1, 1), (0, 0), (0, -2)]},
    8: {0: [(0, 2), (0, 0), (0, -2)], 90: [(2, 0), (0, 0), (-2, 0)], 180: [(0, -2), (0, 0), (0, 2)],
        270: [(-2, 0), (0, 0), (2, 0)]},
}
LINES_GOAL = 10


# ---------------------------------------------------------------- rules

def occupied(grid, x, y):
    return (grid[y] >> x) & 1


def free(grid, cells):
    for x, y in cells:
        if x < 0 or x >= COLS or y < 0 or y >= ROWS or occupied(grid, x, y):
            return False
    return True


def rotate(grid, kind, cells, angle):
    if kind == 0:
        return cells
    offs = ROT[kind][angle % 360]
    tgt = [(x + dx, y + dy) for (x, y), (dx, dy) in zip(cells, offs)]
    xs = [x for x, _ in tgt]
    if min(xs) == -1:
        tgt = [(x + 1, y) for x, y in tgt]
    elif max(xs) == 10:
        tgt = [(x - 1, y) for x, y in tgt]
    top = max(y for _, y in tgt)
    if top == 18:
        tgt = [(x, y - 1) for x, y in tgt]
    elif top == 19:
        tgt = [(x, y - 2) for x, y in tgt]
    return tgt if free(grid, tgt) else None


def placements(grid, kind):
    """Every resting place reachable from the spawn by left, right, turn and down moves."""
    start = SPAWN[kind]
    if not free(grid, start):
        return None
    if kind == 0:
        out = []
        for x in range(4, -1, -1):
            if occupied(grid, x, 17):
                break
            out.append(x)
        for x in range(5, COLS):
            if occupied(grid, x, 17):
                break
            out.append(x)
        res = []
        for x in out:
            y = 0
            while occupied(grid, x, y):
                y += 1
            res.append(((x, y),))
        return res
    seen = set()
    stack = [(tuple(start), 0)]
    rest = set()
    while stack:
        cells, ang = stack.pop()
        key = (cells, ang % 360)
        if key in seen:
            continue
        seen.add(key)
        down = tuple((x, y - 1) for x, y in cells)
        if free(grid, down):
            stack.append((down, ang))
        else:
            rest.add(tuple(sorted(cells)))
        for dx in (-1, 1):
            mv = tuple((x + dx, y) for x, y in cells)
            if free(grid, mv):
                stack.append((mv, ang))
        rt = rotate(grid, kind, list(cells), ang)
        if rt is not None:
            stack.append((tuple(rt), ang + 90))
    return list(rest)


def place(grid, cells):
    g = list(grid)
    for x, y in cells:
        g[y] |= 1 << x
    full = (1 << COLS) - 1
    kept = [r for r in g if r != full]
    cleared = ROWS - len(kept)
    return kept + [0] * cleared, cleared


def evaluate(grid, cleared):
    heights = []
    holes = 0
    for x in range(COLS):
        h = 0
        for y in range(ROWS - 1, -1, -1):
            if occupied(grid, x, y):
                h = y + 1
                break
        heights.append(h)
        holes += sum(1 for y in range(h) if not occupied(grid, x, y))
    bump = sum(abs(heights[i] - heights[i + 1]) for i in range(COLS - 1))
    top = max(heights)
    return 3.0 * cleared - 0.5 * sum(heights) / COLS - 0.9 * holes - 0.2 * bump - (2.0 if top > 13 else 0) * (top - 13)


def locked(kind, stage):
    return (kind == 5 and stage < 4) or (kind == 8 and stage < 6)


def autoplay(grid, stage, seed, limit=400):
    """Blocks needed to clear the goal, or None when the bot tops out."""
    rng = np.random.default_rng(seed)
    lines = 0
    for n in range(1, limit + 1):
        kind = int(rng.integers(9))
        while locked(kind, stage):
            kind = int(rng.integers(9))
        opts = placements(grid, kind)
        if not opts:
            return None
        best = None
        for cells in opts:
            g2, c = place(grid, cells)
            v = evaluate(g2, c)
            if best is None or v > best[0]:
                best = (v, g2, c)
        _, grid, c = best
        lines += c
        if lines >= LINES_GOAL:
            return n
    return None


# ---------------------------------------------------------------- stage design

def profile(family, rng):
    c = np.arange(COLS) / (COLS - 1.0)
    if family == 0:       # rolling hills
        p = 0.7 + 0.3 * np.sin(c * math.pi * (1.5 + rng.random()) + rng.random() * 6)
    elif family == 1:     # stairs
        p = 0.45 + 0.55 * (c if rng.random() < 0.5 else 1 - c)
    elif family == 2:     # valley
        p = 0.5 + 0.5 * np.abs(c - 0.5) * 2
    else:                 # twin towers
        p = np.where((np.abs(c - 0.15) < 0.12) | (np.abs(c - 0.85) < 0.12), 1.0, 0.6)
    return np.clip(p + rng.normal(0, 0.07, COLS), 0.2, 1.0)


def design(stage, attempt):
    rng = np.random.default_rng(7919 * stage + 104729 * attempt)
    t = (stage - 1) / 79.0
    cells = {}
    if stage <= 3:
        count = (4, 7, 11)[stage - 1]
        while len(cells) < count:
            x, y = int(rng.integers(COLS)), int(rng.integers(2 if stage > 1 else 1))
            cells[(x, y)] = int(rng.integers(9))
    else:
        h = 1 + round(9 * t ** 1.05) - (attempt // 3)
        h = max(1, min(10, h))
        prof = profile(stage % 4, rng)
        hole_p = 0.06 + 0.12 * t
        stone_rows = 0 if stage < 30 else (1 if stage < 60 else 2)
        palette = rng.permutation(9)[:4 + int(rng.integers(3))]
        for x in range(COLS):
            hc = int(round(h * prof[x] + rng.normal(0, 0.4)))
            hc = max(0, min(h, hc))
            for y in range(hc):
                if rng.random() < hole_p and y > 0:
                    continue
                color = 9 if y < stone_rows else int(palette[int(rng.integers(len(palette)))])
                cells[(x, y)] = color
        # no row may be full: open one gap in every full row, lower rows first
        for y in range(ROWS):
            row = [x for x in range(COLS) if (x, y) in cells]
            if len(row) == COLS:
                del cells[(int(rng.integers(COLS)), y)]
    # keep the top three rows and the spawn cells clear
    for (x, y) in list(cells):
        if y >= 15:
            del cells[(x, y)]
    return cells


def grid_of(cells):
    g = [0] * ROWS
    for (x, y) in cells:
        g[y] |= 1 << x
    return g


def base_time(stage):
    t = (stage - 1) / 79.0
    return 180 - 90 * t


def check(stage, cells, trials=3):
    worst = 0
    for k in range(trials):
        n = autoplay(grid_of(cells), stage, seed=stage * 31 + k)
        if n is None:
            return None
        worst = max(worst, n)
    return worst


def plist(cells, time_s):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', '<dict>', '\t<key>cells</key>', '\t<array>']
    for (x, y), k in sorted(cells.items(), key=lambda kv: (kv[0][1], kv[0][0])):
        out += ['\t\t<dict>', '\t\t\t<key>color</key>', '\t\t\t<string>%d</string>' % k,
                '\t\t\t<key>position</key>', '\t\t\t<string>{%d,%d}</string>' % (x, y), '\t\t</dict>']
    out += ['\t</array>', '\t<key>time</key>', '\t<string>%d</string>' % time_s, '</dict>', '</plist>', '']
    return '\n'.join(out)


def make(stage):
    for attempt in range(12):
        cells = design(stage, attempt)
        worst = check(stage, cells)
        if worst is not None:
            need = 1.6 * worst + 12 + 2 * max((y + 1 for _, y in cells), default=0)
            time_s = int(5 * math.ceil(max(base_time(stage), need) / 5.0))
            return cells, time_s, worst, attempt
    raise SystemExit('assetgen: stage %d: no winnable design found' % stage)


def build(out):
    report = ['stage\tcells\theight\tholes\tbot_blocks\ttime\tattempt']
    for s in range(1, 81):
        cells, time_s, worst, attempt = make(s)
        out.data('plist/action%d.plist' % s, plist(cells, time_s))
        g = grid_of(cells)
        height = max((y + 1 for _, y in cells), default=0)
        holes = sum(1 for x in range(COLS) for y in range(height) if not occupied(g, x, y)
                    and any(occupied(g, x, yy) for yy in range(y + 1, height)))
        report.append('%d\t%d\t%d\t%d\t%d\t%d\t%d' % (s, len(cells), height, holes, worst, time_s, attempt))
    import os
    with open(os.path.join(out.work, 'stages_report.tsv'), 'w') as f:
        f.write('\n'.join(report) + '\n')
