"""Palette, fonts and drawing helpers shared by every picture.

Everything is drawn at the -hd scale (2 pixels per base unit); SD pictures are
made by halving. Coordinates passed to these helpers are hd pixels with the
origin at the top left, unless a function says it takes base units.
"""

import math
import os
from functools import lru_cache

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

S = 2          # hd pixels per base unit
SS = 4         # supersampling factor for anti-aliased shapes
# Full-screen pictures for windows at least as wide as they are high (the desktop's): the
# 640 x 960 design area in the middle of 2304 x 960 hd pixels, as wide as a 2.4 : 1 window.
WIDE = (2304, 960)

# ---------------------------------------------------------------- palette

def hexc(s, a=255):
    s = s.lstrip('#')
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16), a)


def mix(c1, c2, t):
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(c1, c2))


def shade(c, f):
    """f < 1 darkens, f > 1 lightens towards white."""
    if f <= 1:
        return (int(c[0] * f), int(c[1] * f), int(c[2] * f), c[3] if len(c) > 3 else 255)
    t = f - 1
    return mix(c if len(c) > 3 else c + (255,), (255, 255, 255, 255), min(t, 1))


def with_alpha(c, a):
    return (c[0], c[1], c[2], a)


WHITE = (255, 255, 255, 255)
INK = hexc('3b2a78')          # deep violet used for outlines and text
INK_SOFT = hexc('5a4aa0')
SHADOW = (40, 20, 90, 255)
SKY_TOP = hexc('3fb4ff')
SKY_MID = hexc('7fd3ff')
SKY_LOW = hexc('d4f3ff')
GOLD = hexc('ffcc2e')
GOLD_DARK = hexc('e08a00')
PINK = hexc('ff5fa8')
MINT = hexc('37d6a0')
GRAPE = hexc('8e62ff')
ORANGE = hexc('ff9a2e')
BLUE = hexc('3d8bff')
RED = hexc('ff4f5e')

# nine block types, then 10 = rising-line stone, 11/12 spare preset colours
BLOCK_COLORS = {
    1: hexc('ff4d5e'),   # type 0 cherry
    2: hexc('ff9326'),   # type 1 orange
    3: hexc('ffd42a'),   # type 2 lemon
    4: hexc('7bd93a'),   # type 3 lime
    5: hexc('22cfe0'),   # type 4 aqua
    6: hexc('3f7cff'),   # type 5 blue
    7: hexc('9b5cff'),   # type 6 grape
    8: hexc('ff5fc1'),   # type 7 bubblegum
    9: hexc('b87a45'),   # type 8 caramel
    10: hexc('9aa3ad'),  # rising line stone
    11: hexc('f4f1ea'),  # pearl
    12: hexc('4a4f6a'),  # slate
}
# per-frame mark for colour-blind players
BLOCK_MARKS = {1: 'dot', 2: 'bar', 3: 'ring', 4: 'star', 5: 'diamond', 6: 'plus',
               7: 'heart', 8: 'triangle', 9: 'square', 10: 'stone', 11: 'sparkle', 12: 'moon'}

# ---------------------------------------------------------------- fonts

FONT_DIRS = ['/usr/share/fonts/truetype/nanum', '/usr/share/fonts/truetype/dejavu',
             '/usr/share/fonts/truetype/noto']
FONT_CHOICES = {
    'round': ['NanumSquareRoundEB.ttf', 'NanumSquareRoundB.ttf', 'NanumGothicBold.ttf', 'DejaVuSans-Bold.ttf'],
    'round_r': ['NanumSquareRoundR.ttf', 'NanumGothic.ttf', 'DejaVuSans.ttf'],
    'square': ['NanumSquareB.ttf', 'NanumGothicBold.ttf', 'DejaVuSans-Bold.ttf'],
    'gothic': ['NanumGothicBold.ttf', 'NanumBarunGothicBold.ttf', 'DejaVuSans-Bold.ttf'],
    'gothic_r': ['NanumBarunGothic.ttf', 'NanumGothic.ttf', 'DejaVuSans.ttf'],
    'sans': ['DejaVuSans-Bold.ttf', 'NotoSans-Bold.ttf'],
    'cond': ['DejaVuSansCondensed-Bold.ttf', 'DejaVuSans-Bold.ttf'],
}


def font_path(kind):
    for name in FONT_CHOICES[kind]:
        for d in FONT_DIRS:
            p = os.path.join(d, name)
            if os.path.exists(p):
                return p
    raise SystemExit('assetgen: no font found for %r (install fonts-nanum and fonts-dejavu)' % kind)


@lru_cache(maxsize=None)
def font(kind, px):
    return ImageFont.truetype(font_path(kind), int(round(px)))


# ---------------------------------------------------------------- basic images

def canvas(w, h, color=(0, 0, 0, 0)):
    return Image.new('RGBA', (int(w), int(h)), color)


def solid(w, h, color):
    return Image.new('RGBA', (int(w), int(h)), tuple(color))


def _stops_eval(stops, t):
    """t: numpy array 0..1 -> (..., 4) float colours from [(pos, colour), ...]."""
    pos = np.array([p for p, _ in stops], dtype=np.float64)
    cols = np.array([c if len(c) == 4 else tuple(c) + (255,) for _, c in stops], dtype=np.float64)
    out = np.empty(t.shape + (4,), dtype=np.float64)
    for ch in range(4):
        out[..., ch] = np.interp(t, pos, cols[:, ch])
    return out


def _to_img(arr):
    return Image.fromarray(np.clip(arr + 0.5, 0, 255).astype(np.uint8), 'RGBA')


def gradient(w, h, stops, angle=90.0, x0=None, y0=None, x1=None, y1=None):
    """Linear gradient. angle 90 = top to bottom. Or give two end points."""
    w, h = int(w), int(h)
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float64)
    if x0 is None:
        a = math.radians(angle)
        dx, dy = math.cos(a), math.sin(a)
        corners = [(0, 0), (w, 0), (0, h), (w, h)]
        proj = [cx * dx + cy * dy for cx, cy in corners]
        lo, hi = min(proj), max(proj)
        t = (xx * dx + yy * dy - lo) / max(hi - lo, 1e-9)
    else:
        vx, vy = x1 - x0, y1 - y0
        L2 = vx * vx + vy * vy
        t = ((xx - x0) * vx + (yy - y0) * vy) / max(L2, 1e-9)
    return _to_img(_stops_eval(stops, np.clip(t, 0, 1)))


def radial(w, h, cx, cy, r, stops, ry=None):
    w, h = int(w), int(h)
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float64)
    ry = ry or r
    t = np.sqrt(((xx - cx) / r) ** 2 + ((yy - cy) / ry) ** 2)
    return _to_img(_stops_eval(stops, np.clip(t, 0, 1)))


# ---------------------------------------------------------------- masks

def mask(w, h, fn, ss=SS):
    """Anti-aliased L mask: fn(draw, k) draws with coordinates multiplied by k."""
    w, h = int(w), int(h)
    big = Image.new('L', (w * ss, h * ss), 0)
    fn(ImageDraw.Draw(big), ss)
    return big.resize((w, h), Image.LANCZOS)


def _scaled(box, k):
    return [v * k for v in box]


def rrect_mask(w, h, box, r, ss=SS):
    return mask(w, h, lambda d, k: d.rounded_rectangle(_scaled(box, k), radius=r * k, fill=255), ss)


def ellipse_mask(w, h, box, ss=SS):
    return mask(w, h, lambda d, k: d.ellipse(_scaled(box, k), fill=255), ss)


def poly_mask(w, h, pts, ss=SS):
    return mask(w, h, lambda d, k: d.polygon([(x * k, y * k) for x, y in pts], fill=255), ss)


def mask_mul(a, b):
    return Image.fromarray((np.asarray(a, np.uint16) * np.asarray(b, np.uint16) // 255).astype(np.uint8), 'L')


def mask_sub(a, b):
    return Image.fromarray(np.clip(np.asarray(a, np.int16) - np.asarray(b, np.int16), 0, 255).astype(np.uint8), 'L')


def mask_max(a, b):
    return Image.fromarray(np.maximum(np.asarray(a), np.asarray(b)), 'L')


def mask_scale(m, f):
    return Image.fromarray(np.clip(np.asarray(m, np.float32) * f, 0, 255).astype(np.uint8), 'L')


def grow(m, r):
    """Dilate a mask by about r pixels (soft edge kept)."""
    if r <= 0:
        return m
    b = m.filter(ImageFilter.GaussianBlur(r / 2.0))
    a = np.asarray(b, np.float32)
    a = np.clip(a * 3.0, 0, 255)
    return mask_max(m, Image.fromarray(a.astype(np.uint8), 'L'))


def shift(m, dx, dy):
    out = Image.new(m.mode, m.size, 0)
    out.paste(m, (int(dx), int(dy)))
    return out


# ---------------------------------------------------------------- painting

def paint(dst, m, fill, opacity=1.0):
    """Composite fill (colour or RGBA image) through mask m onto dst (in place)."""
    if isinstance(fill, Image.Image):
        src = fill.copy()
    else:
        src = Image.new('RGBA', dst.size, tuple(fill) if len(fill) == 4 else tuple(fill) + (255,))
    a = np.asarray(src.getchannel('A'), np.float32) * (np.asarray(m, np.float32) / 255.0) * opacity
    src.putalpha(Image.fromarray(np.clip(a + 0.5, 0, 255).astype(np.uint8), 'L'))
    dst.alpha_composite(src)
    return dst


# Clear pixels a shadow leaves at the edge of an hd picture: halving it with a three-lobe
# filter reads about six hd pixels in, and the SD picture must fade out too.
SHADOW_CLEAR = 6


def fit_shadow(size, m, dx, dy, blur):
    """Shortens a shadow so it fades out a pixel inside the picture instead of being cut
    at its edge. A shape that itself touches the edge is edge-to-edge art: unchanged."""
    box = m.getbbox()
    if not box:
        return dx, dy, blur
    w, h = size
    x0, y0, x1, y1 = box
    if min(x0, y0, w - x1, h - y1) < 1:
        return dx, dy, blur
    room = [max(r - SHADOW_CLEAR, 0) for r in (x0, y0, w - x1, h - y1)]    # left, top, right, bottom
    reach = 3 * blur + 1                                # the blur's support, rounded up
    need = (reach - dx, reach - dy, reach + dx, reach + dy)
    k = max(0.0, min([1.0] + [r / n for r, n in zip(room, need) if n > 0]))
    return dx * k, dy * k, blur * k


def pad(img, px=SHADOW_CLEAR):
    """A clear margin around a tightly drawn hd picture, so its SD half fades out inside
    its canvas too. An even px keeps an even picture even."""
    out = canvas(img.width + 2 * px, img.height + 2 * px)
    out.paste(img, (px, px))
    return out


def fade_edges(img, px):
    """Lets whatever reaches the outer px of a picture (the tail of a glow) fade to
    nothing at its edge instead of being cut there."""
    w, h = img.size
    x = np.minimum(np.arange(w), np.arange(w)[::-1]).astype(np.float32)
    y = np.minimum(np.arange(h), np.arange(h)[::-1]).astype(np.float32)
    d = np.minimum(x[None, :], y[:, None])
    t = np.clip(d / float(px), 0.0, 1.0)
    ramp = t * t * (3 - 2 * t)
    a = np.asarray(img.getchannel('A'), np.float32) * ramp
    out = img.copy()
    out.putalpha(Image.fromarray(np.clip(a + 0.5, 0, 255).astype(np.uint8), 'L'))
    return out


def border_alpha(img):
    """The most opaque pixel on the outermost rows and columns of an RGBA picture."""
    a = np.asarray(img.getchannel('A'))
    return int(max(a[0].max(), a[-1].max(), a[:, 0].max(), a[:, -1].max()))


def drop_shadow(dst, m, dx=0, dy=6, blur=6, color=SHADOW, opacity=0.45):
    dx, dy, blur = fit_shadow(dst.size, m, dx, dy, blur)
    sm = shift(m, dx, dy).filter(ImageFilter.GaussianBlur(blur)) if blur > 0 else shift(m, dx, dy)
    paint(dst, sm, color, opacity)


def glow(dst, m, radius, color, opacity=0.8):
    g = grow(m, radius * 0.6).filter(ImageFilter.GaussianBlur(radius))
    paint(dst, g, color, opacity)


def place(dst, img, x, y, ax=0.5, ay=0.5):
    """Alpha-composite img so that its anchor (ax, ay from top-left) sits at (x, y)."""
    px = int(round(x - img.width * ax))
    py = int(round(y - img.height * ay))
    layer = Image.new('RGBA', dst.size, (0, 0, 0, 0))
    layer.paste(img, (px, py))
    dst.alpha_composite(layer)
    return dst


def downscale(img, f=0.5):
    w, h = img.size
    nw, nh = int(round(w * f)), int(round(h * f))
    if img.mode == 'RGBA':
        return img.convert('RGBa').resize((nw, nh), Image.LANCZOS).convert('RGBA')
    return img.resize((nw, nh), Image.LANCZOS)


def noise(w, h, seed, scale=1.0, octaves=3):
    """Smooth value noise in 0..1 (deterministic)."""
    rng = np.random.default_rng(seed)
    acc = np.zeros((int(h), int(w)), np.float64)
    amp, tot = 1.0, 0.0
    for o in range(octaves):
        cells = max(2, int(4 * (2 ** o) * scale))
        g = rng.random((cells + 1, cells + 1))
        im = Image.fromarray((g * 255).astype(np.uint8), 'L').resize((int(w), int(h)), Image.BICUBIC)
        acc += np.asarray(im, np.float64) / 255.0 * amp
        tot += amp
        amp *= 0.5
    return acc / tot


# ---------------------------------------------------------------- text

def text_mask(text, fnt, stroke=0, spacing=0):
    """Tight L mask of text (with optional stroke). Returns (mask, baseline_y)."""
    d = ImageDraw.Draw(Image.new('L', (1, 1)))
    if spacing == 0:
        l, t, r, b = d.textbbox((0, 0), text, font=fnt, anchor='ls', stroke_width=stroke)
        pad = 4
        im = Image.new('L', (r - l + pad * 2, b - t + pad * 2), 0)
        ImageDraw.Draw(im).text((-l + pad, -t + pad), text, font=fnt, anchor='ls', fill=255,
                                stroke_width=stroke, stroke_fill=255)
        return im, -t + pad
    # manual letter spacing
    widths = [d.textlength(ch, font=fnt) for ch in text]
    total = sum(widths) + spacing * (len(text) - 1)
    l, t, r, b = d.textbbox((0, 0), text, font=fnt, anchor='ls', stroke_width=stroke)
    pad = 4 + stroke
    im = Image.new('L', (int(total + pad * 2 + stroke * 2), b - t + pad * 2), 0)
    dd = ImageDraw.Draw(im)
    x = pad + stroke
    for ch, cw in zip(text, widths):
        dd.text((x, -t + pad), ch, font=fnt, anchor='ls', fill=255, stroke_width=stroke, stroke_fill=255)
        x += cw + spacing
    return im, -t + pad


def fancy_text(text, fnt, fill=WHITE, strokes=((6, INK),), shadow=(0, 5, 3, 0.45),
               spacing=0, gloss=False, emboss=False):
    """Lettering: fill (colour or gradient stops) inside outline strokes (outermost first),
    plus a drop shadow. Returns an RGBA image cropped with a margin."""
    strokes = [(int(round(s)), c) for s, c in strokes]
    spacing = int(round(spacing))
    maxs = max([s for s, _ in strokes] + [0])
    base, _ = text_mask(text, fnt, 0, spacing)
    margin = maxs + 14
    W, H = base.width + margin * 2, base.height + margin * 2
    out = canvas(W, H)

    def stroked(sw):
        m, _ = text_mask(text, fnt, sw, spacing)
        full = Image.new('L', (W, H), 0)
        full.paste(m, (margin - sw, margin - sw))
        return full

    plain = Image.new('L', (W, H), 0)
    plain.paste(base, (margin, margin))
    outer = stroked(maxs) if maxs else plain
    if shadow:
        dx, dy, blur, op = shadow
        drop_shadow(out, outer, dx, dy, blur, SHADOW, op)
    for sw, col in strokes:
        paint(out, stroked(sw), col)
    bbox = plain.getbbox() or (0, 0, W, H)
    if isinstance(fill, (list, tuple)) and fill and isinstance(fill[0], tuple) and len(fill[0]) == 2:
        g = gradient(W, H, fill, x0=0, y0=bbox[1], x1=0, y1=bbox[3])
        paint(out, plain, g)
    else:
        paint(out, plain, fill)
    if gloss:
        top = bbox[1]
        midy = top + (bbox[3] - top) * 0.48
        gl = gradient(W, H, [(0, (255, 255, 255, 150)), (1, (255, 255, 255, 20))], x0=0, y0=top, x1=0, y1=midy)
        band = Image.new('L', (W, H), 0)
        ImageDraw.Draw(band).rectangle([0, 0, W, midy], fill=255)
        paint(out, mask_mul(plain, band), gl)
    if emboss:
        inner = mask_sub(plain, shift(plain, 0, -max(2, fnt.size // 18)))
        paint(out, inner, (0, 0, 0, 255), 0.18)
    bb = out.getbbox()
    return out.crop(bb) if bb else out


def simple_text(text, fnt, fill=WHITE, stroke=0, stroke_fill=INK):
    m, _ = text_mask(text, fnt, stroke)
    out = canvas(m.width, m.height)
    if stroke:
        paint(out, m, stroke_fill)
        m2, _ = text_mask(text, fnt, 0)
        inner = Image.new('L', m.size, 0)
        inner.paste(m2, (stroke, stroke))
        paint(out, inner, fill)
    else:
        paint(out, m, fill)
    bb = out.getbbox()
    return out.crop(bb) if bb else out


def fit(img, maxw, maxh):
    """Scale an image down (never up) to fit maxw x maxh."""
    f = min(maxw / img.width, maxh / img.height, 1.0)
    if f >= 1.0:
        return img
    return img.convert('RGBa').resize((max(1, int(img.width * f)), max(1, int(img.height * f))),
                                      Image.LANCZOS).convert('RGBA')


def squash(img, w, h):
    return img.convert('RGBa').resize((int(w), int(h)), Image.LANCZOS).convert('RGBA')


# ---------------------------------------------------------------- shapes

def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def heart_points(cx, cy, s, n=60):
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((cx + x * s / 17.0, cy - y * s / 17.0 - s * 0.05))
    return pts


def arrow_points(cx, cy, w, h, direction='left', shaft=0.42, head=0.55):
    """Block arrow inside a w x h box pointing left/right/up/down."""
    hw, hh = w / 2.0, h / 2.0
    # right-pointing template in unit box
    sh = shaft / 2.0
    tpl = [(-0.5, -sh), (0.5 - head, -sh), (0.5 - head, -0.5), (0.5, 0), (0.5 - head, 0.5),
           (0.5 - head, sh), (-0.5, sh)]
    out = []
    for x, y in tpl:
        if direction == 'right':
            px, py = x, y
        elif direction == 'left':
            px, py = -x, y
        elif direction == 'down':
            px, py = y, x
        else:
            px, py = y, -x
        out.append((cx + px * w, cy + py * h))
    return out


def glossy_rrect(w, h, box, r, base, outline=INK, ow=4, lip=6, shadow=True, gloss=0.55,
                 out=None, shadow_op=0.35):
    """A candy button body: drop shadow, dark outline, 3D lip, gradient face, gloss."""
    out = out or canvas(w, h)
    x0, y0, x1, y1 = box
    full = rrect_mask(w, h, box, r)
    if shadow:
        drop_shadow(out, full, 0, lip + 3, 5, SHADOW, shadow_op)
    if ow:
        paint(out, full, outline)
    inner_box = (x0 + ow, y0 + ow, x1 - ow, y1 - ow)
    ri = max(r - ow, 1)
    lipm = rrect_mask(w, h, inner_box, ri)
    paint(out, lipm, shade(base, 0.68))
    face_box = (x0 + ow, y0 + ow, x1 - ow, y1 - ow - lip)
    face = rrect_mask(w, h, face_box, ri)
    g = gradient(w, h, [(0, shade(base, 1.32)), (0.55, base), (1, shade(base, 0.88))],
                 x0=0, y0=face_box[1], x1=0, y1=face_box[3])
    paint(out, face, g)
    if gloss:
        gh = (face_box[3] - face_box[1]) * 0.46
        gb = (face_box[0] + ri * 0.45, face_box[1] + 3, face_box[2] - ri * 0.45, face_box[1] + gh)
        gm = rrect_mask(w, h, gb, min(ri, gh / 2))
        gg = gradient(w, h, [(0, (255, 255, 255, int(255 * gloss))), (1, (255, 255, 255, 25))],
                      x0=0, y0=gb[1], x1=0, y1=gb[3])
        paint(out, gm, gg)
    return out


def glossy_circle(w, h, box, base, outline=INK, ow=4, lip=5, shadow=True, gloss=0.6, out=None):
    out = out or canvas(w, h)
    x0, y0, x1, y1 = box
    full = ellipse_mask(w, h, box)
    if shadow:
        drop_shadow(out, full, 0, lip * 0.7 + 2, 3, SHADOW, 0.35)
    if ow:
        paint(out, full, outline)
    ib = (x0 + ow, y0 + ow, x1 - ow, y1 - ow)
    paint(out, ellipse_mask(w, h, ib), shade(base, 0.68))
    fb = (x0 + ow, y0 + ow, x1 - ow, y1 - ow - lip)
    fm = ellipse_mask(w, h, fb)
    g = gradient(w, h, [(0, shade(base, 1.35)), (0.6, base), (1, shade(base, 0.9))],
                 x0=0, y0=fb[1], x1=0, y1=fb[3])
    paint(out, fm, g)
    if gloss:
        cw, ch = fb[2] - fb[0], fb[3] - fb[1]
        gb = (fb[0] + cw * 0.2, fb[1] + ch * 0.06, fb[2] - cw * 0.2, fb[1] + ch * 0.48)
        gg = gradient(w, h, [(0, (255, 255, 255, int(255 * gloss))), (1, (255, 255, 255, 20))],
                      x0=0, y0=gb[1], x1=0, y1=gb[3])
        paint(out, ellipse_mask(w, h, gb), gg)
    return out


def sunburst(size, rays, color_a, color_b, inner_fade=0.0, soft=True):
    """Square RGBA picture of alternating rays fading to transparent at the rim."""
    n = int(size)
    yy, xx = np.mgrid[0:n, 0:n].astype(np.float64)
    c = (n - 1) / 2.0
    ang = np.arctan2(yy - c, xx - c)
    rad = np.sqrt((xx - c) ** 2 + (yy - c) ** 2) / c
    s = (np.sin(ang * rays) + 1) / 2
    s = np.clip((s - 0.35) * 3.0, 0, 1) if soft else (s > 0.5).astype(np.float64)
    ca = np.array(color_a, np.float64)
    cb = np.array(color_b, np.float64)
    col = ca[None, None, :] * s[..., None] + cb[None, None, :] * (1 - s[..., None])
    fade = np.clip(1 - rad, 0, 1) ** 0.9
    if inner_fade:
        fade *= np.clip(rad / inner_fade, 0, 1)
    col[..., 3] *= fade
    return _to_img(col)


def cloud_mask(w, h, cx, cy, width, seed, puffs=6):
    rng = np.random.default_rng(seed)
    height = width * 0.42

    def fn(d, k):
        base_y = cy + height * 0.25
        d.rounded_rectangle([(cx - width / 2) * k, (base_y - height * 0.35) * k,
                             (cx + width / 2) * k, (base_y + height * 0.2) * k],
                            radius=height * 0.3 * k, fill=255)
        for i in range(puffs):
            t = (i + 0.5) / puffs
            px = cx - width / 2 + width * t
            r = height * (0.35 + 0.4 * math.sin(math.pi * t) * (0.8 + 0.4 * rng.random()))
            py = base_y - r * 0.55
            d.ellipse([(px - r) * k, (py - r) * k, (px + r) * k, (py + r) * k], fill=255)
    return mask(w, h, fn, ss=2)


def draw_cloud(dst, cx, cy, width, seed, opacity=0.9, tint=(255, 255, 255, 255)):
    w, h = dst.size
    m = cloud_mask(w, h, cx, cy, width, seed)
    drop_shadow(dst, m, 0, width * 0.04, width * 0.03, hexc('5a8fd0'), 0.25 * opacity)
    bot = shade(tint, 0.9)
    g = gradient(w, h, [(0, tint), (1, mix(bot, hexc('cfe6ff'), 0.6))], x0=0, y0=cy - width * 0.3,
                 x1=0, y1=cy + width * 0.3)
    paint(dst, m, g, opacity)


# ---------------------------------------------------------------- screen geometry

class Screen:
    """A picture whose middle 640 x 960 hd pixels is the 320 x 480 design area.

    pt(x, y) turns base units (origin bottom left of the design area) into pixels."""

    def __init__(self, w, h, design_w=640, design_h=960):
        self.w, self.h = int(w), int(h)
        self.ox = (self.w - design_w) / 2.0
        self.oy = (self.h - design_h) / 2.0
        self.img = canvas(self.w, self.h)

    def pt(self, x, y):
        return (self.ox + x * S, self.h - self.oy - y * S)

    def box(self, x0, y0, x1, y1):
        """Base-unit rectangle (any corner order) -> pixel box (left, top, right, bottom)."""
        ax, ay = self.pt(x0, y0)
        bx, by = self.pt(x1, y1)
        return (min(ax, bx), min(ay, by), max(ax, bx), max(ay, by))

    def put(self, img, x, y, ax=0.5, ay=0.5):
        px, py = self.pt(x, y)
        place(self.img, img, px, py, ax, ay)


def dilate(m, r):
    """Round dilation of an L mask by r pixels (anti-aliased)."""
    if r <= 0:
        return m
    k = 2
    big = m.resize((m.width * k, m.height * k), Image.BILINEAR)
    a = np.asarray(big, np.float32)
    R = r * k
    pad = int(math.ceil(R)) + 1
    ap = np.pad(a, pad)
    out = a.copy()
    H, W = a.shape
    for dy in range(-pad, pad + 1):
        for dx in range(-pad, pad + 1):
            dist = math.hypot(dx, dy)
            if dist > R + 0.5:
                continue
            wgt = 1.0 if dist <= R - 0.5 else (R + 0.5 - dist)
            sl = ap[pad + dy:pad + dy + H, pad + dx:pad + dx + W]
            np.maximum(out, sl * wgt, out=out)
    return Image.fromarray(np.clip(out, 0, 255).astype(np.uint8), 'L').resize(m.size, Image.LANCZOS)


def pad_mask(m, p):
    out = Image.new('L', (m.width + 2 * p, m.height + 2 * p), 0)
    out.paste(m, (p, p))
    return out


def styled_mask(m, fill, strokes=((4, INK),), shadow=(0, 4, 2, 0.4), gloss=False, margin=None):
    """Letter-style painting of an arbitrary L mask: strokes (outermost first) by dilation."""
    maxs = max([s for s, _ in strokes] + [0])
    p = margin if margin is not None else int(maxs + 10)
    m = pad_mask(m, p)
    W, H = m.size
    out = canvas(W, H)
    rings = [(dilate(m, sw), col) for sw, col in strokes]
    if shadow:
        dx, dy, blur, op = shadow
        drop_shadow(out, rings[0][0] if rings else m, dx, dy, blur, SHADOW, op)
    for rm, col in rings:
        paint(out, rm, col)
    bb = m.getbbox() or (0, 0, W, H)
    if isinstance(fill, (list, tuple)) and fill and isinstance(fill[0], tuple) and len(fill[0]) == 2:
        paint(out, m, gradient(W, H, fill, x0=0, y0=bb[1], x1=0, y1=bb[3]))
    else:
        paint(out, m, fill)
    if gloss:
        midy = bb[1] + (bb[3] - bb[1]) * 0.5
        band = Image.new('L', (W, H), 0)
        ImageDraw.Draw(band).rectangle([0, 0, W, midy], fill=255)
        gl = gradient(W, H, [(0, (255, 255, 255, 170)), (1, (255, 255, 255, 30))], x0=0, y0=bb[1], x1=0, y1=midy)
        paint(out, mask_mul(m, band), gl)
    return out


def glyph_mask(text, kind, height, max_width=None, spacing=0):
    """Plain mask of text scaled so its ink is exactly `height` pixels tall."""
    m, _ = text_mask(text, font(kind, 240), 0, spacing)
    bb = m.getbbox()
    m = m.crop(bb)
    f = height / m.height
    w = max(1, int(round(m.width * f)))
    if max_width and w > max_width:
        w = int(max_width)
    return m.resize((w, int(height)), Image.LANCZOS)
