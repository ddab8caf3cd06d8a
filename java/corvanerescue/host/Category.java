package corvanerescue.host;

import java.util.Locale;

/** How a file was found. Each has its own folder. */
enum Category {
    LIVE("still listed on the volume"),
    DELETED("deleted, and found intact"),
    CARVED("found whole in free space"),
    REASSEMBLED("put together from pieces"),
    PARTIAL("only a part was found");

    final String meaning;

    Category(String meaning) {
        this.meaning = meaning;
    }

    String folder() {
        return name().toLowerCase(Locale.ROOT);
    }
}
