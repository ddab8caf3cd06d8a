package corvanerescue.test;

import java.util.Objects;

/** A failed check ends the program with a stack trace and a status other than 0. */
final class Check {
    private Check() {}

    static void that(boolean condition, String what) {
        if (!condition) {
            throw new AssertionError(what);
        }
    }

    static void equal(Object actual, Object expected, String what) {
        that(Objects.deepEquals(actual, expected), what + " is " + actual + ", not " + expected);
    }
}
