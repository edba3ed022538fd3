package com.marrowfen.tobbelmere;

import com.marrowfen.host.HostRecord;

/** Stand-in for the host activity that plays video advertisements. */
public final class VideoAdActivity {
    private VideoAdActivity() {}

    /** The game asks for a video advertisement. */
    public static void showAdColonyVideoAd() {
        HostRecord.add("VideoAdActivity.showAdColonyVideoAd()", "play a video advertisement");
    }
}
