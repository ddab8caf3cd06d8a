package corvanerescue.host;

import corvanerescue.ClsKVXDriver;
import java.nio.file.Path;
import java.util.HashSet;
import java.util.Locale;
import java.util.Map;
import java.util.Set;
import java.util.TreeMap;

/** Takes the engine through one partition, and saves what each step finds. */
final class PartitionScan {
    private static final int SMALL_GAP = 7;
    private static final int LARGE_GAP = 8;
    /** What recoverAllImages returns when the time that the host gave it ended the search. */
    private static final int TIMED_OUT = -2;

    private final ClsKVXDriver engine;
    private final int partition;
    private final PhotoSaver saver;
    private final Progress progress;
    private final Report report;

    private final Set<Long> savedIds = new HashSet<>();
    /** Files that a later step may still complete, by id. */
    private final Map<Long, FoundFile> incomplete = new TreeMap<>();
    /** The size of the clusters of the deleted files that were confirmed, and so need no scanning. */
    private long deletedBytes;

    PartitionScan(ClsKVXDriver engine, int partition, PhotoSaver saver, Progress progress, Report report) {
        this.engine = engine;
        this.partition = partition;
        this.saver = saver;
        this.progress = progress;
        this.report = report;
    }

    /** Afterwards the engine holds none of the store's files, which may then be deleted. */
    void run(Path storeFile) {
        if (!require(engine.analyzePartition(partition), "cannot be read")
                || engine.getPartitionType(partition) == SMALL_GAP) {
            return;
        }
        progress.clear();
        System.out.println(describe());
        String noStore = "was not scanned: its temporary file cannot be made";
        if (require(engine.setPIM(storeFile.toString(), 0, partition), noStore)) {
            if (require(engine.createPartitionObjects(), "cannot be read")) {
                scan();
            }
            engine.closeCorvane();
        }
    }

    private void scan() {
        boolean hasTable = engine.wasFileSystemInitialized(partition) && readFileTable();
        if (!progress.isStopped() && engine.determineBlocksForMapping(hasTable)) {
            if (hasTable) {
                confirmDeletedFiles();
            }
            carve();
        }
    }

    private String describe() {
        String content = engine.wasFileSystemInitialized(partition) ? engine.getFileSystem(partition)
                : engine.getPartitionType(partition) == LARGE_GAP ? "unpartitioned space" : "no known file system";
        return String.format(Locale.ROOT, "Partition %d of %d: %s, %.1f MiB", partition + 1, engine.getPartitionCount(),
                content, engine.getPartitionSize(partition) / (1024.0 * 1024));
    }

    /** Saves the live photos, also those of a table that can be read only in part. */
    private boolean readFileTable() {
        progress.begin("reading the file table");
        boolean decoded = engine.decodeFileTable();
        if (!decoded) {
            progress.clear();
            System.out.println("  The file table is damaged, so all of the partition is scanned.");
        }
        progress.begin("checking file types");
        require(engine.validatePhotoExtn(), "has files whose type could not be recorded");
        progress.begin("saving live photos");
        collect(FoundFile.ACTIVE);
        return decoded;
    }

    private void confirmDeletedFiles() {
        progress.begin("checking deleted files");
        require(engine.logCarve(), "has deleted files that could not be checked");
        collect(FoundFile.VALIDATED_DELETED);
    }

    private void carve() {
        progress.begin("scanning", engine::getCollationProgress);
        require(scanWindows(), "was not scanned to its end");
        engine.releaseCollationMemory();

        progress.begin("sizing raw files and bitmaps");
        require(engine.startSizeCarver(null), "has files whose size could not be recorded");
        collect(FoundFile.SIZE_CARVED);
        for (FoundFile file : incomplete.values()) {
            if (!progress.isStopped()) {
                saver.save(file, Category.PARTIAL);
            }
        }
    }

    private boolean scanWindows() {
        int searchSeconds = ReassemblySettings.searchSeconds(engine.getPartitionSize(partition));
        String fileSystem = engine.wasFileSystemInitialized(partition) ? engine.getFileSystem(partition) : "";
        ReassemblySettings.applyTo(engine, searchSeconds, fileSystem);
        int windowsCutShort = 0;
        boolean loaded = !progress.isStopped() && engine.mappingCollationMemory(partition);
        if (!loaded && deletedBytes > 0 && deletedBytes >= engine.getFreeSpace(partition)) {
            return true;  // The deleted files took up all of the free space.
        }
        boolean scanned = false;
        while (loaded && engine.startCollation()) {
            collect(FoundFile.CARVED_HEADER);
            int reassembly = engine.recoverAllImages();
            if (reassembly == TIMED_OUT) {
                windowsCutShort++;
            } else {
                require(reassembly > 0, "has photos whose reassembly was not finished");
            }
            collect(FoundFile.REASSEMBLED);
            if (!engine.isThereMoreToMap()) {
                scanned = true;
                break;
            }
            loaded = engine.mapNextBlocksInDisk(true);
        }
        if (windowsCutShort > 0 && !progress.isStopped()) {
            report.problem(cutShort(searchSeconds, windowsCutShort));
        }
        return scanned;
    }

    /** The photos of a window that was cut short were saved as far as they had been put together. */
    private String cutShort(int searchSeconds, int windows) {
        String where = windows == 1 ? "" : String.format(Locale.ROOT, " in %d parts of it", windows);
        return String.format(Locale.ROOT, "Partition %d: the search for missing pieces of photos was cut short after %d "
                + "seconds%s, so photos may be missing from %s/.", partition + 1, searchSeconds, where,
                Category.REASSEMBLED.folder());
    }

    /** Goes through the records that the last step made, all of which are in the given state. */
    private void collect(int state) {
        engine.isRecoveredAvailable();
        for (long id; !progress.isStopped() && (id = engine.getHeaderIDOfRecovered()) >= 0; ) {
            FoundFile file = new FoundFile(id, state, partition);
            if (savedIds.contains(id) || state == FoundFile.ACTIVE && !saver.isPhoto(file)) {
                continue;
            }
            if (state == FoundFile.ACTIVE || engine.isRecoveryValid(id, state, partition)) {
                incomplete.remove(id);
                savedIds.add(id);
                long size = saver.save(file, categoryOf(state));
                if (state == FoundFile.VALIDATED_DELETED) {
                    deletedBytes += size + Math.floorMod(-size, engine.getClusterSize(partition));
                }
            } else {
                incomplete.put(id, file);
            }
        }
    }

    private static Category categoryOf(int state) {
        return switch (state) {
            case FoundFile.ACTIVE -> Category.LIVE;
            case FoundFile.VALIDATED_DELETED -> Category.DELETED;
            case FoundFile.REASSEMBLED -> Category.REASSEMBLED;
            default -> Category.CARVED;
        };
    }

    /** After a stop every step fails, and that is no news. */
    private boolean require(boolean succeeded, String failure) {
        if (!succeeded && !progress.isStopped()) {
            report.problem("Partition " + (partition + 1) + " " + failure + ".");
        }
        return succeeded;
    }
}
