"""Two original music loops: gamebgm (play, upbeat) and mainbgm (menus, calm).

Each loop is rendered into a circular buffer, so note tails that run past the end
continue at the start and the loop is sample exact: nothing is faded at the ends, and
every part plays through the last bar, so the join is as loud as the music around it.
The MP3's LAME header carries the encoder delay and padding, which the decoder trims."""

import numpy as np

import synth as sy
from synth import RATE

CHORDS = {
    'C': ['C', 'E', 'G'], 'G': ['G', 'B', 'D'], 'Am': ['A', 'C', 'E'], 'F': ['F', 'A', 'C'], 'Em': ['E', 'G', 'B'],
    'Dm': ['D', 'F', 'A'],
    'Fmaj7': ['F', 'A', 'C', 'E'], 'Em7': ['E', 'G', 'B', 'D'], 'Dm7': ['D', 'F', 'A', 'C'], 'Cmaj7': ['C', 'E', 'G', 'B'],
    'Am7': ['A', 'C', 'E', 'G'], 'G7': ['G', 'B', 'D', 'F'], 'Csus': ['C', 'F', 'G'],
}
PC = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def pcs(chord):
    return [PC[n] for n in CHORDS[chord]]


def nearest(pc, around):
    """MIDI note of pitch class pc closest to `around`."""
    base = around - ((around - pc) % 12)
    return base if around - base <= 6 else base + 12


class Song:
    def __init__(self, bpm, bars, seed):
        self.spb = 60.0 / bpm
        self.bars = bars
        self.n = int(round(bars * 4 * self.spb * RATE))
        self.buf = np.zeros((self.n, 2))
        self.rng = np.random.default_rng(seed)

    def at(self, beat):
        return int(round(beat * self.spb * RATE)) % self.n

    def add(self, beat, sig, gain=1.0, p=0.0):
        st = sig if sig.ndim == 2 else sy.pan(sig, p)
        sy.mix_at(self.buf, st, self.at(beat), gain, wrap=True)

    def finish(self, peak=sy.MUSIC_PEAK):
        x = np.tanh(self.buf * 1.1) / np.tanh(1.1)
        return sy.normalize(x, peak)


# ---------------------------------------------------------------- instruments

def kick(d=0.35):
    t = sy.t_axis(d)
    f = 150 * np.exp(-t * 28) + 48
    body = sy.osc(f, d) * np.exp(-t * 9)
    click = sy.highpass(sy.noise(0.01, 1), 2000) * sy.exp_decay(0.01, 0.002)
    out = body.copy()
    out[:len(click)] += click * 0.4
    return out


def snare(d=0.22, seed=2):
    t = sy.t_axis(d)
    n = sy.bandpass(sy.noise(d, seed), 1200, 9000) * np.exp(-t * 18)
    tone = sy.osc(190, d) * np.exp(-t * 25)
    return n * 0.8 + tone * 0.5


def clap(d=0.2, seed=3):
    t = sy.t_axis(d)
    n = sy.bandpass(sy.noise(d, seed), 900, 6000)
    e = np.exp(-t * 20)
    for k in (0.008, 0.016):
        e = e + np.exp(-np.maximum(t - k, 0) * 60) * (t > k) * 0.6
    return n * e * 0.7


def hat(d=0.05, seed=4, open_=False):
    d = 0.25 if open_ else d
    t = sy.t_axis(d)
    n = sy.highpass(sy.noise(d, seed), 7000)
    return n * np.exp(-t * (12 if open_ else 70))


def shaker(seed):
    d = 0.08
    t = sy.t_axis(d)
    n = sy.bandpass(sy.noise(d, seed), 4000, 12000)
    return n * np.minimum(t / 0.02, 1) * np.exp(-t * 35)


def pluck(freq, d, bright=0.5):
    s = sy.osc(freq, d, 'square') * bright + sy.osc(freq, d, 'tri') * (1 - bright)
    return sy.lowpass(s, 3500) * sy.env(d, 0.003, 0.09, 0.0, 0.02)


def bass(freq, d):
    s = sy.osc(freq, d, 'square') * 0.6 + sy.osc(freq, d, 'sine') * 0.7
    return sy.lowpass(s, 700) * sy.env(d, 0.004, 0.12, 0.45, 0.03)


def lead(freq, d):
    t = sy.t_axis(d)
    vib = freq * (1 + 0.005 * np.sin(2 * np.pi * 5.5 * t) * np.minimum(t / 0.2, 1))
    s = sy.osc(vib, d, 'square') * 0.55 + sy.osc(vib * 1.003, d, 'saw') * 0.3
    return sy.lowpass(s, 4200) * sy.env(d, 0.006, 0.15, 0.55, 0.05)


def pad(freqs, d):
    t = sy.t_axis(d)
    s = np.zeros(len(t))
    for f in freqs:
        for det in (0.997, 1.003):
            s += sy.osc(f * det, d, 'saw')
    s = sy.lowpass(s, 1500, 151)
    return s * sy.env(d, 0.25, 0.5, 0.7, 0.3) / (len(freqs) * 2)


def epiano(freq, d):
    return sy.fm(freq, d, 1.0, 1.4, 3.0) * sy.env(d, 0.004, 0.6, 0.25, 0.2) + \
        sy.fm(freq * 2, d, 3.0, 0.4, 8.0) * sy.env(d, 0.002, 0.2, 0.0, 0.1) * 0.2


def bellnote(freq, d):
    return sy.fm(freq, d, 3.5, 1.3, 4.0) * sy.env(d, 0.002, 0.5, 0.0, 0.2)


# ---------------------------------------------------------------- melody

def melody(song, prog, rhythms, low=72, high=86, seed_offset=0):
    """One melody line (list of (beat, midi, length)) for a chord progression, bar by bar."""
    rng = np.random.default_rng(1000 + seed_offset)
    scale = [0, 2, 4, 7, 9]            # major pentatonic keeps it friendly
    notes = []
    prev = 76
    for bar, ch in enumerate(prog):
        rhythm = rhythms[bar % len(rhythms)]
        tones = pcs(ch)
        for i, (b, ln) in enumerate(rhythm):
            strong = float(b).is_integer() and int(b) % 2 == 0
            if strong or rng.random() < 0.5:
                cand = [nearest(pc, prev) for pc in tones]
            else:
                cand = [nearest(pc, prev) for pc in scale]
            cand = [c for c in cand if low <= c <= high] or [prev]
            # prefer small steps
            w = np.array([1.0 / (1 + abs(c - prev)) for c in cand])
            c = int(rng.choice(cand, p=w / w.sum()))
            notes.append((bar * 4 + b, c, ln))
            prev = c
    return notes


# ---------------------------------------------------------------- songs

def gamebgm():
    song = Song(128, 16, 7)
    prog = ['C', 'G', 'Am', 'F', 'C', 'G', 'Am', 'F', 'F', 'G', 'Em', 'Am', 'F', 'G', 'C', 'C']
    # drums
    k, sn, cl = kick(), snare(), clap()
    for bar in range(16):
        for beat in range(4):
            b = bar * 4 + beat
            song.add(b, k, 0.9)
            if beat in (1, 3):
                song.add(b, sn, 0.45, 0.05)
                song.add(b, cl, 0.35, -0.05)
            song.add(b + 0.5, hat(seed=bar * 8 + beat), 0.22, 0.3)
            song.add(b + 0.25, hat(seed=300 + bar * 8 + beat), 0.08, 0.35)
            song.add(b + 0.75, hat(seed=600 + bar * 8 + beat), 0.08, 0.35)
        if bar in (7, 15):
            for i in range(8):
                song.add(bar * 4 + 2 + i * 0.25, snare(0.12, 50 + i), 0.16 + 0.03 * i, -0.1)
        if bar % 4 == 0:
            song.add(bar * 4, hat(open_=True, seed=900 + bar), 0.15, 0.3)
    # bass
    pattern = [0, 0, 12, 0, 0, 0, 7, 0]
    for bar, ch in enumerate(prog):
        root = nearest(pcs(ch)[0], 40)
        for i in range(8):
            song.add(bar * 4 + i * 0.5, bass(sy.midi(root + pattern[i]), song.spb * 0.45), 0.55)
    # arpeggio
    for bar, ch in enumerate(prog):
        tones = sorted(nearest(pc, 72) for pc in pcs(ch))
        seq = tones + [tones[0] + 12] + tones[::-1][1:]
        for i in range(16):
            f = sy.midi(seq[i % len(seq)])
            song.add(bar * 4 + i * 0.25, pluck(f, 0.2, 0.35), 0.11, -0.45 if i % 2 else 0.45)
    # pad
    for bar, ch in enumerate(prog):
        freqs = [sy.midi(nearest(pc, 62)) for pc in pcs(ch)]
        song.add(bar * 4, pad(freqs, song.spb * 4.3), 0.28)   # overlapping the next bar's
    # lead: A A' B A''
    rh = [[(0, 0.5), (0.5, 0.5), (1, 1), (2, 0.5), (2.5, 0.5), (3, 1)],
          [(0, 1.5), (1.5, 0.5), (2, 0.5), (2.5, 1.5)],
          [(0, 0.5), (0.5, 0.5), (1, 0.5), (1.5, 0.5), (2, 2)],
          [(0, 1), (1, 1), (2, 1.5), (3.5, 0.5)]]
    a = melody(song, prog[:4], rh, seed_offset=1)
    b = melody(song, prog[8:12], rh[::-1], seed_offset=2)
    line = a + [(bt + 16, m, ln) for bt, m, ln in a[:-2]] + [(bt + 32, m, ln) for bt, m, ln in b] + \
        [(bt + 48, m, ln) for bt, m, ln in a[:-3]]
    line.append((60, 84, 1.5))   # resolve on C
    line.append((61.5, 79, 0.5))
    line.append((62, 76, 1.2))
    for bt, m, ln in line:
        s = lead(sy.midi(m), ln * song.spb * 0.95)
        song.add(bt, s, 0.2, 0.0)
        song.add(bt + 0.75, s * 0.35, 0.2, 0.5)        # dotted-eighth echo, to the right
    return song.finish()


def mainbgm():
    song = Song(96, 16, 9)
    prog = ['Fmaj7', 'Em7', 'Dm7', 'Cmaj7', 'Fmaj7', 'G', 'Em7', 'Am7', 'Dm7', 'G7', 'Cmaj7', 'Am7', 'Fmaj7', 'G',
            'Csus', 'C']
    for bar, ch in enumerate(prog):
        tones = sorted(nearest(pc, 64) for pc in pcs(ch))
        hits = [(0, 1.4), (1.5, 1.0), (2.5, 1.4)]
        for b, ln in hits:
            for j, m in enumerate(tones):
                song.add(bar * 4 + b + j * 0.02, epiano(sy.midi(m), ln * song.spb * 1.6), 0.09, -0.2 + 0.13 * j)
        root = nearest(pcs(ch)[0], 41)
        song.add(bar * 4, sy.lowpass(sy.osc(sy.midi(root), song.spb * 1.9, 'sine') * sy.env(song.spb * 1.9, 0.01, 0.6, 0.6, 0.2), 500),
                 0.42)
        song.add(bar * 4 + 2, sy.osc(sy.midi(root + 7), song.spb * 1.8, 'sine') * sy.env(song.spb * 1.8, 0.01, 0.6, 0.5, 0.2),
                 0.3)
        for i in range(16):
            song.add(bar * 4 + i * 0.25, shaker(bar * 16 + i), 0.05 + (0.04 if i % 4 == 2 else 0), 0.4)
        song.add(bar * 4, kick(0.3), 0.35)
        song.add(bar * 4 + 2, snare(0.12, bar) * 0.5, 0.18, -0.2)
    rh = [[(0, 1.5), (1.5, 0.5), (2, 2)], [(0, 1), (1, 1), (2, 1), (3, 1)], [(0.5, 1.5), (2, 2)], [(0, 3), (3, 1)]]
    line = melody(song, prog, rh, low=74, high=88, seed_offset=5)
    for bt, m, ln in line:
        if bt >= 62.5:
            continue
        s = bellnote(sy.midi(m), ln * song.spb * 1.5)
        song.add(bt, s, 0.16, 0.15)
        song.add(bt + 1.5, s * 0.3, 0.16, -0.5)
    song.add(60, bellnote(sy.midi(84), song.spb * 2.5), 0.16, 0.1)
    return song.finish(sy.MUSIC_PEAK * 0.94)  # the calm loop sits a little lower


def build(out):
    out.data('sound/gamebgm.mp3', sy.mp3_bytes(gamebgm(), 160, out.work))
    out.data('sound/mainbgm.mp3', sy.mp3_bytes(mainbgm(), 160, out.work))
