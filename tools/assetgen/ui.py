"""Widgets shared by several screens: buttons, icons, plates, ribbons, skies."""

import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import style as st
from style import S

# ---------------------------------------------------------------- icons (drawn as masks)


def icon_mask(w, h, name, cx, cy, s):
    """White icon of size about s pixels centred at (cx, cy)."""

    def fn(d, k):
        X, Y, R = cx * k, cy * k, s * k / 2.0
        if name in ('left', 'right', 'up', 'down'):
            d.polygon([(x * k, y * k) for x, y in st.arrow_points(cx, cy, s * 1.05, s * 0.9, name, 0.44, 0.55)],
                      fill=255)
        elif name == 'drop':
            for i, off in enumerate((-0.3, 0.18)):
                pts = [(X - R * 0.8, Y + R * off - R * 0.28), (X, Y + R * off + R * 0.45),
                       (X + R * 0.8, Y + R * off - R * 0.28), (X + R * 0.8, Y + R * off - R * 0.62),
                       (X, Y + R * off + 0.08 * R), (X - R * 0.8, Y + R * off - R * 0.62)]
                d.polygon(pts, fill=255)
            d.rounded_rectangle([X - R * 0.8, Y + R * 0.72, X + R * 0.8, Y + R * 0.9], radius=R * 0.08, fill=255)
        elif name in ('rotate', 'retry'):
            w_ = R * 0.3
            d.arc([X - R * 0.72, Y - R * 0.72, X + R * 0.72, Y + R * 0.72], start=-60 if name == 'rotate' else 40,
                  end=210 if name == 'rotate' else 320, fill=255, width=int(w_))
            if name == 'rotate':
                a = math.radians(-60)
            else:
                a = math.radians(40)
            ex, ey = X + R * 0.72 * math.cos(a), Y + R * 0.72 * math.sin(a)
            # arrow head tangent to the arc, pointing along the turn
            t = a + (math.pi / 2 if name == 'retry' else -math.pi / 2)
            hd = R * 0.62
            tx, ty = math.cos(t) * -1, math.sin(t) * -1
            nx, ny = math.cos(a), math.sin(a)
            tip = (ex - tx * hd * 0.95, ey - ty * hd * 0.95)
            b1 = (ex + nx * hd * 0.75 + tx * hd * 0.2, ey + ny * hd * 0.75 + ty * hd * 0.2)
            b2 = (ex - nx * hd * 0.75 + tx * hd * 0.2, ey - ny * hd * 0.75 + ty * hd * 0.2)
            d.polygon([tip, b1, b2], fill=255)
        elif name == 'pause':
            d.rounded_rectangle([X - R * 0.5, Y - R * 0.6, X - R * 0.14, Y + R * 0.6], radius=R * 0.1, fill=255)
            d.rounded_rectangle([X + R * 0.14, Y - R * 0.6, X + R * 0.5, Y + R * 0.6], radius=R * 0.1, fill=255)
        elif name == 'play' or name == 'next':
            d.polygon([(X - R * 0.42, Y - R * 0.62), (X + R * 0.6, Y), (X - R * 0.42, Y + R * 0.62)], fill=255)
            if name == 'next':
                d.rounded_rectangle([X + R * 0.5, Y - R * 0.6, X + R * 0.75, Y + R * 0.6], radius=R * 0.08, fill=255)
        elif name == 'home':
            d.polygon([(X, Y - R * 0.72), (X + R * 0.78, Y - R * 0.02), (X - R * 0.78, Y - R * 0.02)], fill=255)
            d.rounded_rectangle([X - R * 0.52, Y - R * 0.15, X + R * 0.52, Y + R * 0.66], radius=R * 0.08, fill=255)
            d.rounded_rectangle([X - R * 0.15, Y + R * 0.2, X + R * 0.15, Y + R * 0.66], radius=R * 0.05, fill=0)
        elif name == 'list':
            for i in range(3):
                for j in range(3):
                    x0 = X - R * 0.66 + i * R * 0.48
                    y0 = Y - R * 0.66 + j * R * 0.48
                    d.rounded_rectangle([x0, y0, x0 + R * 0.36, y0 + R * 0.36], radius=R * 0.08, fill=255)
        elif name == 'gamepad':
            d.rounded_rectangle([X - R * 0.85, Y - R * 0.42, X + R * 0.85, Y + R * 0.5], radius=R * 0.42, fill=255)
            c = 0
            d.rectangle([X - R * 0.6, Y - R * 0.06, X - R * 0.2, Y + R * 0.1], fill=c)
            d.rectangle([X - R * 0.48, Y - R * 0.2, X - R * 0.32, Y + R * 0.24], fill=c)
            for bx, by in ((0.3, 0.08), (0.52, -0.08)):
                d.ellipse([X + R * (bx - 0.09), Y + R * (by - 0.09), X + R * (bx + 0.09), Y + R * (by + 0.09)], fill=c)
        elif name == 'crown':
            d.polygon([(X - R * 0.75, Y + R * 0.45), (X - R * 0.8, Y - R * 0.45), (X - R * 0.35, Y - R * 0.05),
                       (X, Y - R * 0.7), (X + R * 0.35, Y - R * 0.05), (X + R * 0.8, Y - R * 0.45),
                       (X + R * 0.75, Y + R * 0.45)], fill=255)
            d.rounded_rectangle([X - R * 0.75, Y + R * 0.55, X + R * 0.75, Y + R * 0.75], radius=R * 0.06, fill=255)
        elif name == 'clock':
            d.ellipse([X - R * 0.8, Y - R * 0.8, X + R * 0.8, Y + R * 0.8], fill=255)
            d.ellipse([X - R * 0.58, Y - R * 0.58, X + R * 0.58, Y + R * 0.58], fill=0)
            d.line([(X, Y), (X, Y - R * 0.45)], fill=255, width=int(R * 0.16))
            d.line([(X, Y), (X + R * 0.32, Y + R * 0.12)], fill=255, width=int(R * 0.16))
            d.ellipse([X - R * 0.12, Y - R * 0.12, X + R * 0.12, Y + R * 0.12], fill=255)
        elif name == 'blocks':
            a = R * 0.5
            for bx, by in ((-1, 0), (0, 0), (0, -1), (1, 0)):
                x0 = X + (bx - 0.5) * a * 0.98
                y0 = Y + (by + 0.0) * a * 0.98
                d.rounded_rectangle([x0, y0, x0 + a * 0.9, y0 + a * 0.9], radius=a * 0.2, fill=255)
        elif name == 'question':
            d.text((X, Y + R * 0.05), '?', font=st.font('round', max(8, int(R * 1.9))), anchor='mm', fill=255)
        elif name == 'gear':
            n = 8
            pts = []
            for i in range(n * 4):
                a = 2 * math.pi * i / (n * 4)
                r = R * (0.82 if (i % 4) in (0, 1) else 0.62)
                pts.append((X + r * math.cos(a + 0.2), Y + r * math.sin(a + 0.2)))
            d.polygon(pts, fill=255)
            d.ellipse([X - R * 0.26, Y - R * 0.26, X + R * 0.26, Y + R * 0.26], fill=0)
        elif name == 'close':
            w_ = R * 0.32
            d.line([(X - R * 0.5, Y - R * 0.5), (X + R * 0.5, Y + R * 0.5)], fill=255, width=int(w_))
            d.line([(X - R * 0.5, Y + R * 0.5), (X + R * 0.5, Y - R * 0.5)], fill=255, width=int(w_))
        elif name == 'lock':
            d.rounded_rectangle([X - R * 0.55, Y - R * 0.05, X + R * 0.55, Y + R * 0.7], radius=R * 0.12, fill=255)
            d.arc([X - R * 0.38, Y - R * 0.62, X + R * 0.38, Y + R * 0.2], start=180, end=360, fill=255,
                  width=int(R * 0.2))
            d.line([(X - R * 0.28, Y - R * 0.22), (X - R * 0.28, Y + R * 0.02)], fill=255, width=int(R * 0.2))
            d.line([(X + R * 0.28, Y - R * 0.22), (X + R * 0.28, Y + R * 0.02)], fill=255, width=int(R * 0.2))
            d.ellipse([X - R * 0.1, Y + R * 0.2, X + R * 0.1, Y + R * 0.4], fill=0)
        elif name == 'check':
            d.line([(X - R * 0.55, Y), (X - R * 0.12, Y + R * 0.45), (X + R * 0.6, Y - R * 0.5)], fill=255,
                   width=int(R * 0.34), joint='curve')
        elif name == 'star':
            d.polygon(st.star_points(X, Y + R * 0.05, R * 0.9, R * 0.42), fill=255)
        elif name == 'note':
            d.ellipse([X - R * 0.7, Y + R * 0.25, X - R * 0.15, Y + R * 0.7], fill=255)
            d.ellipse([X + R * 0.15, Y + R * 0.1, X + R * 0.7, Y + R * 0.55], fill=255)
            d.polygon([(X - R * 0.3, Y + R * 0.45), (X - R * 0.3, Y - R * 0.55), (X + R * 0.7, Y - R * 0.75),
                       (X + R * 0.7, Y + R * 0.3), (X + R * 0.55, Y + R * 0.3), (X + R * 0.55, Y - R * 0.38),
                       (X - R * 0.15, Y - R * 0.22), (X - R * 0.15, Y + R * 0.45)], fill=255)
        elif name == 'speaker':
            d.polygon([(X - R * 0.75, Y - R * 0.25), (X - R * 0.4, Y - R * 0.25), (X + R * 0.05, Y - R * 0.62),
                       (X + R * 0.05, Y + R * 0.62), (X - R * 0.4, Y + R * 0.25), (X - R * 0.75, Y + R * 0.25)],
                      fill=255)
            for rr in (0.35, 0.62):
                d.arc([X - R * rr + R * 0.12, Y - R * rr, X + R * rr + R * 0.12, Y + R * rr], start=-50, end=50,
                      fill=255, width=int(R * 0.13))
        elif name == 'ghost':
            # a block with its dashed landing shadow below
            a = R * 0.34
            d.rounded_rectangle([X - a, Y - R * 0.78, X + a, Y - R * 0.78 + a * 2], radius=a * 0.3, fill=255)
            y0 = Y + R * 0.05
            for i in range(4):
                t0 = i / 4.0
                seg = [(X - a + 2 * a * t0, y0), (X - a + 2 * a * (t0 + 0.16), y0)]
                d.line(seg, fill=255, width=int(R * 0.1))
                seg = [(X - a + 2 * a * t0, y0 + 2 * a), (X - a + 2 * a * (t0 + 0.16), y0 + 2 * a)]
                d.line(seg, fill=255, width=int(R * 0.1))
                seg = [(X - a, y0 + 2 * a * t0), (X - a, y0 + 2 * a * (t0 + 0.16))]
                d.line(seg, fill=255, width=int(R * 0.1))
                seg = [(X + a, y0 + 2 * a * t0), (X + a, y0 + 2 * a * (t0 + 0.16))]
                d.line(seg, fill=255, width=int(R * 0.1))
            d.polygon([(X - R * 0.16, Y - R * 0.05), (X + R * 0.16, Y - R * 0.05), (X, Y + R * 0.02)], fill=255)
        elif name == 'hand':
            # finger with swipe marks
            d.rounded_rectangle([X - R * 0.16, Y - R * 0.7, X + R * 0.16, Y + R * 0.2], radius=R * 0.16, fill=255)
            d.rounded_rectangle([X - R * 0.5, Y - R * 0.1, X + R * 0.45, Y + R * 0.78], radius=R * 0.3, fill=255)
            for i, yy in enumerate((-0.55, -0.25)):
                d.line([(X - R * 0.9, Y + R * yy), (X - R * 0.45, Y + R * yy)], fill=255, width=int(R * 0.1))
                d.line([(X + R * 0.45, Y + R * yy), (X + R * 0.9, Y + R * yy)], fill=255, width=int(R * 0.1))
    return st.mask(w, h, fn)


def icon_layer(w, h, name, cx, cy, s, color=st.WHITE, outline=st.INK, ow=None, shadow=True):
    out = st.canvas(w, h)
    m = icon_mask(w, h, name, cx, cy, s)
    ow = ow if ow is not None else max(2, s * 0.07)
    if shadow:
        st.drop_shadow(out, st.dilate(m, ow), 0, s * 0.05, s * 0.03, st.SHADOW, 0.35)
    if outline is not None:
        st.paint(out, st.dilate(m, ow), outline)
    st.paint(out, m, color)
    return out


# ---------------------------------------------------------------- buttons


def round_button(d_u, color, icon=None, pressed=False, icon_scale=0.5, icon_color=st.WHITE, pad_u=4):
    """Circular candy button d_u base units across (plus a margin for the shadow)."""
    size = (d_u + pad_u * 2) * S
    out = st.canvas(size, size)
    p = pad_u * S
    off = 2 * S if pressed else 0
    lip = 2 * S if pressed else 4 * S
    box = (p, p + off, size - p, size - p + off - (4 * S - lip) * 0)
    base = st.shade(color, 0.86) if pressed else color
    st.glossy_circle(size, size, (p, p + off, size - p, size - p), base, ow=int(2.5 * S), lip=lip, out=out,
                     shadow=not pressed and pad_u >= 4)
    if icon:
        cx = size / 2.0
        cy = size / 2.0 + off - lip / 2.0
        st.paint(out, st.shift(icon_mask(size, size, icon, cx, cy, d_u * S * icon_scale), 0, 2), st.shade(base, 0.5),
                 0.55)
        out.alpha_composite(icon_layer(size, size, icon, cx, cy, d_u * S * icon_scale, icon_color, None,
                                       shadow=False))
    return out


def pill_button(w_u, h_u, color, label=None, pressed=False, icon=None, radius=None, pad_u=4, label_shift=0):
    W, H = (w_u + pad_u * 2) * S, (h_u + pad_u * 2) * S
    out = st.canvas(W, H)
    p = pad_u * S
    lip = 2 * S if pressed else 5 * S
    off = 3 * S if pressed else 0
    base = st.shade(color, 0.88) if pressed else color
    r = radius * S if radius is not None else h_u * S / 2.0
    st.glossy_rrect(W, H, (p, p + off, W - p, H - p), r, base, ow=int(2.5 * S), lip=lip, out=out,
                    shadow=not pressed)
    cy = p + off + (H - 2 * p - off - lip) / 2.0 + 2.5 * S / 2
    if label is not None:
        lab = st.fit(label, (w_u - 16) * S - (h_u * S if icon else 0), max(h_u - 12, h_u * 0.6) * S)
        lx = W / 2.0 + (h_u * S * 0.35 if icon else 0) + label_shift * S
        st.place(out, lab, lx, cy)
    if icon:
        ix = p + h_u * S * 0.62
        out.alpha_composite(icon_layer(W, H, icon, ix, cy, h_u * S * 0.5, st.WHITE, st.shade(base, 0.45)))
    return out


def label(text, size_u, fill=st.WHITE, stroke_u=2.2, stroke=st.INK, kind='round', shadow=True, spacing=0,
          gloss=False):
    return st.fancy_text(text, st.font(kind, size_u * S), fill, ((stroke_u * S, stroke),),
                         (0, 1.5 * S, 1, 0.4) if shadow else None, spacing=spacing * S, gloss=gloss)


# ---------------------------------------------------------------- plates and panels


def plate(scr, x0, y0, x1, y1, title, tab_color, tab_h=13, title_size=8.5):
    """HUD plate in base units on a Screen: translucent body and a coloured title tab on top."""
    W, H = scr.w, scr.h
    box = scr.box(x0, y0, x1, y1)
    r = 7 * S
    m = st.rrect_mask(W, H, box, r)
    st.drop_shadow(scr.img, m, 0, 2 * S, 3 * S, st.SHADOW, 0.3)
    st.paint(scr.img, m, st.INK)
    inner = (box[0] + 2 * S, box[1] + 2 * S, box[2] - 2 * S, box[3] - 2 * S)
    im = st.rrect_mask(W, H, inner, r - 2 * S)
    st.paint(scr.img, im, st.gradient(W, H, [(0, (255, 255, 255, 255)), (1, (222, 238, 255, 255))],
                                      x0=0, y0=inner[1], x1=0, y1=inner[3]))
    tab = (inner[0], inner[1], inner[2], box[1] + tab_h * S)
    tm = st.mask_mul(im, st.rrect_mask(W, H, (tab[0], tab[1], tab[2], tab[3] + r), 0))
    tm = st.mask_mul(tm, st.mask(W, H, lambda d, k: d.rectangle([0, 0, W * k, tab[3] * k], fill=255)))
    st.paint(scr.img, tm, st.gradient(W, H, [(0, st.shade(tab_color, 1.25)), (1, tab_color)],
                                      x0=0, y0=tab[1], x1=0, y1=tab[3]))
    lab = label(title, title_size, st.WHITE, 1.6, st.shade(tab_color, 0.45), shadow=False)
    lab = st.fit(lab, (x1 - x0 - 6) * S, (tab_h - 1) * S)
    place_x = (box[0] + box[2]) / 2.0
    st.place(scr.img, lab, place_x, (tab[1] + tab[3]) / 2.0 + 0.5 * S)
    return inner


def well(scr, x0, y0, x1, y1, color=(40, 46, 120, 255), r=5, alpha=0.85):
    """Dark recessed slot inside a plate."""
    W, H = scr.w, scr.h
    box = scr.box(x0, y0, x1, y1)
    m = st.rrect_mask(W, H, box, r * S)
    st.paint(scr.img, m, st.gradient(W, H, [(0, st.shade(color, 0.8)), (1, color)], x0=0, y0=box[1], x1=0,
                                     y1=box[3]), alpha)
    ish = st.mask_sub(m, st.shift(m, 0, 3 * S).filter(ImageFilter.GaussianBlur(2 * S)))
    st.paint(scr.img, ish, (0, 0, 30, 255), 0.45)


def card(w, h, box, color_top=(255, 255, 255, 245), color_bot=(232, 242, 255, 245), r=16 * S, outline=st.INK,
         ow=3 * S, out=None, shadow=True, shadow_size=6):
    out = out or st.canvas(w, h)
    m = st.rrect_mask(w, h, box, r)
    if shadow:
        st.drop_shadow(out, m, 0, shadow_size * S, shadow_size * S, st.SHADOW, 0.4)
    st.paint(out, m, outline)
    ib = (box[0] + ow, box[1] + ow, box[2] - ow, box[3] - ow)
    im = st.rrect_mask(w, h, ib, r - ow)
    st.paint(out, im, st.gradient(w, h, [(0, color_top), (1, color_bot)], x0=0, y0=ib[1], x1=0, y1=ib[3]))
    # gloss line near the top
    gl = st.rrect_mask(w, h, (ib[0] + 8 * S, ib[1] + 3 * S, ib[2] - 8 * S, ib[1] + 7 * S), 2 * S)
    st.paint(out, gl, (255, 255, 255, 255), 0.6)
    return out


def ribbon(w_u, h_u, color, text_img=None, tails=True):
    """A banner ribbon with folded tails; text centred on it."""
    W, H = w_u * S, h_u * S
    out = st.canvas(W, H)
    tail_w = h_u * 0.55 * S if tails else 0
    e = 5 * S            # the outline and the SD filter stay clear of the edge
    body = (tail_w * 0.6, max(H * 0.08, e), W - tail_w * 0.6, H * 0.8)
    if tails:
        for side in (0, 1):
            if side == 0:
                pts = [(e, H * 0.28), (tail_w * 1.2, H * 0.28), (tail_w * 1.2, H - e), (e, H - e),
                       (tail_w * 0.45 + e, H * 0.63)]
            else:
                pts = [(W - e, H * 0.28), (W - tail_w * 1.2, H * 0.28), (W - tail_w * 1.2, H - e), (W - e, H - e),
                       (W - tail_w * 0.45 - e, H * 0.63)]
            tm = st.poly_mask(W, H, pts)
            st.paint(out, st.dilate(tm, 2 * S), st.INK)
            st.paint(out, tm, st.shade(color, 0.72))
    bm = st.rrect_mask(W, H, body, 5 * S)
    st.drop_shadow(out, bm, 0, 3 * S, 3 * S, st.SHADOW, 0.35)
    st.paint(out, st.dilate(bm, 2.5 * S), st.INK)
    st.paint(out, bm, st.gradient(W, H, [(0, st.shade(color, 1.35)), (0.55, color), (1, st.shade(color, 0.85))],
                                  x0=0, y0=body[1], x1=0, y1=body[3]))
    gl = st.rrect_mask(W, H, (body[0] + 6 * S, body[1] + 2 * S, body[2] - 6 * S, body[1] + (body[3] - body[1]) * 0.4),
                       3 * S)
    st.paint(out, gl, (255, 255, 255, 255), 0.35)
    if text_img is not None:
        t = st.fit(text_img, body[2] - body[0] - 12 * S, body[3] - body[1] - 4 * S)
        st.place(out, t, W / 2.0, (body[1] + body[3]) / 2.0 + 1 * S)
    return out


# ---------------------------------------------------------------- skies


def is_wide(scr):
    """A wide window's picture: the portrait pictures are 640 or 800 hd pixels wide."""
    return scr.w > 800


def spread(scr, n):
    """How many of n things scattered over a portrait picture a wide one takes, as dense."""
    return int(round(n * scr.w / 640.0)) if is_wide(scr) else n


def sky(scr, stops, seed, clouds=8, sparkles=40, cloud_tint=(255, 255, 255, 255), hills=None):
    W, H = scr.w, scr.h
    st.paint(scr.img, Image.new('L', (W, H), 255), st.gradient(W, H, stops, angle=90))
    rng = np.random.default_rng(seed)
    # soft sun glow, over the design area's upper right
    if is_wide(scr):
        g = st.radial(W, H, scr.ox + 640 * 0.78, H * 0.12, 640 * 0.6, [(0, (255, 255, 240, 140)), (1, (255, 255, 240, 0))])
    else:
        g = st.radial(W, H, W * 0.78, H * 0.12, W * 0.6, [(0, (255, 255, 240, 140)), (1, (255, 255, 240, 0))])
    scr.img.alpha_composite(g)
    # sparkles
    sp = Image.new('L', (W, H), 0)
    d = ImageDraw.Draw(sp)
    for _ in range(spread(scr, sparkles)):
        x, y = rng.random() * W, rng.random() * H * 0.8
        r = 1 + rng.random() * 2.2 * S
        d.ellipse([x - r, y - r, x + r, y + r], fill=int(120 + rng.random() * 120))
    st.paint(scr.img, sp.filter(ImageFilter.GaussianBlur(0.8)), (255, 255, 255, 255), 0.8)
    for i in range(spread(scr, clouds)):
        cw = (60 + rng.random() * 70) * S
        cx = rng.random() * W
        cy = (0.05 + rng.random() * 0.75) * H
        st.draw_cloud(scr.img, cx, cy, cw, seed * 100 + i, 0.55 + 0.4 * rng.random(), cloud_tint)
    if hills:
        draw_hills(scr, hills, seed)


def draw_hills(scr, layers, seed):
    """layers: list of (top_y_base_units, colour, amplitude_u, waves) from back to front."""
    W, H = scr.w, scr.h
    rng = np.random.default_rng(seed + 5)
    for top, color, amp, waves in layers:
        ph = rng.random() * 6.28
        pts = [(0, H)]
        for i in range(0, W + 8, 8):
            # a wide picture keeps the waves of a portrait one: as many per 640 pixels
            t = (i - scr.ox) / 640.0 if is_wide(scr) else i / W
            yb = top + amp * (math.sin(t * math.pi * waves + ph) * 0.7 + math.sin(t * math.pi * waves * 2.3 + ph * 2) * 0.3)
            pts.append((i, scr.pt(0, yb)[1]))
        pts.append((W, H))
        m = st.poly_mask(W, H, pts, ss=2)
        st.drop_shadow(scr.img, m, 0, -3 * S, 4 * S, st.shade(color, 0.6), 0.35)
        ty = min(p[1] for p in pts[1:-1])
        st.paint(scr.img, m, st.gradient(W, H, [(0, st.shade(color, 1.25)), (0.25, color), (1, st.shade(color, 0.8))],
                                         x0=0, y0=ty, x1=0, y1=H))
        # rim light
        rim = st.mask_sub(m, st.shift(m, 0, 3 * S))
        st.paint(scr.img, rim, (255, 255, 255, 255), 0.35)
