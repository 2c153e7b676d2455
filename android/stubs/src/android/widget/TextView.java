package android.widget;

import android.content.Context;
import android.view.View;

public class TextView extends View {
    public TextView(Context context) {
        super(context);
    }

    public void setText(CharSequence text) {
        throw new RuntimeException("stub");
    }

    public void setTextColor(int color) {
        throw new RuntimeException("stub");
    }

    public void setTextSize(float size) {
        throw new RuntimeException("stub");
    }

    public void setGravity(int gravity) {
        throw new RuntimeException("stub");
    }
}
