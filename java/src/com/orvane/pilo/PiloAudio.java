package com.orvane.pilo;

/**
 * Where libpilo's sound calls arrive, on the rendering thread. Each call is handed to
 * the installed {@link Player}; with none installed the game is silent. Files are
 * absolute paths into the unpacked asset folder.
 */
public final class PiloAudio {
    /** What actually makes the sound: MediaPlayer and SoundPool on Android. */
    public interface Player {
        void preloadMusic(String file);

        void playMusic(String file, boolean loop);

        void pauseMusic();

        void resumeMusic();

        void stopMusic();

        boolean isMusicPlaying();

        void preloadEffect(String file);

        void playEffect(String file);

        void setEffectsVolume(float volume);
    }

    private static volatile Player player;

    private PiloAudio() {}

    public static void setPlayer(Player p) {
        player = p;
    }

    public static void preloadMusic(String file) {
        final Player p = player;
        if (p != null) {
            p.preloadMusic(file);
        }
    }

    public static void playMusic(String file, boolean loop) {
        final Player p = player;
        if (p != null) {
            p.playMusic(file, loop);
        }
    }

    public static void pauseMusic() {
        final Player p = player;
        if (p != null) {
            p.pauseMusic();
        }
    }

    public static void resumeMusic() {
        final Player p = player;
        if (p != null) {
            p.resumeMusic();
        }
    }

    public static void stopMusic() {
        final Player p = player;
        if (p != null) {
            p.stopMusic();
        }
    }

    public static boolean isMusicPlaying() {
        final Player p = player;
        return p != null && p.isMusicPlaying();
    }

    public static void preloadEffect(String file) {
        final Player p = player;
        if (p != null) {
            p.preloadEffect(file);
        }
    }

    public static void playEffect(String file) {
        final Player p = player;
        if (p != null) {
            p.playEffect(file);
        }
    }

    public static void setEffectsVolume(float volume) {
        final Player p = player;
        if (p != null) {
            p.setEffectsVolume(volume);
        }
    }
}
