package android.app;

import android.content.Context;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.os.Bundle;
import android.view.View;
import android.view.Window;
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

    protected void onStop() {
        throw new RuntimeException("stub");
    }

    protected void onDestroy() {
        throw new RuntimeException("stub");
    }

    public void onBackPressed() {
        throw new RuntimeException("stub");
    }

    public void onWindowFocusChanged(boolean hasFocus) {
        throw new RuntimeException("stub");
    }

    public void setContentView(View view) {
        throw new RuntimeException("stub");
    }

    public Window getWindow() {
        throw new RuntimeException("stub");
    }

    public final void runOnUiThread(Runnable action) {
        throw new RuntimeException("stub");
    }

    public final void setVolumeControlStream(int streamType) {
        throw new RuntimeException("stub");
    }

    public boolean isFinishing() {
        throw new RuntimeException("stub");
    }

    @Override
    public File getFilesDir() {
        throw new RuntimeException("stub");
    }

    @Override
    public File getNoBackupFilesDir() {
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

    @Override
    public Context getApplicationContext() {
        throw new RuntimeException("stub");
    }

    @Override
    public Object getSystemService(String name) {
        throw new RuntimeException("stub");
    }

    @Override
    public android.content.Intent registerReceiver(android.content.BroadcastReceiver receiver,
            android.content.IntentFilter filter) {
        throw new RuntimeException("stub");
    }

    @Override
    public void unregisterReceiver(android.content.BroadcastReceiver receiver) {
        throw new RuntimeException("stub");
    }

    @Override
    public void startActivity(android.content.Intent intent) {
        throw new RuntimeException("stub");
    }
}
