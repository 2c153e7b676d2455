package android.media;

import java.io.IOException;

public class MediaPlayer {
    public interface OnErrorListener {
        boolean onError(MediaPlayer mp, int what, int extra);
    }

    public MediaPlayer() {
        throw new RuntimeException("stub");
    }

    public void setAudioAttributes(AudioAttributes attributes) {
        throw new RuntimeException("stub");
    }

    public void setDataSource(String path) throws IOException {
        throw new RuntimeException("stub");
    }

    public void setLooping(boolean looping) {
        throw new RuntimeException("stub");
    }

    public void setOnErrorListener(OnErrorListener listener) {
        throw new RuntimeException("stub");
    }

    public void prepare() throws IOException {
        throw new RuntimeException("stub");
    }

    public void seekTo(int msec) {
        throw new RuntimeException("stub");
    }

    public int getCurrentPosition() {
        throw new RuntimeException("stub");
    }

    public void setVolume(float leftVolume, float rightVolume) {
        throw new RuntimeException("stub");
    }

    public void start() {
        throw new RuntimeException("stub");
    }

    public void pause() {
        throw new RuntimeException("stub");
    }

    public void stop() {
        throw new RuntimeException("stub");
    }

    public void release() {
        throw new RuntimeException("stub");
    }

    public boolean isPlaying() {
        throw new RuntimeException("stub");
    }
}
