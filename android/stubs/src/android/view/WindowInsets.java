package android.view;

import android.graphics.Insets;

public final class WindowInsets {
    public static final class Type {
        public static int systemBars() {
            throw new RuntimeException("stub");
        }

        public static int displayCutout() {
            throw new RuntimeException("stub");
        }
    }

    public Insets getInsets(int typeMask) {
        throw new RuntimeException("stub");
    }
}
