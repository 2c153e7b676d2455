"""Start-up pictures: launch background, studio logo and site strip, title card, badge, close button."""

import numpy as np
from PIL import Image

import menu
import style as st
import ui
from style import S


def default_bg(w, h):
    scr = st.Screen(w, h)
    st.paint(scr.img, Image.new('L', (w, h), 255),
             st.gradient(w, h, [(0, st.hexc('ffffff')), (0.6, st.hexc('eef8ff')), (1, st.hexc('d6efff'))], angle=90))
    # faint rounded-square pattern
    pat = Image.new('L', (w, h), 0)
    from PIL import ImageDraw
    d = ImageDraw.Draw(pat)
    step = 28 * S
    for j, y in enumerate(range(0, h + step, step)):
        for x in range(-step if j % 2 else 0, w + step, step * 2):
            d.rounded_rectangle([x + 4 * S, y + 4 * S, x + step - 4 * S, y + step - 4 * S], radius=5 * S, fill=255)
    st.paint(scr.img, pat, st.hexc('bfe3ff'), 0.18)
    return scr.img


def logo():
    W, H = 210 * S, 100 * S
    img = st.canvas(W, H)
    # emblem: four candy cells in a diamond
    import blocks
    cs = 17 * S
    em = st.canvas(cs * 2 + 8 * S, cs * 2 + 8 * S)
    for (i, j, f) in ((0, 0, 1), (1, 0, 3), (0, 1, 5), (1, 1, 6)):
        c = blocks.cell(f, cs, gap=False)
        em.alpha_composite(c, (4 * S + i * cs, 4 * S + j * cs))
    em = em.rotate(45, resample=Image.BICUBIC, expand=True)
    st.place(img, em, 36 * S, H / 2.0)
    word = st.fancy_text('ORVANE', st.font('round', 34 * S), [(0, st.hexc('5a4ac8')), (1, st.hexc('3b2a78'))],
                         ((3 * S, st.WHITE),), (0, 3 * S, 3 * S, 0.3), spacing=2 * S)
    st.place(img, st.fit(word, 140 * S, 50 * S), 138 * S, H / 2.0 - 6 * S)
    sub = st.simple_text('G A M E S', st.font('round', 10 * S), st.hexc('ff5f8f'))
    st.place(img, sub, 138 * S, H / 2.0 + 20 * S)
    return img


def site_strip(w_u=320):
    W, H = w_u * S, 34 * S
    img = st.gradient(W, H, [(0, st.hexc('5a4ac8')), (1, st.hexc('3b2a78'))], angle=90)
    t = st.simple_text('Orvane Games  ·  made with lots of candy', st.font('round', 9 * S), (230, 228, 255, 255))
    st.place(img, t, W / 2.0, H / 2.0)
    hl = st.gradient(W, 3 * S, [(0, st.hexc('ff5f8f')), (0.5, st.hexc('ffd42a')), (1, st.hexc('3fb4ff'))], angle=0)
    img.alpha_composite(hl, (0, 0))
    return img


def title_card(w, h):
    scr = st.Screen(w, h)
    ui.sky(scr, [(0, st.hexc('38aaff')), (0.55, st.hexc('8fdcff')), (1, st.hexc('fff1c9'))], 71, clouds=9, sparkles=70)
    light = st.sunburst(360 * S, 12, (255, 255, 230, 140), (255, 255, 255, 0), inner_fade=0.1)
    scr.put(light, 160, 350)
    ui.draw_hills(scr, [(95, st.hexc('c6b8ff'), 12, 2.4), (70, st.hexc('ffc2df'), 10, 1.8), (40, st.hexc('7fdca0'), 8, 2.8)], 72)
    menu.floating_blocks(scr, 73, 10, (0, 110, 320, 200), 0.9, (14, 20))
    menu.floating_blocks(scr, 74, 6, (0, 420, 320, 470), 0.6, (10, 16))
    scr.put(menu.title(), 160, 350)
    # soft plate where the studio logo sits
    g = st.radial(w, h, *scr.pt(160, 240), 120 * S, [(0, (255, 255, 255, 190)), (1, (255, 255, 255, 0))], ry=50 * S)
    scr.img.alpha_composite(g)
    return scr.img


def badge():
    W, H = 40 * S, 46 * S
    img = st.canvas(W, H)
    m = st.rrect_mask(W, H, (2 * S, 2 * S, W - 2 * S, H - 2 * S), 8 * S)
    st.paint(img, m, st.WHITE)
    im = st.rrect_mask(W, H, (4 * S, 4 * S, W - 4 * S, H - 4 * S), 6.5 * S)
    st.paint(img, im, st.gradient(W, H, [(0, st.hexc('3fd27a')), (1, st.hexc('1f9a52'))], angle=90))
    t = st.simple_text('ALL', st.font('round', 15 * S), st.WHITE)
    st.place(img, t, W / 2.0, 17 * S)
    k = st.simple_text('전체이용가', st.font('round', 6.6 * S), st.WHITE)
    st.place(img, st.fit(k, 30 * S, 10 * S), W / 2.0, 34 * S)
    return img


def close_button(px):
    img = ui.round_button(26, st.hexc('ff4f6e'), 'close', icon_scale=0.5, pad_u=2)
    return img.convert('RGBa').resize((px, px), Image.LANCZOS).convert('RGBA')


def build(out):
    out.pic('Default.png', default_bg(640, 1200))
    out.single('Default-ipad.png', default_bg(800, 960))
    out.pic('Default_wide.png', default_bg(*st.WIDE))
    out.pic('orvane_logo.png', logo())
    out.pic('orvane_site.jpg', site_strip())
    out.pic('orvane_site_wide.jpg', site_strip(st.WIDE[0] // S))
    out.pic('orvane_title.jpg', title_card(640, 1200))
    out.pic('orvane_title_wide.jpg', title_card(*st.WIDE))
    out.pic('game_all.png', badge())
    # loaded under its plain name on every screen, so it is drawn at a size between SD and hd
    out.single('bt_close.png', close_button(48))
    out.single('bt_close-hd.png', close_button(96))
