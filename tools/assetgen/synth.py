"""Tiny numpy synthesiser: oscillators, envelopes, filters, WAV and MP3 writing."""

import io
import os
import subprocess
import tempfile
import wave

import numpy as np

RATE = 44100

# The mixer adds every voice at full volume, so the files carry the headroom: the
# loudest moment of play (four effects at once over the loudest bar of the music)
# must still sum below full scale.
MUSIC_PEAK = 0.235
EFFECT_PEAK = 0.25


def ns(dur):
    return int(round(dur * RATE))


def t_axis(dur):
    return np.arange(int(round(dur * RATE))) / RATE


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


NOTE = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def note(name):
    """'C5', 'F#4', 'Bb3' -> midi number."""
    n = NOTE[name[0]]
    rest = name[1:]
    if rest and rest[0] in '#b':
        n += 1 if rest[0] == '#' else -1
        rest = rest[1:]
    return n + 12 * (int(rest) + 1)


def osc(freq, dur, kind='sine', phase=0.0):
    """freq may be a number or an array (sweep) of the same length."""
    if np.ndim(freq):
        f = np.asarray(freq, np.float64)
        n = len(f)
    else:
        n = ns(dur)
        f = np.full(n, float(freq))
    ph = 2 * np.pi * np.cumsum(f) / RATE + phase
    if kind == 'sine':
        return np.sin(ph)
    if kind == 'tri':
        return 2 / np.pi * np.arcsin(np.sin(ph))
    if kind == 'square':
        # softened square: a few odd harmonics only
        return (np.sin(ph) + np.sin(3 * ph) / 3 + np.sin(5 * ph) / 5 + np.sin(7 * ph) / 7) * 0.9
    if kind == 'saw':
        return sum(np.sin(k * ph) / k for k in range(1, 9)) * 0.6
    raise ValueError(kind)


def fm(freq, dur, ratio=2.0, index=2.0, index_decay=6.0):
    t = t_axis(dur)
    mod = np.sin(2 * np.pi * freq * ratio * t) * index * np.exp(-t * index_decay)
    return np.sin(2 * np.pi * freq * t + mod)


def env(n_or_dur, a=0.005, d=0.1, s=0.0, r=0.05, hold=None):
    """ADSR over a length (samples or seconds). With s = 0 it is an attack-decay pluck."""
    n = n_or_dur if isinstance(n_or_dur, int) else int(round(n_or_dur * RATE))
    out = np.zeros(n)
    ai = max(1, int(a * RATE))
    di = max(1, int(d * RATE))
    ri = max(1, int(r * RATE))
    t = np.arange(n)
    out = np.where(t < ai, t / ai, 1.0)
    dec = np.exp(-(t - ai) / di)
    out = np.where(t >= ai, s + (1 - s) * dec, out)
    rel_start = n - ri
    if rel_start > 0:
        out[rel_start:] *= np.linspace(1, 0, n - rel_start)
    return out


def exp_decay(n_or_dur, tau):
    n = n_or_dur if isinstance(n_or_dur, int) else int(round(n_or_dur * RATE))
    return np.exp(-np.arange(n) / (tau * RATE))


def noise(dur, seed):
    return np.random.default_rng(seed).uniform(-1, 1, int(round(dur * RATE)))


def lowpass(x, cutoff, taps=101):
    fc = cutoff / RATE
    n = np.arange(taps) - (taps - 1) / 2
    h = np.sinc(2 * fc * n) * np.hamming(taps)
    h /= h.sum()
    return np.convolve(x, h, mode='same')


def highpass(x, cutoff, taps=101):
    return x - lowpass(x, cutoff, taps)


def bandpass(x, lo, hi, taps=151):
    return lowpass(highpass(x, lo, taps), hi, taps)


def onepole(x, coef):
    """Cheap smoothing lowpass (coef 0..1, higher is darker) via an IIR run in numpy chunks."""
    y = np.empty_like(x)
    acc = 0.0
    b = 1 - coef
    for i in range(len(x)):
        acc = acc * coef + x[i] * b
        y[i] = acc
    return y


def mix_at(buf, sig, start, gain=1.0, wrap=False):
    """Add sig into buf at sample start; with wrap the tail continues at the buffer start."""
    start = int(start)
    n = len(buf)
    if buf.ndim == 2:
        sig = np.asarray(sig)
        if sig.ndim == 1:
            sig = np.stack([sig, sig], 1)
    end = start + len(sig)
    if end <= n:
        buf[start:end] += sig * gain
    else:
        k = n - start
        buf[start:] += sig[:k] * gain
        if wrap:
            rest = sig[k:]
            while len(rest):
                m = min(len(rest), n)
                buf[:m] += rest[:m] * gain
                rest = rest[m:]


def pan(sig, p):
    """p in -1 (left) .. 1 (right), equal power."""
    a = (p + 1) * np.pi / 4
    return np.stack([sig * np.cos(a), sig * np.sin(a)], 1)


def normalize(x, peak=0.89):
    m = np.max(np.abs(x))
    return x if m == 0 else x * (peak / m)


def fade_edges(x, fin=0.002, fout=0.01):
    n_in, n_out = int(fin * RATE), int(fout * RATE)
    x = x.copy()
    if n_in:
        ramp = np.linspace(0, 1, n_in)
        x[:n_in] = (x[:n_in].T * ramp).T
    if n_out:
        ramp = np.linspace(1, 0, n_out)
        x[-n_out:] = (x[-n_out:].T * ramp).T
    return x


def wav_bytes(x):
    x = np.clip(x, -1, 1)
    pcm = (x * 32767).astype('<i2')
    bio = io.BytesIO()
    with wave.open(bio, 'wb') as w:
        w.setnchannels(1 if x.ndim == 1 else 2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    return bio.getvalue()


def mp3_bytes(x, bitrate=128, work=None):
    """Encode with the lame command line encoder (installed with the 'lame' package)."""
    with tempfile.TemporaryDirectory(dir=work) as d:
        src, dst = os.path.join(d, 'in.wav'), os.path.join(d, 'out.mp3')
        with open(src, 'wb') as f:
            f.write(wav_bytes(x))
        r = subprocess.run(['lame', '--quiet', '--noreplaygain', '-q', '2', '-b', str(bitrate), src, dst],
                           capture_output=True, text=True)
        if r.returncode != 0:
            raise SystemExit('assetgen: lame failed: ' + r.stderr)
        with open(dst, 'rb') as f:
            return f.read()
