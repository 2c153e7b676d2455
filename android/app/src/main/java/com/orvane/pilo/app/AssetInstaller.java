package com.orvane.pilo.app;

import android.content.Context;
import android.content.pm.PackageInfo;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.os.Build;
import android.util.Log;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.ArrayList;
import java.util.List;

/**
 * An APK's assets are not files, and the engine reads files. The first start of each
 * installation copies them (about 10 MB in 540 files) to no-backup storage, where Auto
 * Backup does not carry them, into a folder named after the version code and the time
 * of the install or update: a reinstall of the same version copies afresh. The copy
 * runs on a worker thread; each file is synced, the folder renamed into place and a
 * completion marker written last, so a start cut short (or a full disk) copies again
 * instead of running on half the files. Folders of older installations are removed.
 */
final class AssetInstaller {
    private static final String TAG = "pilo";
    private static final String PREFIX = "assets-";
    private static final String MARKER = ".complete";

    /** Told on the worker thread; the activity hands it on to the UI thread. */
    interface Listener {
        void progress(int filesDone, int filesTotal);

        void finished(File folder);

        void failed(String reason);
    }

    // One copy per process: an activity made again while it runs takes over its news.
    private static Listener listener;
    private static boolean running;

    private AssetInstaller() {}

    /** The unpacked asset folder of this installation, or null when it is not there yet. */
    static File installed(Context context) {
        final File target = targetOf(context);
        return new File(target, MARKER).isFile() ? target : null;
    }

    /** Copies the assets on a worker thread unless a copy is running already. */
    static synchronized void installInBackground(Context context, Listener news) {
        listener = news;
        if (running) {
            return;
        }
        running = true;
        final Context app = context.getApplicationContext();
        final Thread worker = new Thread(() -> run(app), "pilo-assets");
        worker.start();
    }

    /** Stops telling `news` (its activity is gone), if it is still the one told. */
    static synchronized void forget(Listener news) {
        if (listener == news) {
            listener = null;
        }
    }

    private static synchronized Listener current() {
        return listener;
    }

    private static void run(Context context) {
        String failure = null;
        File done = null;
        try {
            done = copyAll(context);
        } catch (IOException | RuntimeException e) {
            failure = String.valueOf(e.getMessage());
            Log.e(TAG, "copying the assets failed: " + e);
        }
        synchronized (AssetInstaller.class) {
            running = false;
        }
        final Listener news = current();
        if (news == null) {
            return;
        }
        if (done != null) {
            news.finished(done);
        } else {
            news.failed(failure);
        }
    }

    private static File copyAll(Context context) throws IOException {
        final File target = targetOf(context);
        final File root = target.getParentFile();
        final File partial = new File(root, target.getName() + ".partial");
        deleteTree(partial);
        deleteTree(target); // renamed into place by a start cut short before its marker
        final AssetManager assets = context.getAssets();
        final List<String> files = new ArrayList<>();
        listFiles(assets, "", files);
        final byte[] buffer = new byte[64 * 1024];
        for (int i = 0; i < files.size(); i++) {
            copyFile(assets, files.get(i), new File(partial, files.get(i)), buffer);
            final Listener news = current();
            if (news != null) {
                news.progress(i + 1, files.size());
            }
        }
        if (!partial.renameTo(target)) {
            deleteTree(partial);
            throw new IOException("cannot move the copied files to " + target);
        }
        try (FileOutputStream marker = new FileOutputStream(new File(target, MARKER))) {
            marker.write('1');
            marker.getFD().sync();
        }
        removeOlderCopies(context, target);
        return target;
    }

    // An entry with children is a folder; anything else is a file.
    private static void listFiles(AssetManager assets, String path, List<String> out)
            throws IOException {
        final String[] children = assets.list(path);
        if (children != null && children.length > 0) {
            for (String child : children) {
                listFiles(assets, path.isEmpty() ? child : path + "/" + child, out);
            }
        } else if (!path.isEmpty()) {
            out.add(path);
        }
    }

    private static void copyFile(AssetManager assets, String path, File to, byte[] buffer)
            throws IOException {
        final File folder = to.getParentFile();
        if (!folder.isDirectory() && !folder.mkdirs()) {
            throw new IOException("cannot make " + folder);
        }
        try (InputStream in = assets.open(path); FileOutputStream out = new FileOutputStream(to)) {
            int n;
            while ((n = in.read(buffer)) > 0) {
                out.write(buffer, 0, n);
            }
            // On disk before the folder counts as complete.
            out.getFD().sync();
        }
    }

    private static File targetOf(Context context) {
        return new File(context.getNoBackupFilesDir(), PREFIX + installationKey(context));
    }

    // The version code and the time of this install or update; the trusted certificates'
    // bundle is keyed on it too.
    static String installationKey(Context context) {
        try {
            final PackageInfo info =
                    context.getPackageManager().getPackageInfo(context.getPackageName(), 0);
            return versionCodeOf(info) + "-" + info.lastUpdateTime;
        } catch (PackageManager.NameNotFoundException e) {
            return "0-0";
        }
    }

    @SuppressWarnings("deprecation") // versionCode is all there is before API 28
    private static long versionCodeOf(PackageInfo info) {
        return Build.VERSION.SDK_INT >= 28 ? info.getLongVersionCode() : info.versionCode;
    }

    // Other installations' copies, here and where earlier versions of the app put them.
    private static void removeOlderCopies(Context context, File keep) {
        for (File folder : new File[] {context.getNoBackupFilesDir(), context.getFilesDir()}) {
            final File[] entries = folder.listFiles();
            if (entries == null) {
                continue;
            }
            for (File f : entries) {
                if (f.getName().startsWith(PREFIX) && !f.equals(keep)) {
                    deleteTree(f);
                }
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
