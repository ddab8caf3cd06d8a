package corvanerescue.test;

import corvanerescue.ClsDriveTemp;
import corvanerescue.ClsHeaderInfo;
import corvanerescue.ClsKVXDriver;
import java.lang.reflect.Array;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import java.util.Random;
import java.util.concurrent.CompletableFuture;

/** Arguments: a small image with photos, and a folder to write in. Calls the exports as no sane program would. */
public final class AnyOrder {
    /** What the exports give before anything exists, where that is not 0, false or null. */
    private static final Map<String, Object> UNPREPARED = Map.of("firstCall", true, "closeEverything", 0xFFFFFFFFL,
            "getHeaderIDOfRecovered", -1L, "getFileTypeFromHeader", 44, "recoverAllImages", -1,
            "dontRecoverFragmented", -1, "getCollationStatus", "", "getFolder", new byte[0],
            "preventSleepMode", 0x80000000, "getTransferError", 1);

    private static final ClsKVXDriver ENGINE = new ClsKVXDriver();
    private static final List<Method> EXPORTS = Arrays.stream(ClsKVXDriver.class.getDeclaredMethods())
            .filter(method -> Modifier.isNative(method.getModifiers()))
            .filter(method -> !method.getName().equals("startDriveNotification"))
            .sorted(Comparator.comparing(Method::getName))
            .toList();

    private static String image;
    private static String folder;

    public static void main(String[] arguments) throws Exception {
        image = arguments[0];
        folder = arguments[1];
        callUnprepared();
        listDrives();
        CompletableFuture<Void> other = CompletableFuture.runAsync(() -> callAtRandom(2, false));
        callAtRandom(1, true);
        other.join();
    }

    private static Object zeroOf(Class<?> type) {
        return type == void.class ? null : Array.get(Array.newInstance(type, 1), 0);
    }

    private static void callUnprepared() throws ReflectiveOperationException {
        for (Method export : EXPORTS) {
            if (!export.getName().startsWith("initialize")) {
                Object result = export.invoke(ENGINE, Arrays.stream(export.getParameterTypes()).map(AnyOrder::zeroOf).toArray());
                Check.equal(result, UNPREPARED.getOrDefault(export.getName(), zeroOf(export.getReturnType())), export.getName());
            }
        }
    }

    private static void listDrives() {
        Thread notifier = new Thread(ENGINE::startDriveNotification);
        notifier.setDaemon(true);
        notifier.start();
        while (!ENGINE.hasStarted()) {
            Thread.onSpinWait();
        }
        ClsDriveTemp[] drives = ENGINE.getAvailableDrives();
        for (ClsDriveTemp drive : drives == null ? new ClsDriveTemp[0] : drives) {
            Check.equal(drive.kind(), drive.name().startsWith("PhysicalDrive") ? 2 : 3, "the kind of " + drive);
            Check.that(drive.size() > 0 && drive.volumeLabel() != null, "the size and label of " + drive);
        }
        Check.equal(ENGINE.getDriveNameForPath("E:\\photos"), "E", "the drive of a path");
    }

    /** Begins each round part of the way into a proper run, so that the calls have something to break. */
    private static void callAtRandom(long seed, boolean prepare) {
        Random random = new Random(seed);
        for (int round = 0; round < 60; round++) {
            if (prepare) {
                List<Runnable> steps = List.of(ENGINE::initializePhotos, ENGINE::initializeCollation,
                        () -> ENGINE.analyzeDrive(image, 0, false), () -> ENGINE.analyzePartition(0),
                        () -> ENGINE.setPIM(folder + "/" + random.nextLong(), 65536, 0), ENGINE::createPartitionObjects,
                        ENGINE::decodeFileTable, () -> ENGINE.determineBlocksForMapping(false),
                        () -> ENGINE.mappingCollationMemory(0), ENGINE::startCollation);
                steps.subList(0, 5 + random.nextInt(6)).forEach(Runnable::run);
            }
            for (int call = 0; call < 70; call++) {
                Method export = EXPORTS.get(random.nextInt(EXPORTS.size()));
                try {
                    export.invoke(ENGINE, Arrays.stream(export.getParameterTypes())
                            .map(type -> anyValue(export, type, random)).toArray());
                } catch (ReflectiveOperationException e) {
                    throw new AssertionError(export.getName(), e);
                }
            }
        }
    }

    private static Object anyValue(Method export, Class<?> type, Random random) {
        boolean writes = export.getName().equals("savePhoto") || export.getName().equals("setPIM");
        Object[] choices = switch (type.getSimpleName()) {
            case "int" -> new Object[] {0, 0, 0, 0, 0, 0, 1, 2, 3, -1, 4096, Integer.MIN_VALUE, writes ? 0 : Integer.MAX_VALUE};
            case "long" -> new Object[] {0L, 1L, 2L, 2L, 3L, 3L, 4L, -1L, Long.MAX_VALUE, Long.MIN_VALUE};
            case "double" -> new Object[] {0.0, 0.1, -1.0, Double.NaN};
            case "boolean" -> new Object[] {true, false};
            case "String" -> new Object[] {null, "", folder + "/\uD800" + random.nextInt(4), writes ? folder : image};
            case "int[]" -> new Object[] {null, new int[1], new int[] {11, -7}};
            default -> new Object[] {null, new Object(), new ClsHeaderInfo(), new ClsHeaderInfo()};
        };
        return choices[random.nextInt(choices.length)];
    }
}
