package corvanerescue.host;

import corvanerescue.ClsKVXDriver;

/**
 * The settings that the host gives the reassembly of fragmented photos before each partition. The engine's own defaults
 * stay as they are, and so do its thresholds: the host gives the limits of the search, and its time.
 */
final class ReassemblySettings {
    /**
     * A photo of n pieces needs n - 1 extensions, and on cards that a file system has fragmented by use the large photos
     * lie in 5 to 50 pieces. Since the search tries the fragments just ahead of a path first, 24 calls bring back 62 to
     * 71 of the 77 to 81 photos of seven such FAT cards, where the engine's 7 brought back 20 to 34, for 1.1 to 2.3
     * times the engine's time; beyond 24 the gain is small and the cost keeps growing (docs/data.md).
     */
    static final int MAX_NUMBER_CALLS = 24;
    static final int MAX_FRAGMENTS_FORWARD = 4000;
    static final int MAX_FRAGMENTS_BACKWARD = 4000;
    /**
     * The candidates each way on NTFS. Its writer puts a photo's next piece thousands of fragments away, before the last
     * piece as often as after it, where FAT's fills the next hole: on two NTFS cards fragmented by use, 16000 brought
     * back 65 and 57 of 77 photos where 4000 brought back 54 and 40, for about 1.5 times the time; on the FAT cards the
     * larger limit found nothing more, and a search that finds nothing would only take longer (docs/data.md).
     */
    static final int NTFS_FRAGMENTS_EACH_WAY = 16000;

    private static final double THRESHOLD_FWD = 0.015;
    private static final double THRESHOLD_BWD = 0.01;
    private static final double THRESHOLD_SEQUENTIAL = 0.05;
    private static final double THRESHOLD_IGNORE_MATCH = 0.3;
    private static final boolean IGNORE_ZEROES = false;
    private static final boolean ENFORCE_THRESH_FOOTER_FRAGMENT = true;

    /** The engine searches one window at a time, and loads no more than this into one. */
    private static final long LARGEST_WINDOW = 256L << 20;
    /**
     * How long the search of a window may take, by its size. A window that a card's photos fill is searched in far less
     * time: a card that a file system fragmented by use, or a formatted cache of small JPEGs with a third of them broken,
     * takes a minute or less; 256 MiB of nothing but JPEG headers, each a candidate for the others, took four minutes.
     * The engine counts the time on the clock, which a busy machine stretches several times over, so the margin is wide:
     * md5sum reads those 256 MiB in half a second, and this is two thousand times what it takes.
     */
    private static final double SECONDS_PER_MIB = 4;
    /** Sets another rate, for a slower machine or a test. */
    private static final String SECONDS_PER_MIB_PROPERTY = "corvanerescue.searchSecondsPerMiB";

    private ReassemblySettings() {
    }

    /** The time that the search for a window's missing pieces may take, in whole seconds, at least 1. */
    static int searchSeconds(long partitionBytes) {
        double mebibytes = Math.min(Math.max(partitionBytes, 0), LARGEST_WINDOW) / (1024.0 * 1024);
        return (int) Math.max(1, Math.ceil(mebibytes * secondsPerMebibyte()));
    }

    /** {@code fileSystem} is the engine's name of the partition's file system, or empty when it has none. */
    static void applyTo(ClsKVXDriver engine, int searchSeconds, String fileSystem) {
        boolean isNtfs = "NTFS".equals(fileSystem);
        int forward = isNtfs ? NTFS_FRAGMENTS_EACH_WAY : MAX_FRAGMENTS_FORWARD;
        int backward = isNtfs ? NTFS_FRAGMENTS_EACH_WAY : MAX_FRAGMENTS_BACKWARD;
        engine.setFragweaveParams(MAX_NUMBER_CALLS, forward, backward, THRESHOLD_FWD, THRESHOLD_BWD,
                THRESHOLD_SEQUENTIAL, THRESHOLD_IGNORE_MATCH, IGNORE_ZEROES, ENFORCE_THRESH_FOOTER_FRAGMENT,
                searchSeconds);
    }

    private static double secondsPerMebibyte() {
        try {
            double chosen = Double.parseDouble(System.getProperty(SECONDS_PER_MIB_PROPERTY, ""));
            return chosen > 0 ? chosen : SECONDS_PER_MIB;
        } catch (NumberFormatException e) {
            return SECONDS_PER_MIB;
        }
    }
}
