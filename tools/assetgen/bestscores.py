"""The desktop's best-scores screen: its page in English and Korean, the stars of a
stage's grade and the few signs its numbers need beyond the digits of keys.py."""

import panels
import style as st
import ui
from keys import digit, even

CLASSIC_CARD = (14, 246, 306, 428)   # base units: left, bottom, right, top
ACTION_CARD = (14, 66, 306, 236)


def page(w, h, kr):
    scr = st.Screen(w, h)
    ui.sky(scr, [(0, st.hexc('ff9a6b')), (0.6, st.hexc('ffd0a0')), (1, st.hexc('fff4e0'))], 71, clouds=7)
    ui.draw_hills(scr, [(100, st.hexc('ffc6d8'), 8, 2.0)], 72)
    font = st.font('round', 10 * st.S)
    for (x0, y0, x1, y1), en, ko, col in ((CLASSIC_CARD, 'CLASSIC', '클래식', st.hexc('ff9a1f')),
                                          (ACTION_CARD, 'ACTION', '액션', st.hexc('2fbf71'))):
        ui.card(w, h, scr.box(x0, y0, x1, y1), r=14 * st.S, ow=2 * st.S, shadow_size=2.5, out=scr.img)
        tab = ui.pill_button(90, 18, col, ui.label(ko if kr else en, 10, spacing=0 if kr else 1), pad_u=1)
        scr.put(tab, 70, y1 - 2)
    for x, y, en, ko in ((40, 400, 'BEST', '최고'), (40, 372, 'TOP 10', '상위 10')):
        scr.put(st.simple_text(ko if kr else en, font, st.hexc('5a4aa0')), x, y, 0.0, 0.5)
    rib = ui.ribbon(200, 42, st.hexc('ff5f8f'), ui.label('최고 기록' if kr else 'BEST SCORES', 17, spacing=0 if kr else 1))
    scr.put(rib, 160, 455)
    return scr.img


def build(out):
    out.pic('best_scores_en.jpg', page(640, 1200, False))
    out.pic('best_scores_kr.jpg', page(640, 1200, True))
    out.single('best_scores_en-ipad.jpg', page(800, 960, False))
    out.single('best_scores_kr-ipad.jpg', page(800, 960, True))
    out.pic('best_scores_en_wide.jpg', page(*st.WIDE, False))
    out.pic('best_scores_kr_wide.jpg', page(*st.WIDE, True))
    out.pic('num_dash.png', digit('-'))
    out.pic('num_dot.png', digit('.'))
    out.pic('num_s.png', digit('s'))
    out.pic('best_star_on.png', even(st.pad(panels.star(20, True))))
    out.pic('best_star_off.png', even(st.pad(panels.star(20, False))))
