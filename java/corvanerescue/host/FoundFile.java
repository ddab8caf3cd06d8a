package corvanerescue.host;

/** How the engine names a file. */
record FoundFile(long id, int state, int partition) {
    // The states in which each step of a scan leaves its records.
    static final int ACTIVE = 0;
    static final int CARVED_HEADER = 2;
    static final int REASSEMBLED = 3;
    static final int VALIDATED_DELETED = 4;
    static final int SIZE_CARVED = 6;
}
