package android.opengl;

import android.content.Context;
import android.view.View;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

public class GLSurfaceView extends View {
    public static final int RENDERMODE_WHEN_DIRTY = 0;
    public static final int RENDERMODE_CONTINUOUSLY = 1;

    public interface Renderer {
        void onSurfaceCreated(GL10 gl, EGLConfig config);

        void onSurfaceChanged(GL10 gl, int width, int height);

        void onDrawFrame(GL10 gl);
    }

    public GLSurfaceView(Context context) {
        super(context);
    }

    public void setEGLContextClientVersion(int version) {
        throw new RuntimeException("stub");
    }

    public void setPreserveEGLContextOnPause(boolean preserveOnPause) {
        throw new RuntimeException("stub");
    }

    public void setRenderer(Renderer renderer) {
        throw new RuntimeException("stub");
    }

    public void setRenderMode(int renderMode) {
        throw new RuntimeException("stub");
    }

    public void requestRender() {
        throw new RuntimeException("stub");
    }

    public void queueEvent(Runnable r) {
        throw new RuntimeException("stub");
    }

    public void onPause() {
        throw new RuntimeException("stub");
    }

    public void onResume() {
        throw new RuntimeException("stub");
    }
}
