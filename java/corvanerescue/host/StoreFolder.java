package corvanerescue.host;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * A temporary folder for the files in which the engine keeps its records, with a folder of its own for each partition.
 * A partition's folder is deleted as soon as the partition is done, so that the run holds the store of one partition
 * at a time however many partitions the medium claims.
 */
final class StoreFolder {
    private final Path folder;

    StoreFolder() throws IOException {
        folder = Files.createTempDirectory("corvane-store-").toAbsolutePath();
    }

    /** The name of the store's first file. The engine puts the files that follow it beside it. */
    Path fileFor(int partition) {
        File partitionFolder = folderOf(partition).toFile();
        partitionFolder.mkdir();  // When this fails, so does the making of the store, which says so.
        return partitionFolder.toPath().resolve("store");
    }

    /** Deletes the partition's store. The engine must have let go of its files, as closeCorvane does. */
    void release(int partition) {
        delete(folderOf(partition).toFile());
    }

    void delete() {
        delete(folder.toFile());
    }

    private Path folderOf(int partition) {
        return folder.resolve("partition" + partition);
    }

    /** A folder and what it holds, two levels deep. */
    private static void delete(File target) {
        File[] files = target.listFiles();
        for (File file : files == null ? new File[0] : files) {
            File[] inner = file.listFiles();
            for (File innerFile : inner == null ? new File[0] : inner) {
                innerFile.delete();
            }
            file.delete();
        }
        target.delete();
    }
}
