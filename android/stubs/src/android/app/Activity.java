package android.app;

import android.content.Context;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.os.Bundle;
import android.view.MotionEvent;
import android.view.View;
import java.io.File;

public class Activity extends Context {
    protected void onCreate(Bundle savedInstanceState) {
        throw new RuntimeException("stub");
    }

    protected void onPause() {
        throw new RuntimeException("stub");
    }

    protected void onResume() {
        throw new RuntimeException("stub");
    }

    protected void onDestroy() {
        throw new RuntimeException("stub");
    }

    public void onBackPressed() {
        throw new RuntimeException("stub");
    }

    public boolean onTouchEvent(MotionEvent event) {
        throw new RuntimeException("stub");
    }

    public void setContentView(View view) {
        throw new RuntimeException("stub");
    }

    @Override
    public File getFilesDir() {
        throw new RuntimeException("stub");
    }

    @Override
    public String getPackageName() {
        throw new RuntimeException("stub");
    }

    @Override
    public PackageManager getPackageManager() {
        throw new RuntimeException("stub");
    }

    @Override
    public AssetManager getAssets() {
        throw new RuntimeException("stub");
    }
}
