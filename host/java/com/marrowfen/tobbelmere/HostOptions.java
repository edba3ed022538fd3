package com.marrowfen.tobbelmere;

import java.io.File;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Map;

/**
 * The stand-in's configuration of the game, as a device's host gives it: the device language,
 * the settings folder and the resource folder, each handed to the game library as a named
 * option before its first nativeInit (EngineRenderer.nativeSetHostOption). Test runs add their
 * own choices through the environment variable TOBBELMERE_OPTIONS, in the words of the
 * desktop runner's command line: --headless (no sound device), --data DIR (the settings
 * folder), --lang xx, --seed N, --resources DIR and --report-endpoint URL; a value may also
 * follow "=" (--data=DIR). The runner's window and script words (--frame, --script, --out,
 * --tour, --monkey, --record, --help) mean nothing here and are passed over.
 */
public final class HostOptions {
    /** Words of TOBBELMERE_OPTIONS that take a value, and the game option each sets (empty: none). */
    private static final Map<String, String> VALUE_WORDS = Map.ofEntries(
            Map.entry("--data", "settings-folder"),
            Map.entry("--lang", "language"),
            Map.entry("--seed", "seed"),
            Map.entry("--resources", "resource-folder"),
            Map.entry("--report-endpoint", "report-endpoint"),
            Map.entry("--frame", ""),
            Map.entry("--script", ""),
            Map.entry("--out", ""),
            Map.entry("--tour", ""),
            Map.entry("--monkey", ""),
            Map.entry("--record", ""));

    /** One option for the game library: its name and text. */
    public record Option(String name, String value) {}

    private final List<Option> options = new ArrayList<>();
    private boolean headless;
    private String error;

    private HostOptions() {}

    /** The options of a run: the device's (from this JVM: its locale, the user's data folder,
     *  the working directory), then those of {@code words} (TOBBELMERE_OPTIONS; null for none),
     *  which replace them. {@link #error} says what did not parse. */
    public static HostOptions fromEnvironment(String words, Map<String, String> environment) {
        HostOptions made = new HostOptions();
        made.options.add(new Option("language", Locale.getDefault().getLanguage()));
        made.options.add(new Option("settings-folder", defaultSettingsFolder(environment)));
        made.options.add(new Option("resource-folder", new File("").getAbsolutePath()));
        made.parse(words == null ? "" : words);
        return made;
    }

    /** The options in the order the library is to get them (a later one replaces an earlier). */
    public List<Option> options() {
        return List.copyOf(options);
    }

    /** Whether the run plays no sound (--headless): the game records what it would play. */
    public boolean headless() {
        return headless;
    }

    /** What did not parse; null when everything did. */
    public String error() {
        return error;
    }

    /** The value of the last option {@code name}; null when there is none. */
    public String value(String name) {
        String found = null;
        for (Option o : options)
            if (o.name().equals(name)) found = o.value();
        return found;
    }

    // The folder the desktop's settings live in: $XDG_DATA_HOME/tobbelmere, else
    // ~/.local/share/tobbelmere.
    private static String defaultSettingsFolder(Map<String, String> environment) {
        String xdg = environment.get("XDG_DATA_HOME");
        if (xdg != null && xdg.startsWith("/")) return xdg + "/tobbelmere";
        return System.getProperty("user.home") + "/.local/share/tobbelmere";
    }

    private void parse(String words) {
        String[] list = words.strip().isEmpty() ? new String[0] : words.strip().split("[ \t]+");
        for (int i = 0; i < list.length; ++i) {
            String word = list[i];
            String value = null;
            int equals = word.indexOf('=');
            if (word.startsWith("--") && equals > 0) {
                value = word.substring(equals + 1);
                word = word.substring(0, equals);
            }
            if (word.equals("--headless") || word.equals("--help")) {
                if (value != null) {
                    error = word + " takes no value";
                    return;
                }
                headless |= word.equals("--headless");
                continue;
            }
            String option = VALUE_WORDS.get(word);
            if (option == null) {
                error = "unknown option " + word;
                return;
            }
            if (value == null) {
                if (i + 1 >= list.length) {
                    error = word + " wants a value";
                    return;
                }
                value = list[++i];
            }
            if (!option.isEmpty()) options.add(new Option(option, value));
        }
    }
}
