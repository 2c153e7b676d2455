"""Main menu: background, bottom bar, title, sun, balloons and the buttons (English and Korean)."""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import blocks
import style as st
import ui
from style import S

BUTTONS = [  # name, colour, icon, English, Korean
    ('classic', st.hexc('ff8a2e'), 'blocks', 'CLASSIC', '클래식'),
    ('action', st.hexc('2fbf71'), 'clock', 'ACTION', '액션'),
    ('high', st.hexc('9b5cff'), 'crown', 'HIGH SCORE', '랭킹'),
    ('moregame', st.hexc('3d8bff'), 'gamepad', 'MORE GAMES', '더 많은 게임'),
]


def floating_blocks(scr, seed, n, area=(0, 100, 320, 470), alpha=0.5, size=(10, 18)):
    if ui.is_wide(scr):  # the same band, across the whole picture
        area = (-scr.ox / S, area[1], (scr.w - scr.ox) / S, area[3])
        n = ui.spread(scr, n)
    rng = np.random.default_rng(seed)
    for i in range(n):
        f = 1 + int(rng.random() * 9)
        px = int((size[0] + rng.random() * (size[1] - size[0])) * S) // 2 * 2
        c = blocks.cell(f, px, gap=False).rotate(rng.random() * 40 - 20, resample=Image.BICUBIC, expand=True)
        a = c.getchannel('A').point(lambda v: int(v * alpha))
        c.putalpha(a)
        x = area[0] + rng.random() * (area[2] - area[0])
        y = area[1] + rng.random() * (area[3] - area[1])
        scr.put(c, x, y)


def home_bg(w, h):
    scr = st.Screen(w, h)
    stops = [(0, st.hexc('38aaff')), (0.5, st.hexc('86d8ff')), (1, st.hexc('fff1c9'))]
    ui.sky(scr, stops, 31, clouds=10, sparkles=60)
    ui.draw_hills(scr, [(150, st.hexc('c6b8ff'), 14, 2.4), (120, st.hexc('ffc2df'), 12, 1.8)], 33)
    floating_blocks(scr, 5, 9, (0, 150, 320, 330), 0.45)
    return scr.img


# The grass along the foot of the screens: (crest base line, wave height, colour, seed) from
# back to front, in base units above the screen's bottom edge. Buttons stand in front of
# it on some screens and behind it on others (the options' home and keys buttons, 38
# units up, between x 138 and 292 of the design grid; help's keys button, 45 up, from x
# 53), so the crest dips under them and rises beside them.
GRASS = ((27, 3.5, st.hexc('8fe3a6'), 1), (16, 3.5, st.hexc('52cc8a'), 2))
VALLEY = (110, 330)     # design-grid x where the crest stays below 31 units
RISE, FAR_RISE = 10, 12  # how much higher beside the valley, and again beyond the design area
# Blocks resting in the grass, by their place on the design grid (base units) and kind.
RESTING = ((110, 2), (290, 7), (306, 5), (-236, 4), (-220, 1), (548, 3), (652, 6))


def smoothstep(t):
    t = min(1.0, max(0.0, t))
    return t * t * (3 - 2 * t)


def grass_lift(x_u):
    """How far the crest rises above its base line at design-grid x: none in the valley,
    RISE within 40 units beside it, FAR_RISE more away from the design area."""
    near = smoothstep((VALLEY[0] - x_u) / 40.0) + smoothstep((x_u - VALLEY[1]) / 40.0)
    far = smoothstep((-40 - x_u) / 80.0) + smoothstep((x_u - 380) / 80.0)
    return RISE * near + FAR_RISE * far


def grass_line(x_u, top, amp, seed):
    ph = np.random.default_rng(seed).random() * 6.28
    wave = 0.7 * math.sin(2 * math.pi * x_u / 260 + ph) + 0.3 * math.sin(2 * math.pi * x_u / 113 + 2 * ph)
    return top + amp * wave + grass_lift(x_u) * (1.0 if top > 20 else 0.6)


def home_bottom(w_px, h_px, left_u):
    """left_u: where the picture's left edge sits on the design grid, in base units, so the
    hills, flowers and blocks keep their places on the design area at every width."""
    img = st.canvas(w_px, h_px)
    W, H = w_px, h_px
    for top, amp, col, seed in GRASS:
        pts = [(0, H)]
        for i in range(0, W + 6, 6):
            pts.append((i, H - grass_line(left_u + i / S, top, amp, seed) * S))
        pts.append((W, H))
        m = st.poly_mask(W, H, pts, ss=2)
        st.drop_shadow(img, m, 0, -2 * S, 3 * S, st.shade(col, 0.5), 0.35)
        st.paint(img, m, st.gradient(W, H, [(0, st.shade(col, 1.2)), (0.4, col), (1, st.shade(col, 0.8))], angle=90))
        rim = st.mask_sub(m, st.shift(m, 0, 3 * S))
        st.paint(img, rim, (255, 255, 255, 255), 0.4)
    # flowers, one in every 26 units of the design grid, each drawn from its own slot
    first, last = int(math.floor(left_u / 26.0)) - 1, int(math.ceil((left_u + W / S) / 26.0)) + 1
    for slot in range(first, last):
        rng = np.random.default_rng(8000 + slot)
        x = ((slot + 0.3 + rng.random() * 0.4) * 26 - left_u) * S
        y = H - (7 + rng.random() * 11) * S
        col = [st.hexc('ff7fb0'), st.hexc('ffe14a'), st.WHITE, st.hexc('b48cff')][int(rng.random() * 4)]
        r = (2.2 + rng.random() * 1.2) * S
        if x < -2 * r or x > W + 2 * r:
            continue
        fm = st.mask(W, H, lambda d, k: [d.ellipse([(x + r * math.cos(a) - r * 0.75) * k, (y + r * math.sin(a) - r * 0.75) * k,
                                                    (x + r * math.cos(a) + r * 0.75) * k, (y + r * math.sin(a) + r * 0.75) * k], fill=255)
                                         for a in np.linspace(0, 2 * math.pi, 5, endpoint=False)], ss=2)
        st.paint(img, fm, col, 0.95)
        cm = st.ellipse_mask(W, H, (x - r * 0.5, y - r * 0.5, x + r * 0.5, y + r * 0.5), ss=2)
        st.paint(img, cm, st.hexc('ffb02e'))
    for x_u, f in RESTING:
        x = (x_u - left_u) * S
        if 10 * S <= x <= W - 10 * S:
            st.place(img, blocks.cell(f, 16 * S, gap=False), x, H - 18 * S, 0.5, 1)
    return img


def title():
    W, H = 260 * S, 118 * S
    img = st.canvas(W, H)
    letters = 'PILO'
    cols = [st.hexc('ff4d6a'), st.hexc('ffc21f'), st.hexc('2fc46a'), st.hexc('3d8bff')]
    rots = [6, -5, 4, -6]
    f = st.font('round', 96 * S)
    parts = []
    for ch, c, r in zip(letters, cols, rots):
        t = st.fancy_text(ch, f, [(0, st.shade(c, 1.5)), (0.5, st.shade(c, 1.1)), (1, st.shade(c, 0.85))],
                          ((11 * S, st.INK), (5.5 * S, st.WHITE)), (0, 6 * S, 3 * S, 0.45), gloss=True)
        parts.append(t.rotate(r, resample=Image.BICUBIC, expand=True))
    total = sum(p.width for p in parts) - 14 * S * (len(parts) - 1)
    tmp = st.canvas(total + 40 * S, H + 40 * S)
    x = 20 * S
    for i, p in enumerate(parts):
        y = tmp.height / 2.0 - 8 * S + (4 * S if i % 2 else -2 * S)
        st.place(tmp, p, x, y, 0, 0.5)
        x += p.width - 14 * S
    # subtitle ribbon
    rib = ui.ribbon(150, 30, st.hexc('9b5cff'), ui.label('BLOCK PUZZLE', 12, spacing=1.5))
    st.place(tmp, rib, tmp.width / 2.0, tmp.height - 22 * S)
    tmp = tmp.crop(tmp.getbbox())
    st.place(img, st.fit(tmp, W - 8 * S, H - 8 * S), W / 2.0, H / 2.0)
    return img


def title_light():
    return st.sunburst(300 * S, 12, (255, 255, 230, 150), (255, 255, 255, 0), inner_fade=0.15)


def sun():
    W = 72 * S
    img = st.canvas(W, W)
    c = W / 2.0
    rays = st.mask(W, W, lambda d, k: [d.polygon([((c + math.cos(a) * W * 0.3) * k, (c + math.sin(a) * W * 0.3) * k),
                                                   ((c + math.cos(a + 0.2) * W * 0.47) * k, (c + math.sin(a + 0.2) * W * 0.47) * k),
                                                   ((c + math.cos(a - 0.2) * W * 0.47) * k, (c + math.sin(a - 0.2) * W * 0.47) * k)], fill=255)
                                        for a in np.linspace(0, 2 * math.pi, 10, endpoint=False)])
    g = st.radial(W, W, c, c, W * 0.5, [(0, (255, 250, 200, 200)), (1, (255, 240, 150, 0))])
    img.alpha_composite(g)
    st.paint(img, st.dilate(rays, 1.5 * S), st.hexc('ff9a1f'))
    st.paint(img, rays, st.hexc('ffd84a'))
    body = st.ellipse_mask(W, W, (c - W * 0.27, c - W * 0.27, c + W * 0.27, c + W * 0.27))
    st.paint(img, st.dilate(body, 2 * S), st.hexc('ff9a1f'))
    st.paint(img, body, st.radial(W, W, c - W * 0.08, c - W * 0.1, W * 0.36, [(0, st.hexc('fff6b0')), (1, st.hexc('ffc21f'))]))
    face = st.mask(W, W, lambda d, k: [d.ellipse([(c - 8 * S) * k, (c - 5 * S) * k, (c - 4.5 * S) * k, (c - 0.5 * S) * k], fill=255),
                                        d.ellipse([(c + 4.5 * S) * k, (c - 5 * S) * k, (c + 8 * S) * k, (c - 0.5 * S) * k], fill=255),
                                        d.arc([(c - 7 * S) * k, (c - 4 * S) * k, (c + 7 * S) * k, (c + 7 * S) * k], 30, 150,
                                              fill=255, width=int(1.8 * S * k))])
    st.paint(img, face, st.hexc('8a4a10'))
    for sx in (-1, 1):
        ch = st.ellipse_mask(W, W, (c + sx * 10 * S - 3 * S, c + 2 * S, c + sx * 10 * S + 3 * S, c + 5 * S))
        st.paint(img, ch, st.hexc('ff7a7a'), 0.6)
    return img


def balloon(color):
    W, H = 36 * S, 60 * S
    img = st.canvas(W, H)
    body = (5 * S, 5 * S, W - 5 * S, 40 * S)
    m = st.ellipse_mask(W, H, body)
    knot = st.poly_mask(W, H, [(W / 2 - 3 * S, 41 * S), (W / 2 + 3 * S, 41 * S), (W / 2, 37 * S)])
    string = st.mask(W, H, lambda d, k: d.line([(W / 2 * k, 41 * S * k), ((W / 2 - 3 * S) * k, 48 * S * k),
                                                 ((W / 2 + 2 * S) * k, 52 * S * k), ((W / 2) * k, (H - 5 * S) * k)],
                                                fill=255, width=int(1.2 * S * k), joint='curve'))
    st.paint(img, string, st.INK, 0.8)
    st.drop_shadow(img, m, 1 * S, 2 * S, 2 * S, st.SHADOW, 0.25)
    st.paint(img, st.dilate(m, 1.5 * S), st.INK)
    st.paint(img, knot, st.shade(color, 0.7))
    st.paint(img, m, st.radial(W, H, W * 0.38, 14 * S, 26 * S, [(0, st.shade(color, 1.45)), (0.6, color), (1, st.shade(color, 0.75))]))
    hl = st.ellipse_mask(W, H, (9 * S, 8 * S, 15 * S, 18 * S))
    st.paint(img, hl, (255, 255, 255, 255), 0.7)
    return img


def menu_button(color, icon, text_img, pressed):
    return ui.pill_button(210, 46, color, text_img, pressed, icon=icon, label_shift=4)


def build(out):
    out.pic('home_bg.jpg', home_bg(640, 1200))
    out.single('home_bg-ipad.jpg', home_bg(800, 960))
    out.pic('home_bg_wide.jpg', home_bg(*st.WIDE))
    # the bar starts at the screen's left edge: the design area's on a tall screen, 20
    # units left of it on the squarish ones the -ipad pictures are for
    out.pic('home_bottom.png', home_bottom(800, 140, 0))
    out.single('home_bottom-ipad.png', home_bottom(800, 140, -20))
    # centred under the design area: its left edge is half the wide picture left of the middle
    out.pic('home_bottom_wide.png', home_bottom(st.WIDE[0], 140, 160 - st.WIDE[0] / S / 2))
    out.pic('home_title.png', title())
    out.pic('home_title_light.png', title_light())
    out.pic('home_sun.png', sun())
    out.pic('home_balloon_1.png', balloon(st.hexc('ff5f8f')))
    out.pic('home_balloon_2.png', balloon(st.hexc('3fc8ff')))
    for name, col, icon, en, kr in BUTTONS:
        en_img = ui.label(en, 21, spacing=1)
        kr_img = ui.label(kr, 21, kind='round')
        for pressed in (False, True):
            on = '_on' if pressed else ''
            out.pic('home_%s%s.png' % (name, on), menu_button(col, icon, en_img, pressed))
            out.pic('home_%s%s_kr.png' % (name, on), menu_button(col, icon, kr_img, pressed))
    for name, col, icon in (('help', st.hexc('ffb02e'), 'question'), ('option', st.hexc('8a8fb8'), 'gear')):
        out.pic('home_%s.png' % name, ui.round_button(34, col, icon, icon_scale=0.58))
        out.pic('home_%s_on.png' % name, ui.round_button(34, col, icon, pressed=True, icon_scale=0.58))
