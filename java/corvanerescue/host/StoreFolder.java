package corvanerescue.host;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;

/** A temporary folder for the files in which the engine keeps its records. The engine never deletes them itself. */
final class StoreFolder {
    private final Path folder;

    StoreFolder() throws IOException {
        folder = Files.createTempDirectory("corvane-store-").toAbsolutePath();
    }

    Path fileFor(int partition) {
        return folder.resolve("partition" + partition);
    }

    void delete() {
        File[] files = folder.toFile().listFiles();
        for (File file : files == null ? new File[0] : files) {
            file.delete();
        }
        folder.toFile().delete();
    }
}
