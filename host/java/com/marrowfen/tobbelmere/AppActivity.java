package com.marrowfen.tobbelmere;

import com.marrowfen.engine.EngineActivity;
import com.marrowfen.engine.EngineSettings;
import com.marrowfen.host.HostRecord;

/**
 * Stand-in for the game's activity, the host side of the game's bridge. Each method the
 * game calls records the call and says what the host would do; the methods that return the
 * activity return its one instance. It also keeps what a real host would show (promotion
 * button, home-screen pop-up, banner) for the launcher's "state" command.
 */
public class AppActivity extends EngineActivity {
    private static final AppActivity instance = new AppActivity();

    private static String languageNumber;
    private static boolean homeScreen;
    private static boolean promotionButton;
    private static boolean banner;
    private static boolean bannerAtBottom;  // the game stores the top at its start-up

    private AppActivity() {}

    /** The one activity, for the host's own lifecycle calls (not a call of the game's). */
    public static AppActivity activity() {
        return instance;
    }

    /** The game's language number, as text ("38"). */
    public static void call_multilang(String number) {
        synchronized (AppActivity.class) {
            languageNumber = number;
        }
        HostRecord.add("AppActivity.call_multilang(" + number + ")", "the game speaks language number " + number);
    }

    /** The home screen opened: the promotion pop-up may show. */
    public static AppActivity mainScreenTrue() {
        setHomeScreen(true);
        HostRecord.add("AppActivity.mainScreenTrue()", "home screen: the promotion pop-up may show");
        return instance;
    }

    /** Another screen opened: no promotion pop-up. */
    public static AppActivity mainScreenFalse() {
        setHomeScreen(false);
        HostRecord.add("AppActivity.mainScreenFalse()", "not the home screen: no promotion pop-up");
        return instance;
    }

    /** Shows the promotion button. */
    public static AppActivity showMore() {
        setPromotionButton(true);
        HostRecord.add("AppActivity.showMore()", "show the promotion button");
        return instance;
    }

    /** Hides the promotion button. */
    public static AppActivity hideMore() {
        setPromotionButton(false);
        HostRecord.add("AppActivity.hideMore()", "hide the promotion button");
        return instance;
    }

    /** The back key on the first screens: the host may open the maker's page. */
    public static AppActivity getInstance() {
        HostRecord.add("AppActivity.getInstance()", "back key: open the maker's page");
        return instance;
    }

    /** The activity that shows the banner. */
    public static AppActivity getAd() {
        HostRecord.add("AppActivity.getAd()", "banner owner asked for");
        return instance;
    }

    /** Shows the banner. */
    public void adshow() {
        setBanner(true);
        HostRecord.add("AppActivity.adshow()", "show the banner");
    }

    /** Hides the banner. */
    public void adhide() {
        setBanner(false);
        HostRecord.add("AppActivity.adhide()", "hide the banner");
    }

    /**
     * The host puts its banner at the bottom of the screen (true) or at the top (false) and
     * stores the side in the game's settings ("Ad_Gravity_Bottom"), which the game's view
     * scaling reads: with the banner at the bottom ScaleMyView("92") leaves the scene 91 % of
     * its height, pivoted on its top edge; at the top, ScaleMyView("-90") leaves it 92 %.
     * Not a call of the game's.
     */
    public static void setBannerSide(boolean bottom) {
        synchronized (AppActivity.class) {
            bannerAtBottom = bottom;
        }
        HostRecord.say("the banner goes to the " + (bottom ? "bottom" : "top")
                + ": storing Ad_Gravity_Bottom = " + bottom);
        EngineSettings.nativeSetBool("Ad_Gravity_Bottom", bottom);
    }

    /** What the host shows now, in one line. */
    public static synchronized String state() {
        return "language " + languageNumber + ", home screen " + homeScreen + ", promotion button "
                + (promotionButton ? "shown" : "hidden") + ", banner " + (banner ? "shown" : "hidden")
                + " at the " + (bannerAtBottom ? "bottom" : "top")
                + ", full-screen advertisements " + EngineActivity.interstitialsShown();
    }

    private static synchronized void setHomeScreen(boolean on) {
        homeScreen = on;
    }

    private static synchronized void setPromotionButton(boolean on) {
        promotionButton = on;
    }

    private static synchronized void setBanner(boolean on) {
        banner = on;
    }
}
