package com.orvane.pilo.app;

import android.content.BroadcastReceiver;
import android.content.Context;
import android.content.Intent;
import android.content.IntentFilter;
import android.media.AudioAttributes;
import android.media.AudioFocusRequest;
import android.media.AudioManager;
import android.media.MediaPlayer;
import android.media.SoundPool;
import android.os.Build;
import android.util.Log;
import com.orvane.pilo.PiloAudio;
import java.io.IOException;
import java.util.HashMap;
import java.util.HashSet;
import java.util.Map;
import java.util.Set;

/**
 * The game's sound on Android, one for the process: the engine's sound state lives as
 * long as the process, across activities made and destroyed around it. One MediaPlayer
 * plays the looping music and one SoundPool the short effects.
 *
 * <p>It remembers the music the game asked for and where it was, so the player can be
 * let go while the app is stopped and made again (also after the media server died);
 * it holds audio focus while music plays, pauses on its loss and when headphones are
 * unplugged. Called on the GL thread; focus and broadcast changes arrive on the main
 * thread; everything is synchronized.
 */
final class AndroidSoundPlayer implements PiloAudio.Player {
    private static final String TAG = "pilo-sound";
    private static AndroidSoundPlayer instance;

    private final AudioManager audio;
    private final Context appContext;
    private final SoundPool effects;
    private final Map<String, Integer> effectIds = new HashMap<>();
    private final Set<Integer> loaded = new HashSet<>();
    private final Set<Integer> playWhenLoaded = new HashSet<>();
    private final AudioAttributes musicAttributes =
            new AudioAttributes.Builder()
                    .setUsage(AudioAttributes.USAGE_GAME)
                    .setContentType(AudioAttributes.CONTENT_TYPE_MUSIC)
                    .build();
    private final AudioManager.OnAudioFocusChangeListener focusListener = this::focusChanged;
    private final BroadcastReceiver noisy = new BroadcastReceiver() {
        @Override
        public void onReceive(Context context, Intent intent) {
            if (AudioManager.ACTION_AUDIO_BECOMING_NOISY.equals(intent.getAction())) {
                headphonesUnplugged();
            }
        }
    };
    private AudioFocusRequest focusRequest;

    private MediaPlayer music;
    // What the game asked for, kept when the player itself is let go.
    private String musicFile;
    private boolean musicLoops;
    private int musicPosition;
    // The game wants the music playing (play or resume, not yet pause or stop).
    private boolean musicWanted;
    // Paused for a while by another app's sound; playing again when focus returns.
    private boolean pausedForFocus;
    private boolean focusHeld;
    private boolean noisyRegistered;
    private float effectsVolume = 1f;

    /** The process's player, made on first use from the application's context. */
    static synchronized AndroidSoundPlayer get(Context context) {
        if (instance == null) {
            instance = new AndroidSoundPlayer(context.getApplicationContext());
        }
        return instance;
    }

    private AndroidSoundPlayer(Context appContext) {
        this.appContext = appContext;
        audio = (AudioManager) appContext.getSystemService(Context.AUDIO_SERVICE);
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

    /**
     * The app is no longer visible: the player and the focus are let go, the music and
     * its place remembered for the game's resume.
     */
    synchronized void suspend() {
        if (music != null) {
            musicPosition = positionOf(music);
            releasePlayer();
        }
        abandonFocus();
    }

    @Override
    public synchronized void preloadMusic(String file) {
        // MediaPlayer prepares the file when it is played; nothing to keep ahead.
    }

    @Override
    public synchronized void playMusic(String file, boolean loop) {
        releasePlayer();
        musicFile = file;
        musicLoops = loop;
        musicPosition = 0;
        musicWanted = true;
        pausedForFocus = false;
        startMusic();
    }

    @Override
    public synchronized void pauseMusic() {
        musicWanted = false;
        pausedForFocus = false;
        if (music != null) {
            musicPosition = positionOf(music);
            try {
                if (music.isPlaying()) {
                    music.pause();
                }
            } catch (IllegalStateException e) {
                Log.w(TAG, "music pause: " + e);
            }
        }
        abandonFocus();
    }

    @Override
    public synchronized void resumeMusic() {
        if (musicFile == null) {
            return;
        }
        musicWanted = true;
        pausedForFocus = false;
        startMusic();
    }

    @Override
    public synchronized void stopMusic() {
        musicWanted = false;
        pausedForFocus = false;
        releasePlayer();
        musicFile = null;
        musicPosition = 0;
        abandonFocus();
    }

    @Override
    public synchronized boolean isMusicPlaying() {
        if (music == null) {
            return false;
        }
        try {
            return music.isPlaying();
        } catch (IllegalStateException e) {
            return false;
        }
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

    // Plays the remembered music from its place, making the player when there is none.
    private void startMusic() {
        if (!requestFocus()) {
            // Another app keeps the sound (a call): the music waits for the focus.
            pausedForFocus = true;
            return;
        }
        if (music == null) {
            music = makePlayer();
            if (music == null) {
                abandonFocus();
                return;
            }
        }
        try {
            if (!music.isPlaying()) {
                music.start();
            }
        } catch (IllegalStateException e) {
            Log.e(TAG, "music " + musicFile + " not started: " + e);
            releasePlayer();
            return;
        }
        registerNoisy();
    }

    private MediaPlayer makePlayer() {
        final MediaPlayer player = new MediaPlayer();
        try {
            player.setAudioAttributes(musicAttributes);
            player.setDataSource(musicFile);
            player.setLooping(musicLoops);
            player.setOnErrorListener(this::playerFailed);
            player.prepare();
            if (musicPosition > 0) {
                player.seekTo(musicPosition);
            }
            return player;
        } catch (IOException | RuntimeException e) {
            Log.e(TAG, "music " + musicFile + " not played: " + e);
            player.release();
            return null;
        }
    }

    // The media server died or the decoder failed: the player is useless from here on.
    // Made anew at the place it had reached, playing again if the game wants it.
    private boolean playerFailed(MediaPlayer failed, int what, int extra) {
        synchronized (this) {
            Log.w(TAG, "music player failed (" + what + ", " + extra + "); making it again");
            if (failed != music) {
                failed.release();
                return true;
            }
            musicPosition = positionOf(failed);
            releasePlayer();
            if (musicWanted && musicFile != null) {
                startMusic();
            }
        }
        return true;
    }

    // stop() throws in the Error state; release() never does, and always runs.
    private void releasePlayer() {
        if (music == null) {
            return;
        }
        final MediaPlayer player = music;
        music = null;
        try {
            player.stop();
        } catch (IllegalStateException e) {
            // The player was in its Error state: nothing to stop.
        } finally {
            player.release();
        }
        unregisterNoisy();
    }

    private static int positionOf(MediaPlayer player) {
        try {
            return player.getCurrentPosition();
        } catch (IllegalStateException e) {
            return 0;
        }
    }

    private boolean requestFocus() {
        if (focusHeld || audio == null) {
            return true;
        }
        final int result;
        if (Build.VERSION.SDK_INT >= 26) {
            if (focusRequest == null) {
                focusRequest = new AudioFocusRequest.Builder(AudioManager.AUDIOFOCUS_GAIN)
                        .setAudioAttributes(musicAttributes)
                        .setOnAudioFocusChangeListener(focusListener)
                        .build();
            }
            result = audio.requestAudioFocus(focusRequest);
        } else {
            result = requestFocusBefore26();
        }
        focusHeld = result == AudioManager.AUDIOFOCUS_REQUEST_GRANTED;
        return focusHeld;
    }

    @SuppressWarnings("deprecation") // the only way before API 26
    private int requestFocusBefore26() {
        return audio.requestAudioFocus(focusListener, AudioManager.STREAM_MUSIC,
                AudioManager.AUDIOFOCUS_GAIN);
    }

    private void abandonFocus() {
        if (!focusHeld || audio == null) {
            return;
        }
        focusHeld = false;
        if (Build.VERSION.SDK_INT >= 26 && focusRequest != null) {
            audio.abandonAudioFocusRequest(focusRequest);
        } else {
            abandonFocusBefore26();
        }
    }

    @SuppressWarnings("deprecation") // the only way before API 26
    private void abandonFocusBefore26() {
        audio.abandonAudioFocus(focusListener);
    }

    private synchronized void focusChanged(int change) {
        switch (change) {
            case AudioManager.AUDIOFOCUS_GAIN:
                if (music != null) {
                    music.setVolume(1f, 1f);
                }
                if (pausedForFocus && musicWanted) {
                    pausedForFocus = false;
                    startMusic();
                }
                break;
            case AudioManager.AUDIOFOCUS_LOSS_TRANSIENT_CAN_DUCK:
                if (music != null) {
                    music.setVolume(0.2f, 0.2f);
                }
                break;
            case AudioManager.AUDIOFOCUS_LOSS_TRANSIENT:
                pauseForFocus();
                break;
            case AudioManager.AUDIOFOCUS_LOSS:
                // Another app's music for good: ours waits for the game's next resume.
                pauseForFocus();
                pausedForFocus = false;
                abandonFocus();
                break;
            default:
                break;
        }
    }

    private void pauseForFocus() {
        if (music == null) {
            return;
        }
        try {
            if (music.isPlaying()) {
                music.pause();
                pausedForFocus = true;
            }
        } catch (IllegalStateException e) {
            Log.w(TAG, "music pause: " + e);
        }
    }

    // The sound would come out of the speaker: pause, as players expect.
    private synchronized void headphonesUnplugged() {
        pauseForFocus();
        pausedForFocus = false;
    }

    private void registerNoisy() {
        if (!noisyRegistered) {
            appContext.registerReceiver(noisy,
                    new IntentFilter(AudioManager.ACTION_AUDIO_BECOMING_NOISY));
            noisyRegistered = true;
        }
    }

    private void unregisterNoisy() {
        if (noisyRegistered) {
            appContext.unregisterReceiver(noisy);
            noisyRegistered = false;
        }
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
