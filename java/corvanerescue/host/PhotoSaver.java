package corvanerescue.host;

import corvanerescue.ClsHeaderInfo;
import corvanerescue.ClsKVXDriver;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.FileTime;
import java.util.concurrent.TimeUnit;

/** Has the engine save files, each at its true size and with the name and date that the volume knows. */
final class PhotoSaver {
    private static final int BMP = 1;
    private static final int JPEG = 11;
    private static final int GIF = 16;
    /** From PNG to ERF, the types are all pictures, most of them camera raw formats. */
    private static final int PNG = 26;
    private static final int ERF = 42;

    private static final int READ_FAILED = 5;
    private static final int WRITE_FAILED = 6;
    private static final String UNREADABLE = "reading it from the medium failed";

    private final ClsKVXDriver engine;
    private final OutputFolder output;
    private final Report report;
    private final ClsHeaderInfo header = new ClsHeaderInfo();

    PhotoSaver(ClsKVXDriver engine, Path outDir, Report report) {
        this.engine = engine;
        this.output = new OutputFolder(outDir);
        this.report = report;
        engine.initHeaders(header, 0, 0);
    }

    boolean isPhoto(FoundFile file) {
        int type = engine.getFileTypeFromHeader(file.id(), file.state(), file.partition());
        return type == BMP || type == JPEG || type == GIF || type >= PNG && type <= ERF;
    }

    /** Returns the size of the file, whether or not it could be saved. */
    long save(FoundFile file, Category category) {
        byte[] storedName = engine.getFileName(file.id(), file.state(), file.partition());
        String name = OutputFolder.safeName(storedName == null ? "" : new String(storedName, StandardCharsets.UTF_16LE),
                category != Category.LIVE);
        long size = engine.getRecoveredSize(file.id(), file.state(), file.partition());
        try {
            if (size == 0 && category != Category.LIVE) {
                throw new IOException(UNREADABLE);
            }
            Path path = copy(file, size, output.createFile(category, name));
            if (Files.size(path) < size) {
                // The volume has fewer clusters for the file than its size needs.
                category = Category.PARTIAL;
                path = output.move(path, category, name);
            }
            restoreDate(file, path);
            report.saved(category);
        } catch (IOException e) {
            report.problem(name + " could not be saved: " + e.getMessage() + ".");
        }
        return size;
    }

    private Path copy(FoundFile file, long size, Path path) throws IOException {
        if (engine.savePhoto(file.id(), file.state(), file.partition(), size, path.toString())) {
            return path;
        }
        Files.deleteIfExists(path);
        throw new IOException(switch (engine.getSaveError()) {
            case READ_FAILED -> UNREADABLE;
            case WRITE_FAILED -> "writing it failed; the disk may be full";
            default -> "the engine reported error " + engine.getSaveError();
        });
    }

    private void restoreDate(FoundFile file, Path path) throws IOException {
        if (engine.getQuickHeaderInfo(file.id(), file.state(), file.partition(), header, false)
                && header.pnFileModDate != 0) {
            Files.setLastModifiedTime(path, FileTime.from(header.pnFileModDate, TimeUnit.SECONDS));
        }
    }
}
