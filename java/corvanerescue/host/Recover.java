package corvanerescue.host;

import corvanerescue.ClsKVXDriver;
import java.io.IOException;
import java.nio.file.Path;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;

/**
 * Recovers the photos of one medium into a folder. It is started by scripts/recover, which gives it data/ as its current
 * directory and a log file as its standard error stream.
 */
public final class Recover {
    private static final int SUCCESS = 0;
    private static final int FAILURE = 1;
    private static final int USAGE = 2;
    /** Reading a file table cannot be stopped. After Ctrl-C it is given this long to end by itself. */
    private static final int SECONDS_TO_STOP = 3;
    private static final String STOPPED = "Stopped before the whole medium was scanned.";

    private final ClsKVXDriver engine = new ClsKVXDriver();
    private final Progress progress = new Progress(engine);
    private final Report report = new Report();
    private final CountDownLatch finished = new CountDownLatch(1);
    private final StoreFolder stores;

    private Recover() throws IOException {
        stores = new StoreFolder();
    }

    public static void main(String[] arguments) {
        if (arguments.length != 2) {
            System.err.println("Usage: Recover MEDIUM OUT_DIR");
            System.exit(USAGE);
        }
        try {
            System.exit(new Recover().run(Path.of(arguments[0]), Path.of(arguments[1])));
        } catch (IOException e) {
            Report.complain("No temporary folder can be made: " + e.getMessage());
            System.exit(FAILURE);
        }
    }

    private int run(Path medium, Path outDir) {
        Runtime.getRuntime().addShutdownHook(new Thread(this::shutDown));
        engine.firstCall();
        engine.preventSleepMode(true);
        if (open(medium)) {
            PhotoSaver saver = new PhotoSaver(engine, outDir, report);
            for (int partition = 0; partition < engine.getPartitionCount() && !progress.isStopped(); partition++) {
                new PartitionScan(engine, partition, saver, progress, report).run(stores.fileFor(partition));
                stores.release(partition);
            }
            progress.clear();
            if (progress.isStopped()) {
                report.problem(STOPPED);
            }
            report.printSummary(outDir);
        }
        engine.closeEverything();
        engine.preventSleepMode(false);
        report.printProblems();
        finished.countDown();
        return exitCode();
    }

    private boolean open(Path medium) {
        if (!engine.initializePhotos() || !engine.initializeCollation()) {
            report.problem("The engine cannot read its data files.");
        } else if (!engine.analyzeDrive(medium.toString(), 0, false)) {
            report.problem(medium + " cannot be read as a drive or a disk image.");
        }
        return !report.hasProblems();
    }

    private int exitCode() {
        return finished.getCount() > 0 || report.hasProblems() ? FAILURE : SUCCESS;
    }

    /** Runs at every exit, Ctrl-C included. */
    private void shutDown() {
        progress.stop();
        try {
            if (!finished.await(SECONDS_TO_STOP, TimeUnit.SECONDS)) {
                Report.complain(STOPPED);
            }
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        stores.delete();
        Runtime.getRuntime().halt(exitCode());
    }
}
