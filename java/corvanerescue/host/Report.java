package corvanerescue.host;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.EnumMap;
import java.util.List;
import java.util.Map;

/** What was saved and what went wrong. */
final class Report {
    private static final int PROBLEMS_SHOWN = 10;

    private final Map<Category, Integer> saved = new EnumMap<>(Category.class);
    private final List<String> problems = new ArrayList<>();

    /** The engine writes to the standard error stream too. scripts/recover knows our lines by this beginning. */
    static void complain(String sentence) {
        System.err.println("recover: " + sentence);
    }

    void saved(Category category) {
        saved.merge(category, 1, Integer::sum);
    }

    synchronized void problem(String sentence) {
        problems.add(sentence);
    }

    synchronized boolean hasProblems() {
        return !problems.isEmpty();
    }

    void printSummary(Path outDir) {
        int total = saved.values().stream().mapToInt(Integer::intValue).sum();
        if (total == 0) {
            System.out.println(hasProblems() ? "Nothing was saved." : "No photos were found.");
            return;
        }
        System.out.println("Saved " + total + (total == 1 ? " file in " : " files in ") + outDir);
        saved.forEach((category, count) ->
                System.out.printf("%6d  %-13s %s%n", count, category.folder() + "/", category.meaning));
    }

    synchronized void printProblems() {
        problems.stream().limit(PROBLEMS_SHOWN).forEach(Report::complain);
        if (problems.size() > PROBLEMS_SHOWN) {
            complain("There were " + (problems.size() - PROBLEMS_SHOWN) + " more problems.");
        }
    }
}
