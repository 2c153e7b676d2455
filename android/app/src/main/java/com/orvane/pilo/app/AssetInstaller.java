package com.orvane.pilo.app;

import android.content.Context;
import android.content.pm.PackageInfo;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.util.Log;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * An APK's assets are not files, and the engine reads files. The first start of each
 * app version copies them to files/assets-VERSION; that folder is what the engine is
 * given. The copy is made beside it and renamed into place when complete, so a start
 * cut short copies again instead of running on half the files; folders of older
 * versions are removed.
 */
final class AssetInstaller {
    private static final String TAG = "pilo";
    private static final String PREFIX = "assets-";

    private AssetInstaller() {}

    /** The unpacked asset folder, or null when it could not be made. */
    static File install(Context context) {
        final File files = context.getFilesDir();
        final File target = new File(files, PREFIX + version(context));
        if (target.isDirectory()) {
            return target;
        }
        final File partial = new File(files, target.getName() + ".partial");
        deleteTree(partial);
        try {
            copy(context.getAssets(), "", partial);
        } catch (IOException e) {
            Log.e(TAG, "copying the assets failed: " + e);
            deleteTree(partial);
            return null;
        }
        if (!partial.renameTo(target)) {
            Log.e(TAG, "could not move the copied assets into place");
            deleteTree(partial);
            return null;
        }
        final File[] old = files.listFiles();
        if (old != null) {
            for (File f : old) {
                if (f.getName().startsWith(PREFIX) && !f.equals(target)) {
                    deleteTree(f);
                }
            }
        }
        return target;
    }

    /** The app's version code; 0 when the package manager does not know it. */
    static long version(Context context) {
        try {
            final PackageInfo info =
                    context.getPackageManager().getPackageInfo(context.getPackageName(), 0);
            return info.versionCode;
        } catch (PackageManager.NameNotFoundException e) {
            return 0;
        }
    }

    // An entry with children is a folder; anything else is a file.
    private static void copy(AssetManager assets, String path, File to) throws IOException {
        final String[] children = assets.list(path);
        if (children != null && children.length > 0) {
            if (!to.isDirectory() && !to.mkdirs()) {
                throw new IOException("cannot make " + to);
            }
            for (String child : children) {
                copy(assets, path.isEmpty() ? child : path + "/" + child, new File(to, child));
            }
            return;
        }
        try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(to)) {
            final byte[] buffer = new byte[64 * 1024];
            int n;
            while ((n = in.read(buffer)) > 0) {
                out.write(buffer, 0, n);
            }
        }
    }

    private static void deleteTree(File f) {
        final File[] children = f.listFiles();
        if (children != null) {
            for (File c : children) {
                deleteTree(c);
            }
        }
        if (f.exists() && !f.delete()) {
            Log.w(TAG, "could not delete " + f);
        }
    }
}
