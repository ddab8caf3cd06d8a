package corvanerescue.test;

import corvanerescue.ClsKVXDriver;

/** Arguments: a large blank image, and a name for the store. A second thread stops the scan once it has moved. */
public final class Stopping {
    public static void main(String[] arguments) throws InterruptedException {
        ClsKVXDriver engine = new ClsKVXDriver();
        Check.that(engine.initializePhotos() && engine.initializeCollation() && engine.analyzeDrive(arguments[0], 0, false)
                && engine.analyzePartition(0) && engine.setPIM(arguments[1], 0, 0) && engine.overridePartition(32768, 0)
                && engine.determineBlocksForMapping(true) && engine.mappingCollationMemory(0), "start");

        Thread poller = new Thread(() -> {
            while (engine.getProgress() == 0) {
                Thread.onSpinWait();
            }
            engine.stopProcess();
        });
        poller.setDaemon(true);
        poller.start();
        while (engine.startCollation() && engine.isThereMoreToMap() && engine.mapNextBlocksInDisk(true)) {
            // On to the next window.
        }

        Check.that(engine.getProgress() > 0, "the progress moved");
        Check.that(engine.getCollationProgress() < 100, "the scan ended before the medium did");
        Check.that(!engine.mapNextBlocksInDisk(true) && !engine.isThereMoreToMap(), "nothing more is mapped");
        Check.equal(engine.recoverAllImages(), -1, "a reassembly after the stop");
        engine.closeEverything();
    }
}
