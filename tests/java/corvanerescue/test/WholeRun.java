package corvanerescue.test;

import corvanerescue.ClsHeaderInfo;
import corvanerescue.ClsKVXDriver;
import java.awt.image.BufferedImage;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import javax.imageio.ImageIO;

/**
 * Takes one medium through every step, and compares what the engine says of each JPEG with what Java's own decoders say.
 *
 * <p>Arguments: the image, the name of its file system, and a folder of what must be found. That has a folder for each
 * record state, with the files in the order of their ids and named "order-name"; a carved file's name is not compared.
 */
public final class WholeRun {
    private static final int JPEG = 11;
    private static final String EXIF_DATE = "2021:03:04 05:06:07";
    /** As the file holds it, this is no valid UTF-8. */
    private static final String EXIF_ORIGINAL_DATE = "\u00FF\u00C0 2020:01:02";

    private final ClsKVXDriver engine = new ClsKVXDriver();
    private final Path expected;
    private int partition;

    private WholeRun(Path expected) {
        this.expected = expected;
    }

    public static void main(String[] arguments) throws IOException {
        WholeRun run = new WholeRun(Path.of(arguments[2]));
        run.open(arguments[0], arguments[1]);
        run.scan(arguments[0]);
    }

    private void open(String image, String fileSystem) throws IOException {
        Check.that(engine.firstCall() && engine.initializePhotos() && engine.initializeCollation(), "start");
        engine.initHeaders(new ClsHeaderInfo(), 0, 0);
        Check.equal(engine.getFileSizeOfDiskImage(image), Files.size(Path.of(image)), "the image's size");
        Check.that(engine.analyzeDrive(image, engine.getFileSizeOfDiskImage(image), false), "analyzeDrive");
        while (engine.analyzePartition(partition) && !engine.wasFileSystemInitialized(partition)) {
            partition++;
        }

        Check.equal(engine.getFileSystem(partition), fileSystem, "the file system");
        Check.equal(engine.getVolumeName(partition + 1), null, "another partition's name");
        Check.equal(engine.getSectorSize(partition), 512L, "the sector size");
        Check.equal(engine.getFSStartingCluster(partition), fileSystem.startsWith("Fat") ? 2L : 0L, "the first cluster");
        long dataStart = engine.getPartitionOffset(partition) + engine.getFileSystemOffset(partition);
        long dataSize = engine.getTotalClusterCount(partition) * engine.getClusterSize(partition);
        Check.that(dataSize > 0 && dataStart + dataSize <= engine.getDecodedDriveSize(), "the clusters lie on the medium");

        Path store = expected.resolve("störe 写");
        Check.that(engine.setPIM(store.toString(), 0, partition) && engine.createPartitionObjects(), "the store");
        Check.equal(Files.size(store), 4L << 20, "the segment's size");
    }

    private void scan(String image) throws IOException {
        Check.that(engine.decodeFileTable() && engine.validatePhotoExtn(), "the file table");
        expectBatch(0);
        if (engine.determineBlocksForMapping(true)) {
            Check.that(engine.logCarve(), "logCarve");
            expectBatch(4);
            Check.that(engine.mappingCollationMemory(partition) && engine.startCollation(), "the collation");
            Check.equal(engine.getCollationStatus(), "Collation completed!", "the status");
            Check.equal(engine.getCollationProgress(), 100, "the progress");
            Check.that(!engine.isThereMoreToMap(), "one window is all");
            Check.that(engine.reOpenDrive(image, 0, false), "reOpenDrive");
            expectBatch(2);
            Check.equal(engine.recoverAllImages(), 1, "recoverAllImages");
            engine.closeCorvane();
            expectBatch(3);
            Check.that(engine.startSizeCarver(new int[0]), "the size carver");
        }
        Check.equal(engine.closeEverything(), 0xFFFFFFFFL, "closeEverything");
    }

    private void expectBatch(int state) throws IOException {
        List<Long> ids = new ArrayList<>();
        engine.isRecoveredAvailable();
        for (long id; (id = engine.getHeaderIDOfRecovered()) != -1; ) {
            if (engine.getFileTypeFromHeader(id, state, partition) == JPEG && !ids.contains(id)) {
                ids.add(id);
            }
        }

        Path folder = Files.createDirectories(expected.resolve(String.valueOf(state)));
        List<Path> files = Files.list(folder).sorted().toList();
        Check.equal(ids.size(), files.size(), "the number of JPEGs in state " + state);
        for (int i = 0; i < ids.size(); i++) {
            expectFile(ids.get(i), state, files.get(i));
            expectPictures(ids.get(i), state, Files.readAllBytes(files.get(i)));
        }
    }

    private void expectFile(long id, int state, Path original) throws IOException {
        Path saved = expected.resolve("säved 写😀.jpg");
        long size = engine.getRecoveredSize(id, state, partition);
        Check.that(engine.savePhoto(id, state, partition, size, saved.toString()), "saving " + original);
        Check.equal(Files.mismatch(saved, original), -1L, "the first difference from " + original);
        Check.that(!engine.savePhoto(id, state, partition, size, "/dev/full"), "a full disk is a failure");
        Check.equal(engine.getSaveError(), 6, "the save error");

        ClsHeaderInfo header = new ClsHeaderInfo();
        Check.that(engine.getQuickHeaderInfo(id, state, partition, header, false), "the quick header");
        Check.equal(header.psExifDateTime, EXIF_DATE, "the Exif date");
        Check.equal(header.psExifDateTimeOriginal, EXIF_ORIGINAL_DATE, "the original Exif date");
        Check.that(engine.getQuickHeaderInfo(id, state, partition, header, true), "the full header");
        Check.that(header.plValid && engine.isRecoveryValid(id, state, partition) && header.pnFileSize == size, "whole");
        Check.equal(header.poFileName, engine.getFileName(id, state, partition), "the header's name");
        Check.that(!engine.getQuickHeaderInfo(id, state, partition, "no header", true), "another class is refused");

        if (state == 0 || state == 4) {
            String name = new String(header.poFileName, StandardCharsets.UTF_16LE).split("\0")[0];
            Check.equal(name, original.getFileName().toString().split("-", 2)[1], "the name");
            Check.equal(header.plExtMismatch, !name.endsWith(".jpg"), "the mismatch of " + name);
            Check.equal(header.pnFileModDate, Files.getLastModifiedTime(original).toMillis() / 1000, "the date");
        }
    }

    private void expectPictures(long id, int state, byte[] original) throws IOException {
        BufferedImage picture = decode(original);
        int[] resolution = new int[2];
        engine.getResolution(id, state, partition, resolution);
        Check.equal(resolution, new int[] {picture.getWidth(), picture.getHeight()}, "the resolution");
        Check.equal(decode(engine.getImage(id, state, partition, 0)).getWidth(), picture.getWidth(), "the image's width");

        BufferedImage thumbnail = decode(engine.getStoredThumbnail(id, state, partition, 0));
        Check.equal(thumbnail.getWidth(), 160, "the thumbnail's width");
        Check.equal(engine.getStoredThumbnail(id, state, partition, 5), null, "a sixth thumbnail");
        Check.equal(engine.getTransferError(), 2, "the transfer error");

        BufferedImage preview = decode(engine.getScaledImage(id, state, partition, 80, 80, true, false));
        Check.equal(new int[] {preview.getWidth(), preview.getHeight()}, new int[] {80, 60}, "the preview's size");
        double difference = 0;
        for (int y = 0; y < 60; y++) {
            for (int x = 0; x < 80; x++) {
                difference += Math.abs(red(preview, x, y) - red(thumbnail, 2 * x, 2 * y)) / (80.0 * 60);
            }
        }
        Check.that(difference < 12, "the preview differs from the thumbnail by " + difference);
    }

    private static BufferedImage decode(byte[] file) throws IOException {
        return ImageIO.read(new ByteArrayInputStream(file));
    }

    private static int red(BufferedImage picture, int x, int y) {
        return picture.getRGB(x, y) >> 16 & 0xFF;
    }
}
