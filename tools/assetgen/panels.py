"""Result panels: backdrop, light, classic score card, grade words, stars, buttons."""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import style as st
import ui
from style import S


def confetti(scr, seed, n=70):
    W, H = scr.w, scr.h
    rng = np.random.default_rng(seed)
    cols = [st.hexc(c) for c in ('ff5f8f', 'ffd42a', '5fd35a', '3fb4ff', 'ff9a2e', 'ffffff', 'c79bff')]
    for _ in range(ui.spread(scr, n)):
        x, y = rng.random() * W, rng.random() * H
        w_, h_ = (3 + rng.random() * 4) * S, (6 + rng.random() * 6) * S
        a = rng.random() * math.pi
        ca, sa = math.cos(a), math.sin(a)
        pts = [(x + dx * ca - dy * sa, y + dx * sa + dy * ca) for dx, dy in
               ((-w_ / 2, -h_ / 2), (w_ / 2, -h_ / 2), (w_ / 2, h_ / 2), (-w_ / 2, h_ / 2))]
        m = st.poly_mask(W, H, pts, ss=2)
        st.paint(scr.img, m, cols[int(rng.random() * len(cols))], 0.55 + 0.4 * rng.random())


def bokeh(scr, seed, n=25):
    W, H = scr.w, scr.h
    rng = np.random.default_rng(seed)
    layer = Image.new('L', (W, H), 0)
    d = ImageDraw.Draw(layer)
    for _ in range(ui.spread(scr, n)):
        x, y, r = rng.random() * W, rng.random() * H, (8 + rng.random() * 30) * S
        d.ellipse([x - r, y - r, x + r, y + r], fill=int(30 + rng.random() * 50))
    st.paint(scr.img, layer.filter(ImageFilter.GaussianBlur(4 * S)), (255, 255, 255, 255), 1.0)


def result_bg(w, h, festive=True):
    scr = st.Screen(w, h)
    st.paint(scr.img, Image.new('L', (w, h), 255),
             st.gradient(w, h, [(0, st.hexc('4a3fd8')), (0.5, st.hexc('6b5cff')), (1, st.hexc('36b8ff'))], angle=90))
    g = st.radial(w, h, *scr.pt(160, 290), 260 * S, [(0, (255, 230, 255, 120)), (1, (255, 230, 255, 0))])
    scr.img.alpha_composite(g)
    bokeh(scr, 3)
    if festive:
        confetti(scr, 4)
    ui.draw_hills(scr, [(40, st.hexc('8f7bff'), 8, 2.0), (18, st.hexc('6f5ce8'), 6, 1.4)], 9)
    rib = ui.ribbon(200, 48, st.hexc('ff5f8f'), ui.label('RESULT', 22, spacing=2))
    scr.put(rib, 160, 425)
    return scr.img


def result_light():
    return st.sunburst(300 * S, 14, (255, 244, 170, 230), (255, 255, 255, 40), inner_fade=0.08)


def classic_score_card():
    W, H = 268 * S, 236 * S
    scr = st.Screen(W, H, W, H)   # base-unit origin at the picture's bottom-left
    ox, oy = 160 - 134, 255 - 118  # picture bottom-left in panel (design) space

    def P(x, y):
        return (x - ox, y - oy)
    img = scr.img
    body = scr.box(*P(32, 142), *P(288, 352))
    ui.card(W, H, body, out=img)
    # score window
    b = scr.box(*P(44, 271), *P(276, 328))
    m = st.rrect_mask(W, H, b, 12 * S)
    st.paint(img, m, st.gradient(W, H, [(0, st.hexc('3a2f8a')), (1, st.hexc('5a4ac8'))], x0=0, y0=b[1], x1=0, y1=b[3]))
    ish = st.mask_sub(m, st.shift(m, 0, 4 * S).filter(ImageFilter.GaussianBlur(3 * S)))
    st.paint(img, ish, (0, 0, 20, 255), 0.5)
    # best score row
    lab = ui.label('BEST SCORE', 9, st.WHITE, 1.8, st.shade(st.hexc('2fbf71'), 0.45))
    pill = ui.pill_button(96, 14, st.hexc('2fbf71'), None, pad_u=2)
    scr.put(pill, *P(160, 254))
    scr.put(st.fit(lab, 80 * S, 11 * S), *P(160, 254.5))
    b = scr.box(*P(96, 212), *P(224, 243))
    st.paint(img, st.rrect_mask(W, H, b, 8 * S), st.gradient(W, H, [(0, st.hexc('dfe9ff')), (1, st.hexc('c7d7ff'))],
                                                              x0=0, y0=b[1], x1=0, y1=b[3]))
    # level and lines plates
    for cx, title, color in ((130.5, 'LEVEL', st.hexc('ff7a3d')), (189.5, 'LINES', st.hexc('3d8bff'))):
        inner = ui.plate(scr, *P(cx - 26, 157), *P(cx + 26, 197), title, color, tab_h=13)
        ui.well(scr, *P(cx - 22, 160), *P(cx + 22, 182), r=4)
    rib = ui.ribbon(150, 36, st.hexc('ff9a1f'), ui.label('SCORE', 17, spacing=2))
    scr.put(rib, *P(160, 352))
    return img


# The game centres the badge on (173 - 17 x digits, 320) of the score, which is over the
# number's first digit: the star is drawn off the picture's centre by BADGE_SHIFT, so it
# lands above and left of that digit, on the card, for one to seven digits.
BADGE_SHIFT = (-30, 13)


def new_badge():
    bw, bh = 46 * S, 30 * S
    star = st.canvas(bw, bh)
    pts = st.star_points(bw / 2.0, bh / 2.0, 18 * S, 14 * S, n=12)
    pts = [(bw / 2.0 + (x - bw / 2.0), bh / 2.0 + (y - bh / 2.0) * 0.58) for x, y in pts]
    m = st.poly_mask(bw, bh, pts)
    st.drop_shadow(star, m, 0, 1.5 * S, 1 * S, st.SHADOW, 0.4)
    st.paint(star, st.dilate(m, 1.5 * S), st.INK)
    st.paint(star, m, st.gradient(bw, bh, [(0, st.hexc('ff8aa0')), (1, st.hexc('ff2f55'))], angle=90))
    t = ui.label('NEW!', 10.5, st.WHITE, 1.8, st.hexc('8a1030'), shadow=False)
    st.place(star, st.fit(t, 30 * S, 17 * S), bw / 2.0, bh / 2.0)
    star = star.rotate(12, resample=Image.BICUBIC, expand=False)
    dx, dy = BADGE_SHIFT
    W, H = bw + 2 * abs(dx) * S, bh + 2 * abs(dy) * S
    img = st.canvas(W, H)
    st.place(img, star, W / 2.0 + dx * S, H / 2.0 - dy * S)
    return img


def grade_word(text, fill):
    t = st.fancy_text(text, st.font('round', 40 * S), fill, ((6.5 * S, st.INK), (3.2 * S, st.WHITE)),
                      (0, 4 * S, 2 * S, 0.5), spacing=1 * S, gloss=True)
    img = st.canvas(240 * S, 74 * S)
    st.place(img, st.fit(t, img.width - 4 * S, img.height - 4 * S), img.width / 2.0, img.height / 2.0)
    return img


def star(size, filled):
    img = st.canvas(size, size)
    c = size / 2.0
    pts = st.star_points(c, c + size * 0.03, size * 0.46, size * 0.22)
    m = st.poly_mask(size, size, pts)
    rm = st.mask(size, size, lambda d, k: d.polygon([(x * k, y * k) for x, y in pts], fill=255))
    if filled:
        st.drop_shadow(img, st.dilate(m, size * 0.05), 0, size * 0.04, size * 0.03, st.SHADOW, 0.45)
        st.paint(img, st.dilate(m, size * 0.05), st.INK)
        st.paint(img, m, st.gradient(size, size, [(0, st.hexc('fff7a8')), (0.5, st.hexc('ffd22e')), (1, st.hexc('ff9a1a'))],
                                     angle=90))
        inner = st.poly_mask(size, size, st.star_points(c, c + size * 0.03, size * 0.3, size * 0.14))
        st.paint(img, inner, (255, 255, 255, 255), 0.25)
        hl = st.mask_mul(m, st.mask(size, size, lambda d, k: d.rectangle([0, 0, size * k, c * k], fill=255)))
        st.paint(img, hl, (255, 255, 255, 255), 0.25)
    else:
        st.paint(img, st.dilate(m, size * 0.05), (40, 30, 100, 200))
        st.paint(img, m, (120, 110, 200, 160))
    return img


def star_row(n, W_u=190, H_u=66):
    W, H = W_u * S, H_u * S
    img = st.canvas(W, H)
    layout = [(-60, 36, 44), (0, 31, 52), (60, 36, 44)]
    for i, (dx, dy, sz) in enumerate(layout):
        s = star(int(sz * S) // 2 * 2, i < n)
        st.place(img, s, W / 2.0 + dx * S, H - dy * S)
    return img


def time_panel():
    W, H = 172 * S, 60 * S
    img = st.canvas(W, H)
    ui.card(W, H, (6 * S, 4 * S, W - 6 * S, H - 9 * S), r=12 * S, out=img, shadow_size=3)
    scr = st.Screen(W, H, W, H)
    scr.img = img
    ox, oy = 160 - 86, 150 - 30

    def P(x, y):
        return (x - ox, y - oy)
    for y, text, col in ((161, 'TIME', st.hexc('3d8bff')), (141, 'BEST', st.hexc('2fbf71'))):
        lab = ui.label(text, 11, st.WHITE, 2, st.shade(col, 0.45), shadow=False)
        pill = ui.pill_button(66, 15, col, None, pad_u=1)
        scr.put(pill, *P(125, y))
        scr.put(st.fit(lab, 56 * S, 12 * S), *P(125, y + 0.5))
        ui.well(scr, *P(174, y - 9), *P(224, y + 9), r=4)
    return img


def build(out):
    out.pic('result_bg.jpg', result_bg(640, 1200))
    out.single('result_bg-ipad.jpg', result_bg(800, 960))
    out.pic('result_bg_wide.jpg', result_bg(*st.WIDE))
    out.pic('result_bg_plain.jpg', result_bg(640, 1200, False))
    out.single('result_bg_plain-ipad.jpg', result_bg(800, 960, False))
    out.pic('result_bg_plain_wide.jpg', result_bg(*st.WIDE, False))
    out.pic('result_light.png', result_light())
    out.pic('result_classic_score.png', classic_score_card())
    out.pic('result_classic_new.png', new_badge())
    buttons = {'retry': (st.hexc('ff9a1f'), 'retry'), 'home': (st.hexc('3d8bff'), 'home'),
               'next': (st.hexc('2fbf71'), 'next'), 'quit': (st.hexc('ff5f8f'), 'list')}
    for name, (col, icon) in buttons.items():
        out.pic('result_%s.png' % name, ui.round_button(44, col, icon, icon_scale=0.5))
        out.pic('result_%s_on.png' % name, ui.round_button(44, col, icon, pressed=True, icon_scale=0.5))
    out.pic('result_action_fail.png', grade_word('FAILED', [(0, st.hexc('eef0ff')), (0.5, st.hexc('b4bbff')), (1, st.hexc('7a74d8'))]))
    out.pic('result_action_good.png', grade_word('GOOD!', [(0, st.hexc('eaffd0')), (0.5, st.hexc('8ee04a')), (1, st.hexc('2fa84f'))]))
    out.pic('result_action_great.png', grade_word('GREAT!', [(0, st.hexc('e0fbff')), (0.5, st.hexc('5fd8ff')), (1, st.hexc('2f7cff'))]))
    out.pic('result_action_perfect.png', grade_word('PERFECT!', [(0, st.hexc('fffbd0')), (0.45, st.hexc('ffd84a')), (1, st.hexc('ff5f8f'))]))
    for n, name in ((0, '0'), (1, '1'), (2, '2'), (3, 'all')):
        out.pic('result_action_star_%s.png' % name, star_row(n))
    out.pic('result_action_time.png', time_panel())
