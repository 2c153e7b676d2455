"""Preview composites of the screens, built from the written hd pictures, for a visual check."""

import glob
import os

from PIL import Image

import style as st
from style import S


class Mock:
    def __init__(self, assets, work, w=640, h=1200):
        self.assets, self.work = assets, work
        self.scr = st.Screen(w, h)
        self.frames = {}
        for d in glob.glob(os.path.join(work, 'sheets', '*-hd')):
            for f in glob.glob(os.path.join(d, '*.png')):
                self.frames[os.path.basename(f).replace('-hd.png', '.png')] = f

    def img(self, name):
        if name in self.frames:
            return Image.open(self.frames[name]).convert('RGBA')
        if '-ipad' in name:
            p = os.path.join(self.assets, name)
        else:
            b, e = name.split('.', 1)
            p = os.path.join(self.assets, b + '-hd.' + e)
        if not os.path.exists(p):
            return None
        return Image.open(p).convert('RGBA')

    def put(self, name, x, y, ax=0.5, ay=0.5, opacity=1.0, scale=1.0, crop=None):
        im = self.img(name) if isinstance(name, str) else name
        if im is None:
            return None
        if crop:
            im = im.crop(crop)
        if scale != 1.0:
            im = im.resize((max(1, int(im.width * scale)), max(1, int(im.height * scale))), Image.LANCZOS)
        if opacity < 1.0:
            a = im.getchannel('A').point(lambda v: int(v * opacity))
            im.putalpha(a)
        px, py = self.scr.pt(x, y)
        st.place(self.scr.img, im, px, py, ax, 1 - ay)
        return im

    def number(self, prefix, x, y, value, c, g, d):
        n = max(1, len(str(value)))
        n = min(n, c)
        cx = x + (n - c) * d
        for j in range(c):
            digit = (value // 10 ** j) % 10
            im = self.img('%s_%d.png' % (prefix, digit))
            if j == 0 or value >= 10 ** j:
                self.put(im, cx, y, 0.5, 0)
            cx -= im.width / S - g

    def text(self, prefix, x, y, text):
        cx = x
        for ch in text:
            im = self.img('%s_%s.png' % (prefix, ch))
            self.put(im, cx, y, 1, 0)
            cx += im.width / S - 3

    def save(self, path):
        self.scr.img.convert('RGB').save(path)


def play_mock(assets, work, action, pad, tall=False):
    m = Mock(assets, work)
    m.put('game_bg_action.jpg' if action else 'game_bg_classic.jpg', 160, 240)
    bx, by = 160 - 201 / 2.0, 113
    m.put('game_bg_box.png', 160, 113, 0.5, 0)
    rows = [[1, 3, 3, 0, 5, 5, 9, 9, 2, -1], [10, 10, 10, -1, 10, 10, 10, 10, -1, 10], [4, -1, 7, 7, -1, 8, 8, 6, 6, 6],
            [-1, -1, 2, -1, -1, -1, 0, -1, -1, -1]]
    for r, row in enumerate(rows[::-1]):
        for c, t in enumerate(row):
            if t >= 0:
                m.put('game_box_%02d.png' % (t if t == 10 else t + 1), bx + 15 + 19 * c, by + 16 + 19 * r)
    for c, r in ((4, 12), (4, 11), (5, 11)):
        m.put('game_box_04.png', bx + 15 + 19 * c, by + 16 + 19 * r)
    for c, r in ((4, 6), (4, 5), (5, 5)):
        m.put('game_box_04.png', bx + 15 + 19 * c, by + 16 + 19 * r, opacity=80 / 255.0)
    for i, (k, sc, pos) in enumerate(((2, 0.8, (288, 401)), (6, 0.4, (288, 358)), (8, 0.4, (288, 326)), (5, 0.8, (33, 324)))):
        m.put('game_box_next.png', pos[0], pos[1], scale=sc, crop=(60 * S * k, 0, 60 * S * (k + 1), 60 * S))
    T = tall
    if pad:
        for d, (x, y) in (('left', (86, 89 if T else 109)), ('right', (231, 89 if T else 109)),
                          ('rotate', (160, 123 if T else 143)), ('fall', (160, 54 if T else 74))):
            im = m.put('game_bt_%s2.png' % d, x, y, opacity=0.5)
        m.put('game_bt_left_on.png', 86 - 40, (89 if T else 109) - 30, 0, 0)
    else:
        for d, x in (('left', 40), ('right', 120), ('rotate', 200), ('fall', 280)):
            m.put('game_bt_%s.png' % d, x, 58 if T else 78)
        m.put('game_bt_rotate_on.png', 160, (58 if T else 78) - 30, 0, 0)
    m.put('game_bt_pause.png', 33, 425)
    m.put('game_bt_joypad.png', 288, 227)
    if action:
        m.number('game_score', 52, 263, 7, 6, 2, 3.5)
        m.put('game_game_action_bar.png', 34, 207)
        m.text('game_score', 26, 165, '01:25')
    else:
        m.number('game_score', 52, 263, 12, 6, 2, 3.5)
        m.number('game_score', 52, 223, 1234567, 7, 2, 3)
        m.number('game_score', 52, 183, 5, 6, 2, 3.5)
        m.put('combo_03.png', 160, 280)
    return m


def build(assets, work, out):
    d = os.path.join(work, 'preview')
    os.makedirs(d, exist_ok=True)
    for action in (False, True):
        for pad in (False, True):
            try:
                m = play_mock(assets, work, action, pad)
                m.save(os.path.join(d, 'play_%s_%s.png' % ('action' if action else 'classic', 'pad' if pad else 'row')))
            except Exception as e:  # previews are a convenience only
                print('assetgen: preview failed: %s' % e)
    extra = {'result_classic': lambda: classic_result(assets, work),
             'result_action0': lambda: action_result(assets, work, 0),
             'result_action3': lambda: action_result(assets, work, 3),
             'result_action2': lambda: action_result(assets, work, 2),
             'pause': lambda: pause_mock(assets, work),
             'banners': lambda: banners(assets, work),
             'level_banner_7': lambda: level_banner(assets, work, 7),
             'level_banner_12': lambda: level_banner(assets, work, 12),
             'menu_en': lambda: menu_mock(assets, work),
             'menu_kr_tall': lambda: menu_mock(assets, work, True, True),
             'stagelist': lambda: stagelist_mock(assets, work),
             'options': lambda: option_mock(assets, work),
             'help_en': lambda: help_mock(assets, work, False),
             'help_kr': lambda: help_mock(assets, work, True),
             'splash': lambda: splash_mock(assets, work, False),
             'splash_title': lambda: splash_mock(assets, work, True),
             'stage_01': lambda: stage_mock(assets, work, 1),
             'stage_40': lambda: stage_mock(assets, work, 40),
             'stage_80': lambda: stage_mock(assets, work, 80)}
    for k, fn in extra.items():
        try:
            fn().save(os.path.join(d, k + '.png'))
        except Exception as e:
            print('assetgen: preview %s failed: %s' % (k, e))


def classic_result(assets, work):
    m = Mock(assets, work)
    m.put('result_bg.jpg', 160, 240)
    m.put('result_light.png', 160, 295)
    m.put('result_classic_score.png', 160, 255)
    m.number('game_score', 148, 162, 7, 6, 2, 3.5)
    m.number('game_score', 207, 162, 43, 6, 2, 3.5)
    m.number('result_score', 252, 277, 15230, 7, 0, 16)
    m.number('best_score', 202, 216, 12000, 7, 0, 7)
    m.put('result_classic_new.png', 173 - 17 * 5, 320)   # centred as the result panel puts it
    m.put('result_retry.png', 186, 85)
    m.put('result_home_on.png', 134, 85)
    return m


def action_result(assets, work, grade):
    m = Mock(assets, work)
    m.put('result_bg.jpg' if grade else 'result_bg_plain.jpg', 160, 240)
    if grade:
        m.put('result_light.png', 160, 308)
    m.put('result_action_star_%s.png' % ('all' if grade == 3 else grade), 160, 220)
    m.put('result_action_%s.png' % ['fail', 'good', 'great', 'perfect'][grade], 160, 308)
    m.put('result_action_time.png', 160, 150)
    m.text('game_score', 191, 153, '01:07')
    m.text('game_score', 191, 133, '00:58')
    if grade:
        for n, x in (('quit', 108), ('retry', 160), ('next', 212)):
            m.put('result_%s.png' % n, x, 103)
    else:
        for n, x in (('quit', 134), ('retry', 186)):
            m.put('result_%s.png' % n, x, 103)
    return m


def pause_mock(assets, work):
    m = play_mock(assets, work, False, False)
    m.put('game_pause_bg.png', 160, 240)
    m.put('game_pause_resume.png', 160, 300)
    m.put('game_pause_retry_on.png', 160, 240)
    m.put('game_pause_quit.png', 160, 180)
    return m


def banners(assets, work):
    m = play_mock(assets, work, False, False)
    bx = 160 - 201 / 2.0
    ys = {'level_txt.png': 430, 'game_ready.png': 370, 'game_go.png': 300, 'game_failed.png': 230,
          'game_cleared.png': 170, 'game_levelup.png': 110}
    for n, y in ys.items():
        m.put(n, 160, y)
    for r in range(10, 18):
        m.put('end_ok_%d.png' % (r % 5 + 1), bx + 6, 113 + 19 * r + 6.5, 0, 0)
    m.put('level_num_1.png', 160 - 201 / 2.0 + 205 + 0, 113 + 177 - 48 + 300, 1, 0)
    return m


def level_banner(assets, work, level):
    m = play_mock(assets, work, False, False)
    bx = 160 - 201 / 2.0
    px, py = bx + 160, 113 + 240      # banner panel centre
    m.put('level_txt.png', px - 160 + 95, py - 63 + 0)
    x = px - 160 - 65 + 270
    y = py - 63 - 48
    p = 0
    while p == 0 or level >= 10 ** p:
        im = m.img('level_num_%d.png' % ((level // 10 ** p) % 10))
        m.put(im, x, y, 1, 0)
        x -= im.width / S - 25
        p += 1
        if p == 2:
            break
    return m


def menu_mock(assets, work, kr=False, tall=False):
    m = Mock(assets, work)
    m.put('home_bg.jpg', 160, 240)
    m.put('home_bottom.png', 0, -60 if tall else 0, 0, 0)
    m.put('home_title_light.png', 160, 367)
    m.put('home_title.png', 160, 367)
    m.put('home_sun.png', 280, 448)
    m.put('home_balloon_1.png', 20 + 4, 282 + 5)
    m.put('home_balloon_2.png', 280 + 3, 200 + 2)
    sfx = '_kr' if kr else ''
    ys = (280, 220, 160, 100) if tall else (280, 226, 172, 118)
    for (n, y) in zip(('classic', 'action', 'high', 'moregame'), ys):
        m.put('home_%s%s.png' % (n if n != 'action' or kr else n, sfx) if True else '', 160, y)
    by = -60 if tall else 0
    m.put('home_help.png', 33, 70 + by)
    m.put('home_option_on.png', 73, 70 + by)
    return m


def stagelist_mock(assets, work):
    m = Mock(assets, work)
    m.put('list_action_bg.jpg', 160, 240)
    m.put('home_bottom.png', 0, 0, 0, 0)
    grades = [3, 1, 2, 3, 2, 0]
    for j in range(16):
        s = j + 1
        c, r = j % 4, j // 4
        x, y = 66.5 + 62.5 * c, 337.5 - 74.5 * r
        m.put('list_action_box0.png', x, y)
        g = grades[j] if j < len(grades) else 0
        bl = x - 23.5
        bb = y - 23.5
        if g or s == 6:
            m.put('list_action_box1.png', bl + 23.5, bb + 24)
            m.put('list_action_%02d.png' % s, bl + 23.5, bb + 23.5)
        if g:
            m.put('list_action_clearmark.png', bl + 3, bb + 45)
        m.put('list_action_star_%d.png' % g, bl + 23.5, bb + 1)
        if s == 6:
            m.put('list_action_box6.png', bl + 23.5, bb + 24)
    m.put('result_home.png', 160, 60)
    m.put('list_action_next2.png', 300, 240)
    return m


def option_mock(assets, work):
    m = Mock(assets, work)
    m.put('option_bg.jpg', 160, 240)
    m.put('home_bottom.png', 0, 0, 0, 0)
    for (n, x, y, on) in ((1, 105, 285, 'on'), (2, 232, 285, 'off'), (3, 105, 157, 'on'), (4, 232, 157, 'on')):
        m.put('option_%d_%s.png' % (n, on), x, y)
    m.put('result_home.png', 160, 60)
    return m


def help_mock(assets, work, kr):
    m = Mock(assets, work)
    m.put('help_kr.jpg' if kr else 'help_en.jpg', 160, 240)
    m.put('home_bottom.png', 0, 0, 0, 0)
    m.put('result_home.png', 245, 65)
    return m


def splash_mock(assets, work, with_title):
    m = Mock(assets, work)
    m.put('Default.png', 160, 240)
    m.put('game_all.png', 320, 480 + 60, 1, 1)
    m.put('orvane_site.jpg', 160, 0, 0.5, 0)
    if with_title:
        m.put('orvane_title.jpg', 160, 240)
    m.put('orvane_logo.png', 160, 240)
    return m


def stage_mock(assets, work, stage):
    import re
    m = play_mock(assets, work, True, False)
    m.put('game_bg_action.jpg', 160, 240)
    m.put('game_bg_box.png', 160, 113, 0.5, 0)
    txt = open(os.path.join(assets, 'plist', 'action%d.plist' % stage)).read()
    bx, by = 160 - 201 / 2.0, 113
    for k, x, y in re.findall(r'<string>(\d+)</string>\s*<key>position</key>\s*<string>\{(\d+),(\d+)\}', txt):
        m.put('game_box_%02d.png' % (int(k) + 1), bx + 15 + 19 * int(x), by + 16 + 19 * int(y))
    t = int(re.search(r'<key>time</key>\s*<string>(\d+)', txt).group(1))
    m.put('game_game_action_bar.png', 34, 207)
    m.number('game_score', 52, 263, 10, 6, 2, 3.5)
    m.text('game_score', 26, 165, '%02d:%02d' % (t // 60, t % 60))
    m.put('game_ready.png', bx + 102, by + 180)
    return m
