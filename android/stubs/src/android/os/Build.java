package android.os;

public class Build {
    public static class VERSION {
        // Not a constant: the real value is read on the device, never folded in here.
        public static final int SDK_INT = sdk();

        private static int sdk() {
            throw new RuntimeException("stub");
        }
    }
}
