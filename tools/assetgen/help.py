"""Help pages in English and Korean: five cards with small drawings."""

from PIL import Image, ImageDraw

import blocks
import panels
import play
import style as st
import ui
from style import S

CARDS_EN = [
    ('CONTROLS', 'Left and right buttons move the block, the turn button rotates it. '
                 'Hold the drop button to fall softly, tap it to drop at once. The pad button swaps the layout.'),
    ('GESTURES', 'With gestures on: tap the board to turn, swipe sideways to move, swipe down to fall, '
                 'and flick down quickly to drop at once.'),
    ('HOLD & NEXT', 'Tap HOLD to keep a block for later (once per block). NEXT shows the coming blocks, '
                    'and the faint guide shows where the block will land.'),
    ('LINES & COMBOS', 'Fill a row to clear it. Clear lines with block after block for a COMBO bonus! '
                       'In Classic, grey stone lines rise from below: clear lines to level up.'),
    ('ACTION', 'Clear 10 lines before the clock runs out. The more time is left, the more stars you earn, up to 3!'),
]
CARDS_KR = [
    ('조작 방법', '좌우 버튼으로 블록을 옮기고, 회전 버튼으로 돌립니다. 내리기 버튼을 누르고 있으면 천천히, '
               '짧게 누르면 한 번에 떨어집니다. 패드 버튼으로 버튼 배치를 바꿀 수 있어요.'),
    ('제스처', '제스처를 켜면 화면을 톡 쳐서 회전, 옆으로 밀어 이동, 아래로 밀어 내리기, '
            '아래로 빠르게 튕기면 한 번에 떨어집니다.'),
    ('홀드와 다음 블록', 'HOLD 칸을 누르면 블록을 보관합니다(블록마다 한 번). NEXT 칸에 다음 블록이 보이고, '
                  '흐린 미리보기가 블록이 떨어질 자리를 알려 줍니다.'),
    ('줄 지우기와 콤보', '가로 한 줄을 채우면 사라집니다. 연속으로 줄을 지우면 콤보 보너스! '
                  '클래식에서는 회색 돌 줄이 아래에서 올라오니 줄을 지워 레벨을 올리세요.'),
    ('액션 모드', '제한 시간 안에 10줄을 지우세요. 남은 시간이 많을수록 별을 더 받아요. 최대 별 3개!'),
]
COLORS = [st.hexc('3d8bff'), st.hexc('2fbf71'), st.hexc('9b5cff'), st.hexc('ff5f8f'), st.hexc('ff9a1f')]


def wrap(text, fnt, max_w):
    d = ImageDraw.Draw(Image.new('L', (1, 1)))
    lines, cur = [], ''
    for word in text.split(' '):
        trial = word if not cur else cur + ' ' + word
        if d.textlength(trial, font=fnt) <= max_w:
            cur = trial
        else:
            if cur:
                lines.append(cur)
            cur = word
    if cur:
        lines.append(cur)
    return lines


def small(img, f):
    return img.convert('RGBa').resize((max(1, int(img.width * f)), max(1, int(img.height * f))), Image.LANCZOS).convert('RGBA')


def drawing(i, W, H):
    """Little picture for card i, W x H pixels."""
    img = st.canvas(W, H)
    cx, cy = W / 2.0, H / 2.0
    if i == 0:
        cols = {'left': st.hexc('3d8bff'), 'right': st.hexc('3d8bff'), 'rotate': st.hexc('2fbf71'), 'fall': st.hexc('ff5f8f')}
        for j, d in enumerate(('left', 'right', 'rotate', 'fall')):
            b = small(play.row_button(d, cols[d]), 0.36)
            st.place(img, b, cx + (j % 2 - 0.5) * 30 * S, cy + (j // 2 - 0.5) * 23 * S)
    elif i == 1:
        b = ui.round_button(30, st.hexc('2fbf71'), 'hand', icon_scale=0.6)
        st.place(img, b, cx, cy - 4 * S)
        for dx in (-1, 1):
            a = ui.icon_layer(W, H, 'left' if dx < 0 else 'right', cx + dx * 24 * S, cy - 4 * S, 10 * S, st.WHITE, st.INK)
            img.alpha_composite(a)
        a = ui.icon_layer(W, H, 'down', cx, cy + 18 * S, 9 * S, st.WHITE, st.INK)
        img.alpha_composite(a)
    elif i == 2:
        # everything inside the well: the hold plate on the left, the falling cell and
        # its landing guide on the right
        pw, hx, gx = 32 * S, cx - 12 * S, cx + 18 * S
        m = st.rrect_mask(W, H, (hx - pw / 2, cy - 14 * S, hx + pw / 2, cy + 22 * S), 6 * S)
        st.paint(img, st.dilate(m, 2 * S), st.INK)
        st.paint(img, m, st.hexc('2e3490'))
        tab = ui.label('HOLD', 7, st.WHITE, 1.4, st.shade(st.hexc('9b5cff'), 0.45), shadow=False)
        st.place(img, tab, hx, cy - 19 * S)
        sp = small(blocks.shape_picture(3, 60 * S), 0.45)
        st.place(img, sp, hx, cy + 4 * S)
        c = small(blocks.cell(4, 38, gap=False), 0.8)
        ghost = c.copy()
        ghost.putalpha(ghost.getchannel('A').point(lambda v: v * 80 // 255))
        st.place(img, c, gx, cy - 14 * S)
        st.place(img, ghost, gx, cy + 16 * S)
        arr = ui.icon_layer(W, H, 'down', gx, cy + 1 * S, 9 * S, st.WHITE, st.INK)
        img.alpha_composite(arr)
    elif i == 3:
        cs = 9 * S
        for j in range(6):
            c = small(blocks.cell(1 + (j * 2) % 9, 38, gap=False), cs / 38.0)
            st.place(img, c, cx + (j - 2.5) * cs, cy + 8 * S)
        band = st.rrect_mask(W, H, (cx - 3.0 * cs, cy + 8 * S - cs * 0.6, cx + 3.0 * cs, cy + 8 * S + cs * 0.6), 4 * S)
        st.paint(img, band.filter(__import__('PIL.ImageFilter', fromlist=['x']).GaussianBlur(1 * S)), st.hexc('fff7b0'), 0.7)
        t = ui.label('COMBO!', 11, [(0, st.WHITE), (1, st.hexc('ffe27a'))], 2, st.INK)
        st.place(img, t, cx, cy - 12 * S)
    elif i == 4:
        for j in range(3):
            s = panels.star(int(18 * S) // 2 * 2, True)
            st.place(img, s, cx + (j - 1) * 17 * S, cy - 13 * S + (0 if j == 1 else 2 * S))
        b = ui.round_button(24, st.hexc('3d8bff'), 'clock', icon_scale=0.62)
        st.place(img, b, cx, cy + 9 * S)
    return img


def help_page(w, h, kr):
    scr = st.Screen(w, h)
    ui.sky(scr, [(0, st.hexc('46b0ff')), (0.6, st.hexc('9fe0ff')), (1, st.hexc('eefbff'))], 61, clouds=7)
    ui.draw_hills(scr, [(100, st.hexc('c6b8ff'), 8, 2.0)], 62)
    cards = CARDS_KR if kr else CARDS_EN
    title_font = st.font('round', 10.5 * S)
    body_font = st.font('round' if kr else 'round', 8.6 * S)
    top = 432
    ch, gap = 64, 4
    for i, (title, body) in enumerate(cards):
        y1 = top - i * (ch + gap)
        y0 = y1 - ch
        box = scr.box(12, y0, 308, y1)
        ui.card(w, h, box, r=12 * S, ow=2 * S, shadow_size=2.5, out=scr.img)
        col = COLORS[i]
        # picture well on the left
        pb = scr.box(17, y0 + 5, 79, y1 - 5)
        m = st.rrect_mask(w, h, pb, 9 * S)
        st.paint(scr.img, m, st.gradient(w, h, [(0, st.shade(col, 1.6)), (1, st.shade(col, 1.25))], x0=0, y0=pb[1], x1=0, y1=pb[3]))
        pic = drawing(i, int(pb[2] - pb[0]) // 2 * 2, int(pb[3] - pb[1]) // 2 * 2)
        edge = st.border_alpha(pic)
        if edge > 8:
            raise SystemExit('assetgen: help drawing %d reaches its edge (alpha %d)' % (i, edge))
        st.place(scr.img, pic, (pb[0] + pb[2]) / 2.0, (pb[1] + pb[3]) / 2.0)
        # text
        tx, ty = scr.pt(85, y1 - 5)
        t = st.simple_text(title, title_font, st.shade(col, 0.75))
        scr.img.alpha_composite(t, (int(tx), int(ty)))
        lines = wrap(body, body_font, (304 - 85) * S)
        ly = ty + 13.5 * S
        for ln in lines[:4]:
            li = st.simple_text(ln, body_font, st.hexc('3b3566'))
            asc = body_font.getbbox(ln, anchor='ls')[1]
            scr.img.alpha_composite(li, (int(tx), int(ly + 8.6 * S + asc)))
            ly += 10.5 * S
    rib = ui.ribbon(190, 42, st.hexc('ff9a1f'), ui.label('게임 방법' if kr else 'HOW TO PLAY', 18, spacing=0 if kr else 1))
    scr.put(rib, 160, 455)
    return scr.img


def build(out):
    out.pic('help_en.jpg', help_page(640, 1200, False))
    out.pic('help_kr.jpg', help_page(640, 1200, True))
    out.single('help_en-ipad.jpg', help_page(800, 960, False))
    out.single('help_kr-ipad.jpg', help_page(800, 960, True))
    out.pic('help_en_wide.jpg', help_page(*st.WIDE, False))
    out.pic('help_kr_wide.jpg', help_page(*st.WIDE, True))
