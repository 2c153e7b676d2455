"""Block cells, the next-block strip and the well frame."""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import style as st
from style import S

# spawn layouts (column, row) of the nine block types
SHAPES = {
    0: [(4, 17)],
    1: [(4, 17), (5, 17)],
    2: [(3, 17), (4, 17), (5, 17)],
    3: [(4, 17), (4, 16), (5, 16)],
    4: [(4, 16), (5, 17)],
    5: [(3, 17), (4, 16), (5, 17)],
    6: [(3, 16), (4, 16), (5, 17)],
    7: [(3, 17), (4, 17), (5, 16)],
    8: [(3, 15), (4, 16), (5, 17)],
}

LIGHT_MARK = {3, 4, 5, 11}   # frames whose face is light: dark marks read better


def _mark_mask(kind, n, cx, cy, r):
    def fn(d, k):
        X, Y, R = cx * k, cy * k, r * k
        if kind == 'dot':
            d.ellipse([X - R * 0.42, Y - R * 0.42, X + R * 0.42, Y + R * 0.42], fill=255)
        elif kind == 'bar':
            d.rounded_rectangle([X - R * 0.62, Y - R * 0.2, X + R * 0.62, Y + R * 0.2], radius=R * 0.2, fill=255)
        elif kind == 'ring':
            d.ellipse([X - R * 0.55, Y - R * 0.55, X + R * 0.55, Y + R * 0.55], fill=255)
            d.ellipse([X - R * 0.3, Y - R * 0.3, X + R * 0.3, Y + R * 0.3], fill=0)
        elif kind == 'star':
            d.polygon(st.star_points(X, Y + R * 0.04, R * 0.66, R * 0.29), fill=255)
        elif kind == 'diamond':
            d.polygon([(X, Y - R * 0.62), (X + R * 0.48, Y), (X, Y + R * 0.62), (X - R * 0.48, Y)], fill=255)
        elif kind == 'plus':
            a, b = R * 0.58, R * 0.19
            d.rounded_rectangle([X - a, Y - b, X + a, Y + b], radius=b * 0.6, fill=255)
            d.rounded_rectangle([X - b, Y - a, X + b, Y + a], radius=b * 0.6, fill=255)
        elif kind == 'heart':
            d.polygon(st.heart_points(X, Y + R * 0.05, R * 0.6), fill=255)
        elif kind == 'triangle':
            d.polygon([(X, Y - R * 0.55), (X + R * 0.58, Y + R * 0.45), (X - R * 0.58, Y + R * 0.45)], fill=255)
        elif kind == 'square':
            a = R * 0.4
            d.rounded_rectangle([X - a, Y - a, X + a, Y + a], radius=a * 0.3, fill=255)
        elif kind == 'sparkle':
            d.polygon(st.star_points(X, Y, R * 0.7, R * 0.16, n=4, rot=-90), fill=255)
        elif kind == 'moon':
            d.ellipse([X - R * 0.5, Y - R * 0.5, X + R * 0.5, Y + R * 0.5], fill=255)
            d.ellipse([X - R * 0.22, Y - R * 0.62, X + R * 0.68, Y + R * 0.3], fill=0)
    return st.mask(n, n, fn)


def cell(frame, px, gap=True):
    """One cell picture, px pixels square (hd). The gap is left at the right and bottom
    so that halving gives an exact 1 pixel seam between SD cells."""
    out = st.canvas(px, px)
    g = max(1, round(px / 19.0)) if gap else 0
    body = px - g
    base = st.BLOCK_COLORS[frame]
    r = body * 0.2
    full = st.rrect_mask(px, px, (0, 0, body, body), r)
    # rim
    paint_rim = st.shade(base, 0.62)
    st.paint(out, full, paint_rim)
    inset = max(1.0, body * 0.07)
    face_box = (inset, inset, body - inset, body - inset * 1.5)
    face = st.rrect_mask(px, px, face_box, r * 0.8)
    if frame == 10:
        grad = st.gradient(px, px, [(0, st.shade(base, 1.18)), (1, st.shade(base, 0.82))], angle=60)
        st.paint(out, face, grad)
        nz = st.noise(px, px, seed=7, scale=1.6)
        speck = Image.fromarray((np.clip((nz - 0.5) * 2.2, 0, 1) * 255).astype(np.uint8), 'L')
        st.paint(out, st.mask_mul(face, speck), (70, 76, 86, 255), 0.35)

        def cracks(d, k):
            w = max(1, int(body * 0.05 * k))
            d.line([(body * 0.22 * k, body * 0.3 * k), (body * 0.45 * k, body * 0.48 * k),
                    (body * 0.4 * k, body * 0.72 * k)], fill=255, width=w)
            d.line([(body * 0.45 * k, body * 0.48 * k), (body * 0.74 * k, body * 0.42 * k)], fill=255, width=w)
        st.paint(out, st.mask_mul(face, st.mask(px, px, cracks)), (60, 64, 72, 255), 0.55)
    else:
        grad = st.gradient(px, px, [(0, st.shade(base, 1.38)), (0.45, base), (1, st.shade(base, 0.86))],
                           x0=0, y0=face_box[1], x1=px * 0.35, y1=face_box[3])
        st.paint(out, face, grad)
    # glossy highlight on the upper part
    hb = (inset + body * 0.1, inset + body * 0.05, body - inset - body * 0.1, inset + body * 0.42)
    hm = st.rrect_mask(px, px, hb, body * 0.14)
    hg = st.gradient(px, px, [(0, (255, 255, 255, 190)), (1, (255, 255, 255, 20))], x0=0, y0=hb[1], x1=0, y1=hb[3])
    st.paint(out, hm, hg, 0.85 if frame != 10 else 0.45)
    # mark
    kind = st.BLOCK_MARKS[frame]
    if kind != 'stone':
        cx, cy, rr = body / 2.0, body / 2.0 + body * 0.02, body * 0.5
        m = _mark_mask(kind, px, cx, cy, rr)
        if frame in LIGHT_MARK:
            st.paint(out, st.shift(m, 0, max(1, body // 28)), (255, 255, 255, 255), 0.55)
            st.paint(out, m, st.shade(base, 0.5), 0.9)
        else:
            st.paint(out, st.shift(m, 0, max(1, body // 28)), st.shade(base, 0.5), 0.8)
            st.paint(out, m, (255, 255, 255, 255), 0.93)
    # tiny sparkle
    sp = st.mask(px, px, lambda d, k: d.ellipse([body * 0.16 * k, body * 0.14 * k, body * 0.3 * k, body * 0.28 * k], fill=255))
    st.paint(out, sp, (255, 255, 255, 255), 0.9 if frame != 10 else 0.3)
    return out


def shape_picture(kind, px):
    """The block of kind drawn in its colours, centred in a px square (for the preview strip)."""
    cells = SHAPES[kind]
    xs = [c for c, _ in cells]
    ys = [r for _, r in cells]
    cols = max(xs) - min(xs) + 1
    rows = max(ys) - min(ys) + 1
    # Three cells take 0.78 of the square: drawn at 0.8 they fit the 42-unit HOLD and NEXT
    # wells with room for the shadow.
    cs = int(px * 0.26)
    out = st.canvas(px, px)
    tile = cell(kind + 1, cs, gap=False)
    ox = (px - cols * cs) / 2.0
    oy = (px - rows * cs) / 2.0
    sh = st.canvas(px, px)
    for c, r in cells:
        x = ox + (c - min(xs)) * cs
        y = oy + (max(ys) - r) * cs
        sh.paste(tile, (int(round(x)), int(round(y))), tile)
    m = sh.getchannel('A')
    st.drop_shadow(out, m, 0, px * 0.03, px * 0.03, st.SHADOW, 0.35)
    out.alpha_composite(sh)
    return out


def next_strip():
    px = 60 * S
    out = st.canvas(px * 9, px)
    for k in range(9):
        out.paste(shape_picture(k, px), (k * px, 0))
    return out


def well_frame():
    """game_bg_box.png: 201 x 360 base units; cells at (15 + 19c, 16 + 19r) from bottom-left."""
    W, H = 201 * S, 360 * S
    out = st.canvas(W, H)

    def y(v):  # base units from the bottom -> pixels from the top
        return H - v * S
    left, right = 5.5 * S, (5.5 + 190) * S
    bottom, top = y(6.5), y(6.5 + 342)
    # outer candy frame
    frame_m = st.rrect_mask(W, H, (0, 0, W, H), 12 * S)
    st.paint(out, frame_m, st.INK)
    inner_m = st.rrect_mask(W, H, (2 * S, 2 * S, W - 2 * S, H - 2 * S), 10.5 * S)
    fg = st.gradient(W, H, [(0, st.hexc('ffffff')), (0.5, st.hexc('e9f4ff')), (1, st.hexc('c9defa'))], angle=90)
    st.paint(out, inner_m, fg)
    # the well itself: translucent deep blue glass
    well_box = (left - 1, top - 1, right + 1, bottom + 1)
    well_m = st.rrect_mask(W, H, well_box, 5 * S)
    st.paint(out, well_m, (0, 0, 0, 0))
    # punch the frame so the glass below is not doubled
    a = np.asarray(out.getchannel('A'), np.float32) * (1 - np.asarray(well_m, np.float32) / 255.0)
    out.putalpha(Image.fromarray(a.astype(np.uint8), 'L'))
    glass = st.gradient(W, H, [(0, (28, 30, 92, 238)), (1, (46, 54, 130, 230))], angle=90)
    st.paint(out, well_m, glass)
    # grid
    grid = Image.new('L', (W, H), 0)
    d = ImageDraw.Draw(grid)
    for c in range(11):
        x = left + c * 19 * S
        d.line([(x, top), (x, bottom)], fill=255, width=1)
    for r in range(19):
        yy = bottom - r * 19 * S
        d.line([(left, yy), (right, yy)], fill=255, width=1)
    st.paint(out, st.mask_mul(grid, well_m), (140, 170, 255, 255), 0.22)
    # dots at cell centres for a soft texture
    dots = st.mask(W, H, lambda dd, k: [dd.ellipse([(left + (c * 19 + 9.5) * S - 1.2) * k, (bottom - (r * 19 + 9.5) * S - 1.2) * k,
                                                     (left + (c * 19 + 9.5) * S + 1.2) * k, (bottom - (r * 19 + 9.5) * S + 1.2) * k], fill=255)
                                          for c in range(10) for r in range(18)])
    st.paint(out, dots, (170, 190, 255, 255), 0.25)
    # inner shadow at the top of the well and a glass sheen on the left
    ish = st.mask_sub(well_m, st.shift(well_m, 0, 5 * S).filter(ImageFilter.GaussianBlur(3 * S)))
    st.paint(out, ish, (8, 6, 40, 255), 0.5)
    sheen = st.poly_mask(W, H, [(left, top), (left + 40 * S, top), (left + 10 * S, bottom), (left, bottom)])
    st.paint(out, st.mask_mul(sheen, well_m), (255, 255, 255, 255), 0.05)
    # gloss on the top rim
    rim = st.rrect_mask(W, H, (4 * S, 2.5 * S, W - 4 * S, 8 * S), 3 * S)
    st.paint(out, rim, (255, 255, 255, 255), 0.8)
    # thin dark outline around the well
    edge = st.mask_sub(st.rrect_mask(W, H, (left - 2, top - 2, right + 2, bottom + 2), 5.5 * S), well_m)
    st.paint(out, edge, st.INK, 0.9)
    return out


def build(out):
    sheet = 'game_box_all'
    out.reset_sheet(sheet)
    for f in range(1, 13):
        out.frame(sheet, 'game_box_%02d.png' % f, cell(f, 19 * S))
    out.pic('game_box_next.png', next_strip())
    out.pic('game_bg_box.png', well_frame())
