"""Options screen: background and the four switch tiles."""

import style as st
import ui
from style import S

SWITCHES = [  # index, icon, English, Korean, colour
    (1, 'note', 'MUSIC', '배경음악', st.hexc('ff5f8f')),
    (2, 'speaker', 'SOUND', '효과음', st.hexc('ff9a1f')),
    (3, 'ghost', 'GUIDE', '미리보기', st.hexc('3d8bff')),
    (4, 'hand', 'GESTURE', '제스처', st.hexc('2fbf71')),
]
OFF = st.hexc('a3a9c4')


def option_bg(w, h):
    scr = st.Screen(w, h)
    ui.sky(scr, [(0, st.hexc('5a8cff')), (0.6, st.hexc('9fd0ff')), (1, st.hexc('e8f4ff'))], 51, clouds=8)
    ui.draw_hills(scr, [(110, st.hexc('b8e8ff'), 10, 2.2)], 52)
    box = scr.box(28, 84, 292, 372)
    ui.card(w, h, box, (255, 255, 255, 150), (235, 245, 255, 170), r=18 * S, outline=(255, 255, 255, 220), ow=2 * S,
            out=scr.img)
    rib = ui.ribbon(190, 46, st.hexc('9b5cff'), ui.label('OPTIONS', 20, spacing=2))
    scr.put(rib, 160, 410)
    return scr.img


def tile(icon, en, kr, color, on):
    W, H = 116 * S, 120 * S
    img = st.canvas(W, H)
    c = color if on else OFF
    ui.card(W, H, (5 * S, 4 * S, W - 5 * S, H - 9 * S), r=16 * S, out=img, shadow_size=2.5,
            color_top=(255, 255, 255, 255), color_bot=(236, 242, 255, 255) if on else (226, 228, 236, 255))
    b = ui.round_button(44, c, icon, icon_scale=0.56, pad_u=2)
    st.place(img, b, W / 2.0, 33 * S)
    t = ui.label(en, 12, st.WHITE if on else st.hexc('f0f0f4'), 2, st.shade(c, 0.45) if on else st.hexc('6a6f8a'))
    st.place(img, st.fit(t, 100 * S, 16 * S), W / 2.0, 66 * S)
    k = ui.label(kr, 9, st.shade(c, 0.6) if on else st.hexc('8a8fa8'), 0.01, st.WHITE, shadow=False, kind='round')
    st.place(img, st.fit(k, 100 * S, 12 * S), W / 2.0, 80 * S)
    pill = ui.pill_button(54, 17, st.hexc('2fbf71') if on else st.hexc('8a8fb0'),
                          ui.label('ON' if on else 'OFF', 10, spacing=1), pad_u=2)
    st.place(img, pill, W / 2.0, 97 * S)
    return img


def build(out):
    out.pic('option_bg.jpg', option_bg(640, 1200))
    out.single('option_bg-ipad.jpg', option_bg(800, 960))
    out.pic('option_bg_wide.jpg', option_bg(*st.WIDE))
    for idx, icon, en, kr, col in SWITCHES:
        out.pic('option_%d_on.png' % idx, tile(icon, en, kr, col, True))
        out.pic('option_%d_off.png' % idx, tile(icon, en, kr, col, False))
