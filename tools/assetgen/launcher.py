"""The Android app's launcher icon: a rounded tile of sky with a falling block over a
stack, drawn at 512 px and scaled to each density's mipmap folder of android/."""

import os

from PIL import Image

import style as st
from blocks import cell

# mipmap folder -> icon size in pixels (48 dp at each density)
DENSITIES = {'mdpi': 48, 'hdpi': 72, 'xhdpi': 96, 'xxhdpi': 144, 'xxxhdpi': 192}
BIG = 512


def icon():
    n = BIG
    out = st.canvas(n, n)
    tile_box = (n * 0.06, n * 0.06, n * 0.94, n * 0.94)
    tile = st.rrect_mask(n, n, tile_box, n * 0.2)
    st.drop_shadow(out, tile, 0, n * 0.012, n * 0.02, st.SHADOW, 0.35)
    sky = st.gradient(n, n, [(0, st.SKY_TOP), (0.62, st.SKY_MID), (1, st.SKY_LOW)])
    st.paint(out, tile, sky)
    inner = st.canvas(n, n)
    c = int(n * 0.18)
    x0 = (n - 4 * c) // 2
    floor = int(n * 0.84)
    # a stack on the floor of the tile, and a block just above the gap it will fill
    stack = [(0, 0, 2), (1, 0, 7), (3, 0, 5), (0, 1, 4), (3, 1, 3)]
    falling = [(2, 0, 1), (2, 1, 1), (1, 1, 1)]
    lift = int(c * 1.35)
    for cells, up in ((stack, 0), (falling, lift)):
        for col, row, frame in cells:
            inner.alpha_composite(cell(frame, c), (x0 + col * c, floor - (row + 1) * c - up))
    st.drop_shadow(out, inner.getchannel('A'), 0, n * 0.01, n * 0.012, st.SHADOW, 0.3)
    out.alpha_composite(inner)
    # the tile's rim on top, so the cells stay inside its rounded edge
    clip = Image.new('RGBA', (n, n))
    clip.paste(out, (0, 0), tile)
    rim = st.mask_sub(tile, st.rrect_mask(n, n, [v + (n * 0.012 if i < 2 else -n * 0.012)
                                                for i, v in enumerate(tile_box)], n * 0.19))
    st.paint(clip, rim, st.INK, 0.9)
    return clip


def build(out):
    big = icon()
    res = os.path.join(out.repo, 'android', 'app', 'src', 'main', 'res')
    for density, px in DENSITIES.items():
        folder = os.path.join(res, 'mipmap-' + density)
        os.makedirs(folder, exist_ok=True)
        big.resize((px, px), Image.LANCZOS).save(os.path.join(folder, 'ic_launcher.png'), 'PNG',
                                                 optimize=True)
    big.resize((192, 192), Image.LANCZOS).save(os.path.join(out.work, 'launcher_preview.png'))
