package com.orvane.pilo.test;

import com.orvane.pilo.PiloAudio;
import java.util.ArrayList;
import java.util.List;

/** Records every sound call libpilo makes through PiloAudio, in order. */
final class RecordingPlayer implements PiloAudio.Player {
    /** "playMusic /abs/sound/bgm.mp3 loop", "playEffect /abs/sound/x.wav", "pauseMusic", ... */
    final List<String> calls = new ArrayList<>();
    final List<Thread> threads = new ArrayList<>();
    private boolean playing;

    private synchronized void note(String call) {
        calls.add(call);
        threads.add(Thread.currentThread());
    }

    synchronized List<String> snapshot() {
        return new ArrayList<>(calls);
    }

    synchronized List<String> matching(String prefix) {
        final List<String> out = new ArrayList<>();
        for (String c : calls) {
            if (c.startsWith(prefix)) {
                out.add(c);
            }
        }
        return out;
    }

    synchronized void clear() {
        calls.clear();
        threads.clear();
    }

    @Override
    public void preloadMusic(String file) {
        note("preloadMusic " + file);
    }

    @Override
    public void playMusic(String file, boolean loop) {
        note("playMusic " + file + (loop ? " loop" : " once"));
        synchronized (this) {
            playing = true;
        }
    }

    @Override
    public void pauseMusic() {
        note("pauseMusic");
        synchronized (this) {
            playing = false;
        }
    }

    @Override
    public void resumeMusic() {
        note("resumeMusic");
        synchronized (this) {
            playing = true;
        }
    }

    @Override
    public void stopMusic() {
        note("stopMusic");
        synchronized (this) {
            playing = false;
        }
    }

    @Override
    public synchronized boolean isMusicPlaying() {
        return playing;
    }

    @Override
    public void preloadEffect(String file) {
        note("preloadEffect " + file);
    }

    @Override
    public void playEffect(String file) {
        note("playEffect " + file);
    }

    @Override
    public void setEffectsVolume(float volume) {
        note("setEffectsVolume " + volume);
    }
}
