package android.view;

public abstract class Window {
    public abstract View getDecorView();

    public void setDecorFitsSystemWindows(boolean decorFitsSystemWindows) {
        throw new RuntimeException("stub");
    }

    public WindowInsetsController getInsetsController() {
        throw new RuntimeException("stub");
    }
}
