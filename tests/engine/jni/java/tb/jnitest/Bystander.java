package tb.jnitest;

/** An object of some other class, for instance calls aimed at the wrong target. */
public class Bystander {
    public static Bystander make() {
        return new Bystander();
    }

    public void adshow() {
    }
}
