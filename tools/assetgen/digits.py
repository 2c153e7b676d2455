"""Sprite digits: HUD, small, high, best and result scores, level banner digits,
combo captions and the stage numbers of the stage select."""

from PIL import Image, ImageDraw

import style as st
from style import S

HUD_FILL = [(0, st.hexc('ffffff')), (1, st.hexc('cdeeff'))]
GOLD_FILL = [(0, st.hexc('fff6a8')), (0.45, st.hexc('ffd12e')), (1, st.hexc('ff9a1a'))]
BEST_FILL = [(0, st.hexc('ffffff')), (1, st.hexc('a8f0ff'))]
LEVEL_FILL = [(0, st.hexc('fffbd0')), (0.4, st.hexc('ffe04a')), (1, st.hexc('ff8a1e'))]


def _colon_mask(body_h, dot):
    m = Image.new('L', (int(dot * 1.6), int(body_h)), 0)
    k = 4
    big = Image.new('L', (m.width * k, m.height * k), 0)
    d = ImageDraw.Draw(big)
    cx = m.width * k / 2
    for fy in (0.3, 0.72):
        cy = body_h * fy * k
        r = dot * k / 2
        d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=255)
    return big.resize(m.size, Image.LANCZOS)


def digit_frame(ch, fw, fh, body_h, max_w, fill, strokes, shadow, gloss=False, kind='round', bottom=None):
    """One frame fw x fh (hd pixels), the glyph's ink bottom `bottom` px above the frame bottom."""
    if ch == ':':
        m = _colon_mask(body_h, body_h * 0.2)
    else:
        m = st.glyph_mask(ch, kind, body_h, max_w)
    g = st.styled_mask(m, fill, strokes, shadow, gloss, margin=int(max(s for s, _ in strokes) + 6))
    out = st.canvas(fw, fh)
    maxs = max(s for s, _ in strokes)
    if bottom is None:
        bottom = maxs + 1
    # glyph image has margin around the ink; align the ink box
    pad = int(maxs + 6)
    x = (fw - m.width) / 2.0 - pad
    y = fh - bottom - body_h - pad
    layer = st.canvas(fw, fh)
    layer.paste(g, (int(round(x)), int(round(y))), g)
    out.alpha_composite(layer)
    return out


def hud_digits(out):
    # 9 x 16 units: the read-outs advance by width - 2 (numbers) or width - 3 (texts)
    for ch in '0123456789:':
        fw = 9 * S
        f = digit_frame(ch, fw, 16 * S, 12.5 * S, 6.6 * S, HUD_FILL, ((2.6, st.INK),), (0, 1.5, 0.8, 0.5))
        out.frame('game_score_all', 'game_score_%s.png' % ch, f)
    for ch in '0123456789':
        f = digit_frame(ch, 7 * S, 12 * S, 9 * S, 5 * S, st.WHITE, ((2.2, st.INK),), (0, 1, 0.6, 0.5))
        out.frame('game_score_s_all', 'game_score_s_%s.png' % ch, f)
    for ch in '0123456789':
        f = digit_frame(ch, 12 * S, 18 * S, 14 * S, 9 * S, GOLD_FILL, ((3, st.hexc('7a3a10')),), (0, 1.5, 1, 0.45))
        out.frame('high_score_all', 'high_score_%s.png' % ch, f)
    for ch in '0123456789':
        f = digit_frame(ch, 14 * S, 20 * S, 15 * S, 11 * S, BEST_FILL, ((3, st.INK),), (0, 2, 1, 0.45))
        out.frame('best_score_all', 'best_score_%s.png' % ch, f)
    for ch in '0123456789':
        f = digit_frame(ch, 32 * S, 44 * S, 34 * S, 25 * S, GOLD_FILL,
                        ((7, st.INK), (3.5, st.WHITE)), (0, 3, 2, 0.5), gloss=True, bottom=8)
        out.frame('result_score_all', 'result_score_%s.png' % ch, f)


def level_digits(out):
    for ch in '0123456789':
        f = digit_frame(ch, 56 * S, 72 * S, 50 * S, 28 * S, LEVEL_FILL,
                        ((12, st.INK), (6, st.WHITE)), (0, 4, 2, 0.5), gloss=True, bottom=17)
        out.frame('level_num_all', 'level_num_%s.png' % ch, f)


def combo_frames(out):
    hues = [st.hexc(h) for h in ('ff5f7e', 'ff9a2e', 'ffcf2e', '7bd93a', '22cfe0', '3f7cff', '9b5cff', 'ff5fc1')]
    for n in range(2, 21):
        c = hues[(n - 2) % len(hues)]
        fill = [(0, st.shade(c, 1.55)), (0.5, st.shade(c, 1.1)), (1, st.shade(c, 0.85))]
        num = st.fancy_text(str(n), st.font('round', 44 * S), fill, ((7 * S / 2, st.INK), (4 * S / 2, st.WHITE)),
                            (0, 3 * S / 2, 2, 0.45), gloss=True)
        word = st.fancy_text('COMBO!', st.font('round', 28 * S), [(0, st.hexc('ffffff')), (1, st.hexc('fff0a8'))],
                             ((6 * S / 2, st.INK),), (0, 3 * S / 2, 2, 0.45), spacing=1 * S)
        W, H = 220 * S, 64 * S
        gap = 1 * S
        total = num.width + gap + word.width
        tmp = st.canvas(max(W, total + 40), H + 20 * S)
        x0 = (tmp.width - total) / 2.0
        cy = tmp.height / 2.0
        burst = st.sunburst(70 * S, 10, st.with_alpha(st.shade(c, 1.6), 190), st.with_alpha(st.shade(c, 1.6), 0))
        st.place(tmp, burst, x0 + num.width / 2.0, cy)
        st.place(tmp, num, x0, cy, 0, 0.5)
        st.place(tmp, word, x0 + num.width + gap, cy + 7 * S, 0, 0.5)
        tmp = tmp.crop(tmp.getbbox())
        img = st.canvas(W, H)
        st.place(img, st.fit(tmp, W, H), W / 2.0, H / 2.0)
        out.frame('combo_all', 'combo_%02d.png' % n, img)


def stage_numbers(out):
    for s in range(1, 81):
        m = st.glyph_mask('%d' % s, 'round', 15 * S, 26 * S, spacing=-1 * S)
        g = st.styled_mask(m, [(0, st.hexc('ffffff')), (1, st.hexc('fff3c4'))], ((3.2, st.INK),), (0, 2, 1, 0.45),
                           gloss=False)
        fw, fh = 36 * S, 24 * S
        img = st.canvas(fw, fh)
        st.place(img, g, fw / 2.0, fh / 2.0)
        out.frame('list_action_num_all', 'list_action_%02d.png' % s, img)


def build(out):
    for sh in ('game_score_all', 'game_score_s_all', 'high_score_all', 'best_score_all', 'result_score_all',
               'level_num_all', 'combo_all', 'list_action_num_all'):
        out.reset_sheet(sh)
    hud_digits(out)
    level_digits(out)
    combo_frames(out)
    stage_numbers(out)
