package corvanerescue.host;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.HashMap;
import java.util.Map;
import java.util.regex.Pattern;

/** Gives out new files below one folder. Names come from a medium, so they may be anything. */
final class OutputFolder {
    /** Leaves room for a number within the 255 bytes that file systems allow. */
    private static final int LONGEST_NAME_IN_BYTES = 240;
    private static final int LONGEST_EXTENSION = 8;
    /** FAT writes this over the first letter of a deleted file's short name. */
    private static final String DELETED_MARK = "\u00E5";
    private static final Pattern FORBIDDEN = Pattern.compile("[/\\\\:*?\"<>|\\p{Cc}\\p{Cs}]");

    private final Path root;
    /** How often each name has been tried, so that a thousand files of one name do not try a million. */
    private final Map<Path, Integer> uses = new HashMap<>();

    OutputFolder(Path root) {
        this.root = root;
    }

    /** One visible file name, as near to the given one as can be. */
    static String safeName(String stored, boolean deleted) {
        String name = FORBIDDEN.matcher(stored.split("\0", -1)[0]).replaceAll("_");
        if (name.startsWith(".") || deleted && name.startsWith(DELETED_MARK)) {
            name = "_" + name.substring(1);
        }
        String stem = stemOf(name);
        String extension = name.substring(stem.length());
        while ((stem + extension).getBytes(StandardCharsets.UTF_8).length > LONGEST_NAME_IN_BYTES) {
            stem = stem.substring(0, stem.offsetByCodePoints(stem.length(), -1));
        }
        return name.isEmpty() ? "unnamed" : stem + extension;
    }

    /** Makes an empty file that did not exist. A name that is taken gets a number: "a (2).jpg". */
    Path createFile(Category category, String name) throws IOException {
        Path folder = root.resolve(category.folder());
        if (!Files.isDirectory(folder)) {
            Files.createDirectories(folder);
        }
        String stem = stemOf(name);
        while (true) {
            int use = uses.merge(folder.resolve(name), 1, Integer::sum);
            String numbered = use == 1 ? name : stem + " (" + use + ")" + name.substring(stem.length());
            try {
                return Files.createFile(folder.resolve(numbered));
            } catch (FileAlreadyExistsException taken) {
                // Try the next number.
            }
        }
    }

    Path move(Path file, Category category, String name) throws IOException {
        return Files.move(file, createFile(category, name), StandardCopyOption.REPLACE_EXISTING);
    }

    private static String stemOf(String name) {
        int dot = name.lastIndexOf('.');
        return dot > 0 && name.length() - dot <= LONGEST_EXTENSION ? name.substring(0, dot) : name;
    }
}
