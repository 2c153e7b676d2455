"""Stage select: background, box faces, highlight, clear mark, star rows, page arrows."""

import math

from PIL import Image, ImageFilter

import menu
import style as st
import ui
from style import S

PAGE_COLORS = [st.hexc('ff5f8f'), st.hexc('ff9a1f'), st.hexc('2fbf71'), st.hexc('3d8bff'), st.hexc('9b5cff')]


def list_bg(w, h):
    scr = st.Screen(w, h)
    ui.sky(scr, [(0, st.hexc('3aa6ff')), (0.6, st.hexc('8fdcff')), (1, st.hexc('e6fbff'))], 41, clouds=8)
    ui.draw_hills(scr, [(110, st.hexc('c6b8ff'), 10, 2.2)], 42)
    menu.floating_blocks(scr, 44, 6, (0, 390, 320, 470), 0.4)
    box = scr.box(30, 76, 290, 384)
    ui.card(w, h, box, (255, 255, 255, 150), (235, 245, 255, 170), r=18 * S, outline=(255, 255, 255, 220), ow=2 * S,
            out=scr.img)
    rib = ui.ribbon(210, 46, st.hexc('ff9a1f'), ui.label('STAGE SELECT', 19, spacing=1))
    scr.put(rib, 160, 420)
    return scr.img


def box_face(color, locked=False):
    W = 47 * S + 1 * S   # 48 units hd-even; the game cuts 47 units from the top-left
    W = 94
    img = st.canvas(W, W)
    body = (5, 4, W - 5, W - 7)
    st.glossy_rrect(W, W, body, 12, color, ow=4, lip=6, shadow=False, out=img, gloss=0.5)
    if locked:
        m = ui.icon_mask(W, W, 'lock', W / 2.0, W / 2.0 - 2, 40)
        st.paint(img, st.shift(m, 0, 2), st.shade(color, 0.5), 0.6)
        st.paint(img, m, (255, 255, 255, 255), 0.85)
    return img


def highlight():
    W = 94
    img = st.canvas(W, W)
    m = st.rrect_mask(W, W, (5, 4, W - 5, W - 7), 12)
    ring = st.mask_sub(m, st.rrect_mask(W, W, (11, 10, W - 11, W - 13), 8))
    st.paint(img, m, (255, 255, 210, 255), 0.35)
    st.paint(img, ring.filter(ImageFilter.GaussianBlur(1.5)), st.hexc('fff27a'))
    st.paint(img, st.mask_sub(m, st.rrect_mask(W, W, (7, 6, W - 7, W - 9), 10)), st.WHITE)
    return img


def clear_mark():
    W = 20 * S
    return ui.round_button(16, st.hexc('2fbf71'), 'check', icon_scale=0.62, pad_u=2)


def star_row(n):
    W, H = 44 * S, 16 * S
    img = st.canvas(W, H)
    import panels
    for i in range(3):
        s = panels.star(24, i < n)
        st.place(img, s, W / 2.0 + (i - 1) * 13 * S, H / 2.0 - 0.5 * S + (0 if i == 1 else 1 * S))
    return img


def arrow(direction):
    W, H = 34 * S, 50 * S
    img = st.canvas(W, H)
    if direction == 'left':
        pts = [(W - 9 * S, 9 * S), (W - 9 * S, H - 11 * S), (9 * S, H / 2.0 - 1 * S)]
    else:
        pts = [(9 * S, 9 * S), (9 * S, H - 11 * S), (W - 9 * S, H / 2.0 - 1 * S)]
    m = st.poly_mask(W, H, pts)
    m = st.dilate(m, 3 * S)
    st.drop_shadow(img, m, 0, 3 * S, 2 * S, st.SHADOW, 0.4)
    st.paint(img, st.dilate(m, 2.5 * S), st.INK)
    st.paint(img, m, st.gradient(W, H, [(0, st.hexc('fff3a0')), (0.5, st.hexc('ffd22e')), (1, st.hexc('ff9a1a'))], angle=90))
    hl = st.mask_mul(m, st.mask(W, H, lambda d, k: d.rectangle([0, 0, W * k, H * 0.45 * k], fill=255)))
    st.paint(img, hl, (255, 255, 255, 255), 0.3)
    return img


def build(out):
    out.pic('list_action_bg.jpg', list_bg(640, 1200))
    out.single('list_action_bg-ipad.jpg', list_bg(800, 960))
    out.pic('list_action_bg_wide.jpg', list_bg(*st.WIDE))
    locked = box_face(st.hexc('a3a9c4'), locked=True)
    out.pic('list_action_box0.png', locked)
    sheet = 'list_action_box_all'
    out.reset_sheet(sheet)
    for i, c in enumerate(PAGE_COLORS):
        out.frame(sheet, 'list_action_box%d.png' % (i + 1), box_face(c))
    out.frame(sheet, 'list_action_box6.png', highlight())
    out.frame(sheet, 'list_action_clearmark.png', clear_mark())
    for n in range(4):
        out.frame(sheet, 'list_action_star_%d.png' % n, star_row(n))
    out.pic('list_action_next1.png', arrow('left'))
    out.pic('list_action_next2.png', arrow('right'))
