"""Keyboard and game-pad focus: a glowing frame drawn around the chosen button.

The frame is cut in nine at run time (corners kept, edges stretched), so one picture
fits every button size. The corner is a third of the picture on each side.
"""

import style as st
from style import S

SIZE = 48          # base units; the corner slice is SIZE / 3
RING = st.GOLD
CORE = st.WHITE


def focus_ring():
    w = h = SIZE * S
    img = st.canvas(w, h)
    inset = 6 * S
    box = (inset, inset, w - inset, h - inset)
    radius = 9 * S
    outer = st.rrect_mask(w, h, box, radius)
    inner = st.rrect_mask(w, h, (box[0] + 3 * S, box[1] + 3 * S, box[2] - 3 * S, box[3] - 3 * S),
                          radius - 3 * S)
    band = st.mask_sub(outer, inner)
    st.glow(img, band, 4 * S, RING, opacity=0.9)
    st.paint(img, band, RING)
    core = st.mask_sub(st.rrect_mask(w, h, (box[0] + 1 * S, box[1] + 1 * S, box[2] - 1 * S, box[3] - 1 * S),
                                     radius - 1 * S),
                       st.rrect_mask(w, h, (box[0] + 2 * S, box[1] + 2 * S, box[2] - 2 * S, box[3] - 2 * S),
                                     radius - 2 * S))
    st.paint(img, core, CORE, 0.85)
    # Nothing inside the ring: the middle slice is never drawn, so any glow there would
    # end in a visible step on wide buttons.
    alpha = st.mask_sub(img.getchannel('A'), inner)
    img.putalpha(alpha)
    # The outer slices are drawn as they are, so the glow must end inside the picture.
    return st.fade_edges(img, 4 * S)


def build(out):
    out.pic('focus_ring.png', focus_ring())
