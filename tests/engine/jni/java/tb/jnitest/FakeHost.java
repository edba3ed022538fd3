package tb.jnitest;

/**
 * Stands in for the host's activity in the native-call tests: it keeps what the native
 * side passed and counts the calls, and the tests read that back through JNI.
 */
public class FakeHost {
    public static final FakeHost instance = new FakeHost();

    public static String lastLanguage;
    public static int languageCalls;
    public static int mainScreenFalseCalls;
    public static int adshowCalls;
    public static String lastMixed;
    public static Thread lastThread;

    public static void reset() {
        lastLanguage = null;
        languageCalls = 0;
        mainScreenFalseCalls = 0;
        adshowCalls = 0;
        lastMixed = null;
        lastThread = null;
    }

    public static void call_multilang(String code) {
        lastLanguage = code;
        ++languageCalls;
    }

    public static FakeHost mainScreenFalse() {
        ++mainScreenFalseCalls;
        return instance;
    }

    public static FakeHost getAd() {
        return instance;
    }

    public static FakeHost nobody() {
        return null;
    }

    public void adshow() {
        ++adshowCalls;
    }

    public static void refuse() {
        throw new IllegalStateException("host refused");
    }

    public static FakeHost refuseObject() {
        throw new UnsupportedOperationException("no activity");
    }

    public static void noteThread() {
        lastThread = Thread.currentThread();
    }

    public static void mixed(boolean z, byte b, char c, short s, int i, long j, float f, double d, String t, Object o) {
        lastMixed = z + " " + b + " " + (int) c + " " + s + " " + i + " " + j + " " + f + " " + d + " " + t + " "
                + (o == null ? "null" : "object");
    }

    /** The code points of s in hexadecimal, separated by spaces; a lone surrogate counts as one. */
    public static String codePoints(String s) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < s.length(); ) {
            int cp = s.codePointAt(i);
            if (out.length() > 0) out.append(' ');
            out.append(Integer.toHexString(cp).toUpperCase());
            i += Character.charCount(cp);
        }
        return out.toString();
    }
}
