"""Desktop key pictures: a key cap per key name, the keys page of help in English and
Korean, its button, and the words of the pause panel's key hint.

The key caps are put together at run time, so the pages show the player's own keys.
The page's rows (ROW_TOP, ROW_STEP, CAP_X) are the ones the game lays the caps on.
"""

import string

import style as st
import ui
from style import S

SPECIAL = {
    'space': 'SPACE', 'return': 'RETURN', 'backspace': 'BKSP', 'escape': 'ESC', 'shift': 'SHIFT',
    'tab': 'TAB',
}
ARROWS = ('left', 'right', 'up', 'down')
NAMES = list(ARROWS) + list(SPECIAL) + list(string.ascii_lowercase) + list(string.digits)

ACTIONS = [  # the order of the rows, as the game lists its actions
    ('MOVE LEFT', '왼쪽 이동'),
    ('MOVE RIGHT', '오른쪽 이동'),
    ('SOFT DROP', '천천히 내리기'),
    ('HARD DROP', '한 번에 내리기'),
    ('TURN', '회전'),
    ('HOLD', '홀드'),
    ('PAUSE', '일시 정지'),
]
# The program's own keys, listed after the actions with their fixed caps.
FIXED = [
    ('RESTART', '다시 시작'),
    ('QUIT (ON THE MENU)', '끝내기 (메뉴에서)'),
]
ROW_TOP, ROW_STEP, CAP_X = 384, 30, 236   # base units
CAP_H = 22


def key_cap(name):
    text = SPECIAL.get(name, name.upper())
    lab = None if name in ARROWS else ui.label(text, 10, st.INK, 0.01, st.WHITE, shadow=False)
    w_u = CAP_H if lab is None else max(CAP_H, lab.width / S + 12)
    w_u = int(w_u + 1) // 2 * 2
    W, H = w_u * S, (CAP_H + 4) * S
    img = st.canvas(W, H)
    body = (1 * S, 1 * S, W - 1 * S, H - 3 * S)
    m = st.rrect_mask(W, H, body, 5 * S)
    st.paint(img, st.shift(m, 0, 2 * S), st.SHADOW, 0.35)
    st.paint(img, m, st.INK)
    top = (body[0] + 2 * S, body[1] + 2 * S, body[2] - 2 * S, body[3] - 4 * S)
    st.paint(img, st.rrect_mask(W, H, top, 4 * S),
             st.gradient(W, H, [(0, st.WHITE), (1, st.hexc('dfe6ff'))], x0=0, y0=top[1], x1=0, y1=top[3]))
    cx, cy = W / 2.0, (top[1] + top[3]) / 2.0
    if lab is None:
        img.alpha_composite(ui.icon_layer(W, H, name, cx, cy, 11 * S, st.INK, None, shadow=False))
    else:
        st.place(img, st.fit(lab, top[2] - top[0] - 4 * S, top[3] - top[1]), cx, cy)
    return st.pad(img)


def keys_page(w, h, kr):
    scr = st.Screen(w, h)
    ui.sky(scr, [(0, st.hexc('46b0ff')), (0.6, st.hexc('9fe0ff')), (1, st.hexc('eefbff'))], 61, clouds=7)
    ui.draw_hills(scr, [(100, st.hexc('c6b8ff'), 8, 2.0)], 62)
    rows = ACTIONS + FIXED
    bottom = ROW_TOP - ROW_STEP * (len(rows) - 1) - 24
    ui.card(w, h, scr.box(18, bottom - 34, 302, ROW_TOP + 24), r=14 * S, ow=2 * S, shadow_size=2.5, out=scr.img)
    font = st.font('round', 11 * S)
    for i, (en, ko) in enumerate(rows):
        y = ROW_TOP - i * ROW_STEP
        t = st.simple_text(ko if kr else en, font, st.hexc('3b3566'))
        scr.put(st.fit(t, 180 * S, 16 * S), 34, y, 0.0, 0.5)
        if i:
            line = st.rrect_mask(w, h, scr.box(30, y + ROW_STEP / 2.0, 290, y + ROW_STEP / 2.0 - 1), 0)
            st.paint(scr.img, line, st.hexc('c9d3f2') if i != len(ACTIONS) else st.hexc('8e9ad8'))
    small = st.font('round', 8.5 * S)
    note = ('방향키로 고르고 RETURN으로 누르기, ESC로 돌아가기' if kr
            else 'MENUS: ARROWS TO CHOOSE, RETURN TO PRESS, ESC TO GO BACK')
    scr.put(st.fit(st.simple_text(note, small, st.hexc('5a4aa0')), 270 * S, 14 * S), 160, bottom - 16)
    rib = ui.ribbon(190, 42, st.hexc('3d8bff'), ui.label('조작 키' if kr else 'KEYS', 18, spacing=0 if kr else 1))
    scr.put(rib, 160, 455)
    return scr.img


def even(img):
    w, h = img.width + img.width % 2, img.height + img.height % 2
    if (w, h) == img.size:
        return img
    out = st.canvas(w, h)
    out.alpha_composite(img)
    return out


def build(out):
    for name in NAMES:
        out.pic('key_%s.png' % name, key_cap(name))
    out.pic('help_keys_en.jpg', keys_page(640, 1200, False))
    out.pic('help_keys_kr.jpg', keys_page(640, 1200, True))
    out.single('help_keys_en-ipad.jpg', keys_page(800, 960, False))
    out.single('help_keys_kr-ipad.jpg', keys_page(800, 960, True))
    out.pic('help_keys_en_wide.jpg', keys_page(*st.WIDE, False))
    out.pic('help_keys_kr_wide.jpg', keys_page(*st.WIDE, True))
    for pressed in (False, True):
        out.pic('help_keys_bt%s.png' % ('_on' if pressed else ''),
                ui.round_button(40, st.hexc('3d8bff'), 'gamepad', pressed=pressed, icon_scale=0.6))
    for lang, resume in (('en', 'RESUME'), ('kr', '계속하기')):
        out.pic('hint_resume_%s.png' % lang,
                even(st.pad(ui.label(resume, 9, st.WHITE, 1.6, st.INK, shadow=False))))
    for name, en, ko in (('restart', 'PRESS R AGAIN TO RESTART', 'R을 한 번 더 누르면 다시 시작해요'),
                         ('quit', 'PRESS AGAIN TO QUIT', '한 번 더 누르면 게임을 끝내요')):
        for lang, text in (('en', en), ('kr', ko)):
            out.pic('hint_%s_%s.png' % (name, lang), press_again(text))
    build_settings(out)


def press_again(text):
    """The ask of a key that acts on its second press: white words on a dark pill."""
    lab = ui.label(text, 10, st.WHITE, 1.6, st.INK, shadow=False)
    W, H = int(lab.width + 24 * S) // 2 * 2, 26 * S
    img = st.canvas(W, H)
    m = st.rrect_mask(W, H, (1 * S, 1 * S, W - 1 * S, H - 1 * S), 12 * S)
    st.paint(img, m, (30, 22, 70, 255), 0.82)
    st.paint(img, st.mask_sub(m, st.rrect_mask(W, H, (2.5 * S, 2.5 * S, W - 2.5 * S, H - 2.5 * S), 10.5 * S)),
             (255, 255, 255, 255), 0.5)
    st.place(img, lab, W / 2.0, H / 2.0)
    return even(st.pad(img))


# ---------------------------------------------------------------- the desktop settings page

VALUES = [
    ('REPEAT DELAY', '반복 시작'),
    ('REPEAT EVERY', '반복 간격'),
    ('SOFT DROP STEP', '천천히 내리기 간격'),
    ('MUSIC VOLUME', '배경음악 크기'),
    ('EFFECT VOLUME', '효과음 크기'),
]
TOGGLES = [
    ('HIDE TOUCH BUTTONS IN PLAY', '플레이 중 화면 버튼 숨기기'),
]
SET_TOP, SET_STEP = 404, 25   # base units; the game lays its rows on the same lines


def settings_page(w, h, kr):
    scr = st.Screen(w, h)
    ui.sky(scr, [(0, st.hexc('5a8cff')), (0.6, st.hexc('9fd0ff')), (1, st.hexc('e8f4ff'))], 51, clouds=8)
    ui.draw_hills(scr, [(110, st.hexc('b8e8ff'), 10, 2.2)], 52)
    rows = ACTIONS + VALUES + TOGGLES
    bottom = SET_TOP - SET_STEP * (len(rows) - 1)
    ui.card(w, h, scr.box(14, bottom - 30, 306, SET_TOP + 16), r=14 * S, ow=2 * S, shadow_size=2.5, out=scr.img)
    small = st.font('round', 8 * S)
    note = ('플레이 중 R: 다시 시작 · 메뉴에서 ESC: 끝내기' if kr
            else 'IN PLAY R RESTARTS · ON THE MENU ESC QUITS')
    scr.put(st.fit(st.simple_text(note, small, st.hexc('5a4aa0')), 270 * S, 12 * S), 160, bottom - 19)
    font = st.font('round', 9.5 * S)
    for i, (en, ko) in enumerate(rows):
        y = SET_TOP - i * SET_STEP
        t = st.simple_text(ko if kr else en, font, st.hexc('3b3566'))
        scr.put(st.fit(t, 140 * S, 14 * S), 26, y, 0.0, 0.5)
        if i:
            line = st.rrect_mask(w, h, scr.box(22, y + SET_STEP / 2.0, 298, y + SET_STEP / 2.0 - 1), 0)
            dark = i in (len(ACTIONS), len(ACTIONS) + len(VALUES))
            st.paint(scr.img, line, st.hexc('8e9ad8') if dark else st.hexc('c9d3f2'))
    rib = ui.ribbon(210, 42, st.hexc('9b5cff'), ui.label('키와 소리' if kr else 'KEYS & SOUND', 17,
                                                          spacing=0 if kr else 1))
    scr.put(rib, 160, 452)
    return scr.img


def digit(ch):
    return even(ui.label(ch, 11, st.INK, 0.01, st.WHITE, shadow=False))


def step_button(direction, pressed):
    return ui.round_button(18, st.hexc('ff9a1f'), direction, pressed=pressed, icon_scale=0.55, pad_u=2)


def build_settings(out):
    out.pic('desktop_settings_en.jpg', settings_page(640, 1200, False))
    out.pic('desktop_settings_kr.jpg', settings_page(640, 1200, True))
    out.single('desktop_settings_en-ipad.jpg', settings_page(800, 960, False))
    out.single('desktop_settings_kr-ipad.jpg', settings_page(800, 960, True))
    out.pic('desktop_settings_en_wide.jpg', settings_page(*st.WIDE, False))
    out.pic('desktop_settings_kr_wide.jpg', settings_page(*st.WIDE, True))
    for ch in string.digits:
        out.pic('num_%s.png' % ch, digit(ch))
    out.pic('unit_ms.png', digit('ms'))
    out.pic('unit_pct.png', digit('%'))
    for on in (False, True):
        out.pic('toggle_%s.png' % ('on' if on else 'off'), toggle(on))
    for name, direction in (('minus', 'left'), ('plus', 'right')):
        out.pic('value_%s.png' % name, step_button(direction, False))
        out.pic('value_%s_on.png' % name, step_button(direction, True))
    for lang, text in (('en', 'PRESS A KEY'), ('kr', '키를 누르세요')):
        lab = ui.label(text, 9, st.WHITE, 1.6, st.INK, shadow=False)
        W, H = int(lab.width + 16 * S) // 2 * 2, (CAP_H + 4) * S
        img = st.canvas(W, H)
        m = st.rrect_mask(W, H, (1 * S, 1 * S, W - 1 * S, H - 3 * S), 5 * S)
        st.paint(img, m, st.hexc('ff5f8f'))
        st.place(img, lab, W / 2.0, H / 2.0 - 1 * S)
        out.pic('key_wait_%s.png' % lang, st.pad(img))


def toggle(on):
    """A sliding switch, its knob right and lit when on; words-free, so one for both languages."""
    W, H = 40 * S, 22 * S
    img = st.canvas(W, H)
    track = (2 * S, 3 * S, W - 2 * S, H - 3 * S)
    m = st.rrect_mask(W, H, track, 8 * S)
    st.paint(img, st.shift(m, 0, 1.5 * S), st.SHADOW, 0.3)
    st.paint(img, m, st.INK)
    inner = st.rrect_mask(W, H, (track[0] + 2 * S, track[1] + 2 * S, track[2] - 2 * S, track[3] - 2 * S), 6 * S)
    st.paint(img, inner, st.hexc('2fbf71') if on else st.hexc('b9bfd8'))
    r = 7.5 * S
    cx = W - 2 * S - r - 1 * S if on else 2 * S + r + 1 * S
    knob = st.ellipse_mask(W, H, (cx - r, H / 2.0 - r, cx + r, H / 2.0 + r))
    st.paint(img, st.dilate(knob, 1.5 * S), st.INK)
    st.paint(img, knob, st.gradient(W, H, [(0, st.WHITE), (1, st.hexc('dfe6ff'))], angle=90))
    return even(st.pad(img))
