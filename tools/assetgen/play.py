"""Play screen: backgrounds with the HUD plates, joystick, menu buttons, banners, end bars."""

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import style as st
import ui
from style import S

TAB_LEVEL = st.hexc('ff7a3d')
TAB_SCORE = st.hexc('ff4f8e')
TAB_LINES = st.hexc('2fbf71')
TAB_TIME = st.hexc('3d8bff')
TAB_HOLD = st.hexc('9b5cff')
TAB_NEXT = st.hexc('ff9a1f')


def play_bg(w, h, action):
    scr = st.Screen(w, h)
    if action:
        stops = [(0, st.hexc('8f6bff')), (0.45, st.hexc('ff8fc6')), (1, st.hexc('ffd8a8'))]
        hills = [(118, st.hexc('ffb3d9'), 10, 3.0), (96, st.hexc('ff8cc0'), 9, 2.2), (70, st.hexc('e965a8'), 6, 1.6)]
        seed = 21
    else:
        stops = [(0, st.hexc('2fa8ff')), (0.55, st.hexc('7fd3ff')), (1, st.hexc('d8f6ff'))]
        hills = [(118, st.hexc('9ae6b0'), 10, 3.0), (96, st.hexc('5fd39a'), 9, 2.2), (70, st.hexc('36b982'), 6, 1.6)]
        seed = 11
    ui.sky(scr, stops, seed, clouds=9, hills=hills)
    if ui.is_wide(scr):
        # a wide window's play stands on a glass stage of its own, edged, over the land
        b = scr.box(-8, 4, 328, 478)
        m = st.rrect_mask(w, h, b, 18 * S)
        st.drop_shadow(scr.img, m, 0, 4 * S, 8 * S, st.SHADOW, 0.22)
        inner = st.rrect_mask(w, h, (b[0] + 2 * S, b[1] + 2 * S, b[2] - 2 * S, b[3] - 2 * S), 16 * S)
        st.paint(scr.img, inner, (255, 255, 255, 255), 0.16)
        st.paint(scr.img, st.mask_sub(m, inner), (255, 255, 255, 255), 0.75)
    # side columns, each a soft glass strip so the plates sit on something
    for x0, x1 in ((2, 64), (256, 318)):
        b = scr.box(x0, 118, x1, 452)
        m = st.rrect_mask(w, h, b, 12 * S)
        st.paint(scr.img, m, (255, 255, 255, 255), 0.18)
    # hold and next: the wells centred on where the game draws the held block (33, 324)
    # and the next one (288, 401)
    ui.plate(scr, 8, 298, 58, 362, 'HOLD', TAB_HOLD)
    ui.well(scr, 12, 301, 54, 347)
    ui.plate(scr, 263, 308, 313, 446, 'NEXT', TAB_NEXT)
    ui.well(scr, 267, 375, 309, 427)
    ui.well(scr, 273, 345, 303, 372)
    ui.well(scr, 273, 312, 303, 340)
    if action:
        ui.plate(scr, 8, 259, 58, 295, 'LINES', TAB_LINES)
        ui.well(scr, 12, 262, 54, 282, r=4)
        ui.plate(scr, 8, 161, 58, 247, 'TIME', TAB_TIME)
        ui.well(scr, 27, 185, 41, 229, r=4)
        ui.well(scr, 12, 164, 54, 183, r=4)
        # clock marks beside the trough
        for i in range(5):
            yy = 187 + i * 10
            b = scr.box(43, yy - 0.6, 48, yy + 0.6)
            st.paint(scr.img, st.rrect_mask(w, h, b, 1), st.INK, 0.45)
    else:
        for (y0, title, tab) in ((259, 'LEVEL', TAB_LEVEL), (219, 'SCORE', TAB_SCORE), (179, 'LINES', TAB_LINES)):
            ui.plate(scr, 8, y0, 58, y0 + 36, title, tab)
            ui.well(scr, 12, y0 + 3, 54, y0 + 23, r=4)
    return scr.img


def row_button(direction, color):
    W, H = 80 * S, 60 * S
    out = st.glossy_rrect(W, H, (3 * S, 3 * S, W - 3 * S, H - 4 * S), 14 * S, color, ow=int(2.5 * S), lip=5 * S,
                          shadow=True, shadow_op=0.3)
    cx, cy = W / 2.0, H / 2.0 - 2 * S
    icon = {'left': 'left', 'right': 'right', 'rotate': 'rotate', 'fall': 'drop'}[direction]
    st.paint(out, st.shift(ui.icon_mask(W, H, icon, cx, cy, 30 * S), 0, 2 * S), st.shade(color, 0.5), 0.6)
    out.alpha_composite(ui.icon_layer(W, H, icon, cx, cy, 30 * S, st.WHITE, None, shadow=False))
    return out


def pad_button(direction):
    """Big translucent pad arrows; the game draws them at half opacity."""
    W, H = 80 * S, 60 * S
    out = st.canvas(W, H)
    disc = (4 * S, 2 * S, W - 4 * S, H - 2 * S)
    m = st.ellipse_mask(W, H, disc)
    st.paint(out, m, st.INK)
    im = st.ellipse_mask(W, H, (disc[0] + 3 * S, disc[1] + 3 * S, disc[2] - 3 * S, disc[3] - 3 * S))
    st.paint(out, im, st.gradient(W, H, [(0, (255, 255, 255, 255)), (1, (200, 225, 255, 255))], angle=90))
    icon = {'left': 'left', 'right': 'right', 'rotate': 'rotate', 'fall': 'drop'}[direction]
    out.alpha_composite(ui.icon_layer(W, H, icon, W / 2.0, H / 2.0, 40 * S, st.INK, st.WHITE, ow=2 * S, shadow=False))
    return out


def lit_overlay():
    W, H = 80 * S, 60 * S
    out = st.canvas(W, H)
    m = st.rrect_mask(W, H, (4 * S, 4 * S, W - 4 * S, H - 6 * S), 20 * S)
    g = st.radial(W, H, W / 2.0, H * 0.45, W * 0.5, [(0, (255, 255, 220, 150)), (1, (255, 255, 255, 60))], ry=H * 0.55)
    st.paint(out, m, g)
    rim = st.mask_sub(m, st.rrect_mask(W, H, (7 * S, 7 * S, W - 7 * S, H - 9 * S), 17 * S))
    st.paint(out, rim.filter(ImageFilter.GaussianBlur(1.2 * S)), st.hexc('fff27a'), 0.95)
    st.paint(out, st.mask_sub(st.dilate(m, 1.5 * S), m), st.hexc('ffe14a'), 0.9)
    return out


def big_word(text, size_u, fill, width_u, height_u, stroke1=6.5, stroke2=3.2, spacing=0):
    t = st.fancy_text(text, st.font('round', size_u * S), fill, ((stroke1 * S, st.INK), (stroke2 * S, st.WHITE)),
                      (0, 4 * S, 2 * S, 0.5), spacing=spacing * S, gloss=True)
    img = st.canvas(width_u * S, height_u * S)
    st.place(img, st.fit(t, width_u * S, height_u * S), img.width / 2.0, img.height / 2.0)
    return img


def level_txt():
    word = st.fancy_text('LEVEL', st.font('round', 26 * S), [(0, st.hexc('ffffff')), (1, st.hexc('ffeaa0'))],
                         ((4.5 * S, st.INK),), (0, 2 * S, 1, 0.4), spacing=1 * S)
    W, H = 176 * S, 58 * S
    rib = ui.ribbon(176, 58, st.hexc('ff5f8f'))
    img = st.canvas(W, H)
    img.alpha_composite(rib)
    # leave the right end for the digits that overlap it
    st.place(img, st.fit(word, 98 * S, 34 * S), 74 * S, 24 * S)
    return img


def end_bar(i, ok):
    W, H = 190 * S, 19 * S
    out = st.canvas(W, H)
    body = (0, 0, W - 1 * S, H - 1 * S)
    m = st.rrect_mask(W, H, body, 4 * S)
    if ok:
        c = [st.hexc(x) for x in ('ff5f8f', 'ff9a2e', 'ffd42a', '5fd35a', '3fb4ff')][i - 1]
    else:
        c = [st.hexc(x) for x in ('6b6f8c', '7a7e99', '888ca6', '7a7e99', '6b6f8c')][i - 1]
    st.paint(out, m, st.shade(c, 0.6))
    fm = st.rrect_mask(W, H, (1.5 * S, 1.5 * S, W - 2.5 * S, H - 3 * S), 3 * S)
    st.paint(out, fm, st.gradient(W, H, [(0, st.shade(c, 1.35)), (0.5, c), (1, st.shade(c, 0.85))], angle=90))
    # candy stripes
    stripes = Image.new('L', (W, H), 0)
    d = ImageDraw.Draw(stripes)
    for x in range(-H, W + H, 12 * S):
        d.polygon([(x, H), (x + 5 * S, H), (x + 5 * S + H, 0), (x + H, 0)], fill=255)
    st.paint(out, st.mask_mul(fm, stripes), (255, 255, 255, 255), 0.22 if ok else 0.1)
    gl = st.rrect_mask(W, H, (4 * S, 2 * S, W - 5 * S, 6.5 * S), 2 * S)
    st.paint(out, gl, (255, 255, 255, 255), 0.45)
    if not ok:
        # little cross-hatch "stone" dots
        rng = np.random.default_rng(i)
        dots = Image.new('L', (W, H), 0)
        dd = ImageDraw.Draw(dots)
        for _ in range(40):
            x, y = rng.random() * W, 4 * S + rng.random() * (H - 8 * S)
            r = 0.8 * S + rng.random() * S
            dd.ellipse([x - r, y - r, x + r, y + r], fill=255)
        st.paint(out, st.mask_mul(dots, fm), (40, 40, 60, 255), 0.25)
    return out


def action_bar():
    W, H = 10 * S, 40 * S
    out = st.canvas(W, H)
    m = st.rrect_mask(W, H, (0, 0, W, H), 4 * S)
    st.paint(out, m, st.gradient(W, H, [(0, st.hexc('fff15a')), (0.5, st.hexc('8ee04a')), (1, st.hexc('2fbf71'))],
                                 angle=90))
    stripes = Image.new('L', (W, H), 0)
    d = ImageDraw.Draw(stripes)
    for y in range(-W, H + W, 8 * S):
        d.polygon([(0, y), (W, y - W), (W, y - W + 3 * S), (0, y + 3 * S)], fill=255)
    st.paint(out, st.mask_mul(m, stripes), (255, 255, 255, 255), 0.25)
    gl = st.rrect_mask(W, H, (1.5 * S, 1.5 * S, 4 * S, H - 1.5 * S), 1.5 * S)
    st.paint(out, gl, (255, 255, 255, 255), 0.5)
    return out


def pause_bg(w, h, kr=False):
    img = st.canvas(w, h, (20, 14, 60, 150))
    scr = st.Screen(w, h)
    scr.img = img
    box = scr.box(50, 140, 270, 390)
    ui.card(w, h, box, out=img)
    rib = ui.ribbon(170, 46, st.hexc('3d8bff'), ui.label('일시 정지' if kr else 'PAUSE', 20, spacing=0 if kr else 2))
    scr.put(rib, 160, 382)
    return img


def build(out):
    out.pic('game_bg_classic.jpg', play_bg(640, 1200, False))
    out.pic('game_bg_action.jpg', play_bg(640, 1200, True))
    out.single('game_bg_classic-ipad.jpg', play_bg(800, 960, False))
    out.single('game_bg_action-ipad.jpg', play_bg(800, 960, True))
    out.pic('game_bg_classic_wide.jpg', play_bg(*st.WIDE, False))
    out.pic('game_bg_action_wide.jpg', play_bg(*st.WIDE, True))

    hold = st.canvas(50 * S, 60 * S)
    st.paint(hold, st.rrect_mask(hold.width, hold.height, (0, 0, hold.width, hold.height), 8 * S), (255, 255, 255, 255), 0.15)
    out.pic('hold_off.png', hold)

    colors = {'left': st.hexc('3d8bff'), 'right': st.hexc('3d8bff'), 'rotate': st.hexc('2fbf71'), 'fall': st.hexc('ff5f8f')}
    lit = lit_overlay()
    for d in ('left', 'right', 'rotate', 'fall'):
        out.pic('game_bt_%s.png' % d, row_button(d, colors[d]))
        out.pic('game_bt_%s2.png' % d, pad_button(d))
        out.pic('game_bt_%s_on.png' % d, lit)
    out.pic('game_bt_pause.png', ui.round_button(34, st.hexc('ffb02e'), 'pause', icon_scale=0.55))
    out.pic('game_bt_pause_on.png', ui.round_button(34, st.hexc('ffb02e'), 'pause', pressed=True, icon_scale=0.55))
    out.pic('game_bt_joypad.png', ui.round_button(34, st.hexc('9b5cff'), 'gamepad', icon_scale=0.62))
    out.pic('game_bt_joypad_on.png', ui.round_button(34, st.hexc('9b5cff'), 'gamepad', pressed=True, icon_scale=0.62))

    out.pic('level_txt.png', level_txt())
    out.pic('game_ready.png', big_word('READY?', 44, [(0, st.hexc('fffbd0')), (0.5, st.hexc('ffd84a')), (1, st.hexc('ff9a1a'))], 230, 74))
    out.pic('game_go.png', big_word('GO!', 62, [(0, st.hexc('e8ffd0')), (0.5, st.hexc('8ee04a')), (1, st.hexc('2fa84f'))], 170, 94, 8, 4))
    out.pic('game_failed.png', big_word('GAME OVER', 36, [(0, st.hexc('e6e9ff')), (0.5, st.hexc('a9b2ff')), (1, st.hexc('6f6bd8'))], 240, 70))
    out.pic('game_cleared.png', big_word('CLEAR!', 46, [(0, st.hexc('fffbd0')), (0.5, st.hexc('ffd84a')), (1, st.hexc('ff7a1a'))], 230, 78))
    out.pic('game_levelup.png', big_word('LEVEL UP!', 38, [(0, st.hexc('fff0fa')), (0.5, st.hexc('ff9bd0')), (1, st.hexc('ff4f8e'))], 240, 74))
    for i in range(1, 6):
        out.pic('end_no_%d.png' % i, end_bar(i, False))
        out.pic('end_ok_%d.png' % i, end_bar(i, True))
    out.pic('game_game_action_bar.png', action_bar())
    out.pic('game_pause_bg.png', pause_bg(640, 1200))
    out.single('game_pause_bg-ipad.png', pause_bg(800, 960))
    out.pic('game_pause_bg_wide.png', pause_bg(*st.WIDE))
    out.pic('game_pause_bg_kr.png', pause_bg(640, 1200, True))
    out.single('game_pause_bg_kr-ipad.png', pause_bg(800, 960, True))
    out.pic('game_pause_bg_kr_wide.png', pause_bg(*st.WIDE, True))
    for name, color, text, text_kr in (('resume', st.hexc('2fbf71'), 'RESUME', '계속하기'),
                                       ('retry', st.hexc('ff9a1f'), 'RETRY', '다시 하기'),
                                       ('quit', st.hexc('ff4f6e'), 'QUIT', '그만하기')):
        icon = {'resume': 'play', 'retry': 'retry', 'quit': 'home'}[name]
        for pressed in (False, True):
            on = '_on' if pressed else ''
            img = ui.pill_button(170, 44, color, ui.label(text, 20, spacing=1), pressed, icon=icon)
            out.pic('game_pause_%s%s.png' % (name, on), img)
            img = ui.pill_button(170, 44, color, ui.label(text_kr, 20), pressed, icon=icon)
            out.pic('game_pause_%s%s_kr.png' % (name, on), img)
