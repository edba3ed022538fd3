package com.marrowfen.host;

import java.util.ArrayDeque;
import java.util.Deque;

/**
 * What the stand-in host was asked to do. Every host method adds one entry, written as the
 * call the game made ("AppActivity.call_multilang(38)"), and prints what the real host would
 * do on the console. The launcher's "calls" command and the tests read the entries back.
 * Safe from any thread; the latest {@link #CAPACITY} entries are kept.
 */
public final class HostRecord {
    /** Entries kept; past it the oldest goes. */
    public static final int CAPACITY = 10000;

    private static final Deque<String> entries = new ArrayDeque<>();

    private HostRecord() {}

    /** Adds the entry {@code call} and prints "host: " and {@code doing} on the console. */
    public static void add(String call, String doing) {
        synchronized (entries) {
            if (entries.size() == CAPACITY) entries.removeFirst();
            entries.addLast(call);
        }
        say(doing);
    }

    /** Prints "host: " and {@code doing} on the console without recording a call. */
    public static void say(String doing) {
        System.out.println("host: " + doing);
        System.out.flush();
    }

    /** Number of entries kept. */
    public static int size() {
        synchronized (entries) {
            return entries.size();
        }
    }

    /** Every entry kept, oldest first. */
    public static String[] all() {
        synchronized (entries) {
            return entries.toArray(new String[0]);
        }
    }

    /** Entry {@code i} (0 is the oldest kept), or null when there is none. */
    public static String get(int i) {
        String[] copy = all();
        return i >= 0 && i < copy.length ? copy[i] : null;
    }

    /** Forgets every entry. */
    public static void clear() {
        synchronized (entries) {
            entries.clear();
        }
    }
}
