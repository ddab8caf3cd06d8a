package corvanerescue.host;

import corvanerescue.ClsKVXDriver;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import java.util.function.IntSupplier;

/** The second thread: it shows how far the engine is, and passes a stop on to it. */
final class Progress {
    private static final int POLL_MILLISECONDS = 100;
    private static final int PERCENT_PER_LINE = 25;

    private final ClsKVXDriver engine;
    /** A terminal gets one line that is written over; a file or a pipe gets a line now and then. */
    private final boolean onTerminal = System.console() != null;
    private volatile boolean stopped;
    private String activity;
    private IntSupplier percentage;
    private int shownSteps;

    Progress(ClsKVXDriver engine) {
        this.engine = engine;
        Executors.newSingleThreadScheduledExecutor(task -> {
            Thread thread = new Thread(task, "progress");
            thread.setDaemon(true);
            return thread;
        }).scheduleWithFixedDelay(this::poll, POLL_MILLISECONDS, POLL_MILLISECONDS, TimeUnit.MILLISECONDS);
    }

    void begin(String newActivity) {
        begin(newActivity, engine::getProgress);
    }

    synchronized void begin(String newActivity, IntSupplier newPercentage) {
        activity = newActivity;
        percentage = newPercentage;
        shownSteps = 0;
    }

    /** Ends the activity, so that other lines can be printed. */
    synchronized void clear() {
        activity = null;
        if (onTerminal) {
            System.out.print("\r\033[K");
        }
    }

    void stop() {
        stopped = true;
        engine.stopProcess();
    }

    boolean isStopped() {
        return stopped;
    }

    private synchronized void poll() {
        // A stop reaches only the operation that is running, so it is repeated for one that was just starting.
        if (stopped) {
            engine.stopProcess();
        }
        if (activity == null) {
            return;
        }
        int percent = percentage.getAsInt();
        String line = "  " + activity + ": " + percent + "%";
        if (onTerminal) {
            System.out.print("\r" + line + "\033[K");
        } else if (percent / PERCENT_PER_LINE > shownSteps) {
            shownSteps = percent / PERCENT_PER_LINE;
            System.out.println(line);
        }
    }
}
