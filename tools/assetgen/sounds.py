"""Sound effects, synthesised."""

import numpy as np

import synth as sy
from synth import RATE


def blip(freq, dur, kind='sine', a=0.002, tau=0.05, gain=1.0):
    return sy.osc(freq, dur, kind) * sy.env(dur, a, tau, 0, 0.01) * gain


def bell(freq, dur, tau=0.25, ratio=3.5, index=1.6):
    return sy.fm(freq, dur, ratio, index, 5.0) * sy.env(dur, 0.001, tau, 0, 0.03)


def mx(*xs):
    n = max(len(x) for x in xs)
    out = np.zeros(n)
    for x in xs:
        out[:len(x)] += x
    return out


def place(total, parts):
    out = np.zeros(sy.ns(total))
    for t, sig, g in parts:
        sy.mix_at(out, sig, int(t * RATE), g)
    return out


def readygo():
    parts = []
    for t, n in ((0.0, 'E5'), (0.36, 'E5')):
        f = sy.midi(sy.note(n))
        parts.append((t, mx(blip(f, 0.22, 'square', tau=0.07) * 0.5, bell(f, 0.3, 0.12) * 0.4), 0.8))
    go = ['C6', 'E6', 'G6', 'C7']
    for i, n in enumerate(go):
        f = sy.midi(sy.note(n))
        parts.append((1.2 + i * 0.035, mx(bell(f, 0.7, 0.35) * 0.5, blip(f, 0.5, 'tri', tau=0.2) * 0.5), 0.6))
    sweep = np.linspace(400, 1800, sy.ns(0.25))
    parts.append((0.95, sy.osc(sweep, 0.25, 'tri') * sy.env(0.25, 0.2, 0.05, 0, 0.05) * 0.25, 1.0))
    sh = sy.highpass(sy.noise(0.5, 3), 5000) * sy.exp_decay(0.5, 0.12)
    parts.append((1.2, sh, 0.25))
    return place(1.9, parts)


def click_bright():
    d = 0.07
    f = np.linspace(1500, 800, sy.ns(d))
    s = sy.osc(f, d, 'sine') * sy.exp_decay(d, 0.018)
    c = sy.highpass(sy.noise(0.01, 5), 3000) * sy.exp_decay(0.01, 0.002)
    return place(0.09, [(0, s, 0.8), (0, c, 0.3)])


def click_dull():
    d = 0.12
    f = np.linspace(260, 150, sy.ns(d))
    s = sy.lowpass(sy.osc(f, d, 'square'), 900) * sy.exp_decay(d, 0.03)
    k = sy.lowpass(sy.noise(0.05, 6), 600) * sy.exp_decay(0.05, 0.012)
    s2 = sy.osc(120, 0.08, 'sine') * sy.exp_decay(0.08, 0.02)
    return place(0.16, [(0, s, 0.7), (0, k, 0.5), (0.045, s2, 0.5)])


def tick(freq, seed):
    d = 0.05
    s = sy.osc(freq, d, 'sine') * sy.exp_decay(d, 0.008)
    s2 = sy.osc(freq * 2.7, d, 'sine') * sy.exp_decay(d, 0.004)
    n = sy.bandpass(sy.noise(d, seed), 1500, 6000) * sy.exp_decay(d, 0.003)
    return place(0.06, [(0, s, 0.6), (0, s2, 0.25), (0, n, 0.25)])


def fall():
    # Played as the block lands: the thud comes first, the air it pushed after.
    th_d = 0.3
    f = 110 * np.exp(-sy.t_axis(th_d) * 8) + 45
    th = sy.osc(f, th_d, 'sine') * sy.exp_decay(th_d, 0.09)
    cr = sy.lowpass(sy.noise(0.08, 8), 2500) * sy.exp_decay(0.08, 0.015)
    d = 0.16
    wh = sy.bandpass(sy.noise(d, 7), 800, 5000) * sy.env(d, 0.004, 0.05, 0, 0.05)
    return place(0.4, [(0, th, 0.95), (0, cr, 0.45), (0.01, wh, 0.2)])


def rotate():
    d = 0.09
    f = np.linspace(620, 1240, sy.ns(d))
    s = sy.osc(f, d, 'tri') * sy.env(d, 0.004, 0.04, 0, 0.02)
    sw = sy.bandpass(sy.noise(d, 9), 2000, 7000) * sy.env(d, 0.03, 0.02, 0, 0.03)
    return place(0.11, [(0, s, 0.55), (0, sw, 0.15)])


def upblock():
    d = 0.6
    f = np.linspace(70, 150, sy.ns(d))
    body = sy.lowpass(sy.osc(f, d, 'saw'), 700) * sy.env(d, 0.05, 0.3, 0.5, 0.2)
    grind = sy.lowpass(sy.noise(d, 10), 900) * (0.5 + 0.5 * np.sin(2 * np.pi * 24 * sy.t_axis(d))) * sy.env(d, 0.05, 0.2, 0.4, 0.2)
    thump = sy.osc(60, 0.25, 'sine') * sy.exp_decay(0.25, 0.06)
    return place(0.7, [(0, body, 0.6), (0, grind, 0.45), (0.42, thump, 0.7)])


def comboclear():
    parts = []
    for i, n in enumerate(('C6', 'E6', 'G6', 'C7', 'E7')):
        f = sy.midi(sy.note(n))
        parts.append((i * 0.055, mx(bell(f, 0.5, 0.18, ratio=2.0, index=1.2) * 0.6, blip(f, 0.3, 'square', tau=0.05) * 0.2), 0.55))
    sp = sy.highpass(sy.noise(0.5, 11), 6000) * sy.exp_decay(0.5, 0.1)
    parts.append((0.2, sp, 0.12))
    return place(0.85, parts)


def lineclear():
    d = 0.35
    f = np.linspace(300, 3000, sy.ns(d))
    sweep = sy.osc(f, d, 'tri') * sy.env(d, 0.01, 0.12, 0, 0.1)
    sh = sy.highpass(sy.noise(d, 12), 3000) * sy.env(d, 0.02, 0.1, 0, 0.1)
    ch = bell(sy.midi(sy.note('G6')), 0.5, 0.2) + bell(sy.midi(sy.note('D7')), 0.5, 0.15) * 0.5
    return place(0.6, [(0, sweep, 0.3), (0, sh, 0.25), (0.08, ch, 0.45)])


def levelup():
    parts = []
    seq = [('C5', 0.0, 0.14), ('E5', 0.12, 0.14), ('G5', 0.24, 0.14), ('C6', 0.36, 0.9)]
    for n, t, d in seq:
        f = sy.midi(sy.note(n))
        vib = f * (1 + 0.006 * np.sin(2 * np.pi * 6 * sy.t_axis(d)) * (sy.t_axis(d) > 0.15))
        s = (sy.osc(vib, d, 'square') * 0.5 + sy.osc(vib, d, 'tri') * 0.5) * sy.env(d, 0.005, 0.3, 0.5, 0.12)
        parts.append((t, sy.lowpass(s, 5000), 0.4))
    for n in ('E5', 'G5'):
        f = sy.midi(sy.note(n))
        parts.append((0.36, sy.osc(f, 0.9, 'tri') * sy.env(0.9, 0.01, 0.4, 0.4, 0.15), 0.22))
    for i, n in enumerate(('C7', 'G6', 'E7')):
        parts.append((0.4 + i * 0.09, bell(sy.midi(sy.note(n)), 0.6, 0.2), 0.2))
    return place(1.4, parts)


def failed():
    parts = []
    seq = [('G4', 0.0, 0.3), ('F#4', 0.32, 0.3), ('F4', 0.64, 0.3), ('E4', 0.96, 0.8)]
    for n, t, d in seq:
        f = sy.midi(sy.note(n))
        tt = sy.t_axis(d)
        vib = f * (1 + 0.012 * np.sin(2 * np.pi * 5.5 * tt) * (tt > 0.1))
        if n == 'E4':
            vib = vib * (1 - 0.03 * tt)
        s = sy.osc(vib, d, 'saw')
        # "wah": a lowpass that opens and closes
        s = sy.lowpass(s, 1400) * sy.env(d, 0.02, 0.25, 0.6, 0.1)
        parts.append((t, s, 0.55))
    return place(1.9, parts)


def build(out):
    fx = {
        'readygo.wav': readygo(), 'button_click.wav': click_dull(), 'move.wav': tick(900, 1),
        'move_01.wav': tick(1250, 2), 'rotate_01.wav': rotate(), 'upblock.wav': upblock(),
        'comboclear.wav': comboclear(), 'lineclear.wav': lineclear(), 'levelup.wav': levelup(), 'failed.wav': failed(),
    }
    for name, x in fx.items():
        out.data('sound/' + name, sy.wav_bytes(sy.fade_edges(sy.normalize(x, sy.EFFECT_PEAK), 0.001, 0.01)))
    out.data('sound/button_click.mp3', sy.mp3_bytes(sy.fade_edges(sy.normalize(click_bright(), sy.EFFECT_PEAK), 0.001, 0.01), 128, out.work))
    out.data('sound/fall.mp3', sy.mp3_bytes(sy.fade_edges(sy.normalize(fall(), sy.EFFECT_PEAK), 0.001, 0.02), 128, out.work))
