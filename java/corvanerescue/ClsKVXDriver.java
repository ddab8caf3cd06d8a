package corvanerescue;

/**
 * The engine. Its state belongs to the process, so all instances are the same one. No method throws: each reports a
 * failure by its result, and the reason on the standard error stream. docs/api.md describes every call and their order.
 */
public final class ClsKVXDriver {
    static {
        System.loadLibrary("corvane");
    }

    // Run control.

    public native boolean firstCall();
    public native boolean initializePhotos();
    public native int getProgress();
    public native int stopProcess();
    public native int preventSleepMode(boolean keepAwake);
    public native void closeCorvane();
    public native long closeEverything();
    public native int getSaveError();
    public native int getTransferError();

    // Drives and the desktop.

    public native int startDriveNotification();
    public native int stopDriveNotification();
    public native boolean hasStarted();
    public native boolean hasChanged();
    public native ClsDriveTemp[] getAvailableDrives();
    public native long getDriveSizeLowLevel(String path);
    public native String getDriveNameForPath(String path);
    public native long getFileSizeOfDiskImage(String path);
    public native byte[] getFolder();
    public native boolean showFolder(String path);

    // The medium and its partitions.

    public native boolean analyzeDrive(String path, long diskSize, boolean ignored);
    public native boolean reOpenDrive(String path, long ignoredSize, boolean ignored);
    public native long getDecodedDriveSize();
    public native int getPartitionCount();
    public native long getPartitionSize(int partition);
    public native int getPartitionType(int ignored);
    public native long getFSStartingCluster(int partition);
    public native boolean analyzePartition(int partition);
    public native boolean setPIM(String storeFile, int segmentSize, int partition);
    public native boolean createPartitionObjects();
    public native long overrideDisk(int clusterSize, long offset, String path);
    public native int overrideDiskImage(int clusterSize, long offset, String path);
    public native boolean overridePartition(int clusterSize, long offset);

    // The current partition.

    public native boolean wasFileSystemInitialized(int partition);
    public native boolean wasDriveFormatted(int partition);
    public native String getFileSystem(int partition);
    public native String getVolumeName(int partition);
    public native long getFreeSpace(int partition);
    public native long getSectorSize(int partition);
    public native long getClusterSize(int partition);
    public native long getTotalClusterCount(int partition);
    public native long getPartitionOffset(int partition);
    public native long getFileSystemOffset(int partition);

    // Scanning.

    public native boolean initializeCollation();
    public native boolean decodeFileTable();
    public native boolean determineBlocksForMapping(boolean freeSpaceOnly);
    public native boolean validatePhotoExtn();
    public native boolean logCarve();
    public native void setFragweaveParams(int maxNumberCalls, int maxFragmentsForward, int maxFragmentsBackward,
            double thresholdFwd, double thresholdBwd, double thresholdSequential, double thresholdIgnoreMatch,
            boolean ignoreZeroes, boolean enforceThreshFooterFragment, int secsForcedTermination);
    public native boolean mappingCollationMemory(int partition);
    public native boolean startCollation();
    public native boolean isThereMoreToMap();
    public native boolean mapNextBlocksInDisk(boolean fragweaveOn);
    public native int getCollationProgress();
    public native String getCollationStatus();
    public native int recoverAllImages();
    public native int dontRecoverFragmented();
    public native void releaseCollationMemory();
    public native boolean startSizeCarver(int[] fileTypes);

    // Recovered files, each named by its id, its state and its partition.

    public native boolean isRecoveredAvailable();
    public native long getHeaderIDOfRecovered();
    public native void initHeaders(Object header, int ignored, int alsoIgnored);
    public native boolean getQuickHeaderInfo(long id, int state, int partition, Object header, boolean full);
    public native byte[] getFileName(long id, int state, int partition);
    public native int getFileTypeFromHeader(long id, int state, int partition);
    public native boolean isRecoveryValid(long id, int state, int partition);
    public native long getRecoveredSize(long id, int state, int partition);
    public native void getResolution(long id, int state, int partition, int[] widthHeight);
    public native byte[] getStoredThumbnail(long id, int state, int partition, int index);
    public native byte[] getImage(long id, int state, int partition, int index);
    public native byte[] getScaledImage(long id, int state, int partition, int width, int height, boolean keepAspect,
            boolean force);
    public native boolean savePhoto(long id, int state, int partition, long sizeLimit, String path);
}
