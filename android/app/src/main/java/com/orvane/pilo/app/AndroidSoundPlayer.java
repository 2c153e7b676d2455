package com.orvane.pilo.app;

import android.media.AudioAttributes;
import android.media.MediaPlayer;
import android.media.SoundPool;
import android.util.Log;
import com.orvane.pilo.PiloAudio;
import java.io.IOException;
import java.util.HashMap;
import java.util.HashSet;
import java.util.Map;
import java.util.Set;

/**
 * The game's sound on Android: one MediaPlayer for the looping music (it decodes the
 * MP3 and keeps its place across pause and resume), one SoundPool for the short
 * effects, loaded when the splash preloads them and played with low latency.
 * Called on the GL thread.
 */
final class AndroidSoundPlayer implements PiloAudio.Player {
    private static final String TAG = "pilo-sound";

    private final SoundPool effects;
    private final Map<String, Integer> effectIds = new HashMap<>();
    private final Set<Integer> loaded = new HashSet<>();
    private final Set<Integer> playWhenLoaded = new HashSet<>();
    private MediaPlayer music;
    private String musicFile;
    private float effectsVolume = 1f;

    AndroidSoundPlayer() {
        effects = new SoundPool.Builder()
                .setMaxStreams(8)
                .setAudioAttributes(new AudioAttributes.Builder()
                        .setUsage(AudioAttributes.USAGE_GAME)
                        .setContentType(AudioAttributes.CONTENT_TYPE_SONIFICATION)
                        .build())
                .build();
        effects.setOnLoadCompleteListener((pool, id, status) -> {
            synchronized (this) {
                if (status != 0) {
                    return;
                }
                loaded.add(id);
                if (playWhenLoaded.remove(id)) {
                    pool.play(id, effectsVolume, effectsVolume, 1, 0, 1f);
                }
            }
        });
    }

    synchronized void release() {
        stopMusic();
        effects.release();
    }

    @Override
    public synchronized void preloadMusic(String file) {
        // MediaPlayer prepares the file when it is played; nothing to keep ahead.
    }

    @Override
    public synchronized void playMusic(String file, boolean loop) {
        stopMusic();
        final MediaPlayer player = new MediaPlayer();
        try {
            player.setDataSource(file);
            player.setLooping(loop);
            player.prepare();
            player.start();
        } catch (IOException | RuntimeException e) {
            Log.e(TAG, "music " + file + " not played: " + e);
            player.release();
            return;
        }
        music = player;
        musicFile = file;
    }

    @Override
    public synchronized void pauseMusic() {
        if (music != null && music.isPlaying()) {
            music.pause();
        }
    }

    @Override
    public synchronized void resumeMusic() {
        if (music != null && !music.isPlaying()) {
            music.start();
        }
    }

    @Override
    public synchronized void stopMusic() {
        if (music != null) {
            music.stop();
            music.release();
            music = null;
            musicFile = null;
        }
    }

    @Override
    public synchronized boolean isMusicPlaying() {
        return music != null && music.isPlaying();
    }

    @Override
    public synchronized void preloadEffect(String file) {
        idOf(file);
    }

    @Override
    public synchronized void playEffect(String file) {
        final int id = idOf(file);
        if (loaded.contains(id)) {
            effects.play(id, effectsVolume, effectsVolume, 1, 0, 1f);
        } else {
            playWhenLoaded.add(id);
        }
    }

    @Override
    public synchronized void setEffectsVolume(float volume) {
        effectsVolume = Math.max(0f, Math.min(1f, volume));
    }

    private int idOf(String file) {
        Integer id = effectIds.get(file);
        if (id == null) {
            id = effects.load(file, 1);
            effectIds.put(file, id);
        }
        return id;
    }

    @Override
    public String toString() {
        return "AndroidSoundPlayer(" + musicFile + ")";
    }
}
