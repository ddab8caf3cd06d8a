package corvanerescue;

/** What {@link ClsKVXDriver#getQuickHeaderInfo} tells of a file. The engine finds the fields by these names. */
public final class ClsHeaderInfo {
    /** In seconds since 1970; 0 when the volume does not know. */
    public long pnFileModDate;
    public boolean plHasMetaData;
    /** Set only for a file that has metadata. */
    public String psExifDateTime;
    /** Set only for a file that has metadata, and only when the full information is <em>not</em> asked for. */
    public String psExifDateTimeOriginal;

    // The rest is set only when the full information is asked for.

    public long pnFileSize;
    public int pnWidth;
    public int pnHeight;
    /** UTF-16LE, or null. */
    public byte[] poFileName;
    /** The file is believed to be whole. */
    public boolean plValid;
    /** Its content is not what its name says. */
    public boolean plExtMismatch;
}
