/*
 * Runs a command with its three standard streams tied to files in a temporary folder, which is
 * deleted on return or throw.
 */
#include "support/Shell.h"

#include <cstdlib>
#include <stdexcept>

#include "support/TempDir.h"

namespace Reassembly::test {

Bytes run(const std::string& command, ByteView input) {
    const TempDir streams;
    writeFile(streams / "in", input);
    // The parentheses make the redirections cover a whole list of commands, and the newline keeps
    // a trailing comment from swallowing the closing one.
    const std::string script = "export PATH=\"$PATH:/usr/sbin:/sbin\" LC_ALL=C.UTF-8 TZ=UTC; (" + command + "\n) <" +
                               shellWord(streams / "in") + " >" + shellWord(streams / "out") + " 2>" +
                               shellWord(streams / "err");
    if (std::system(script.c_str()) != 0) {
        throw std::runtime_error(command + " failed: " + std::string(ByteView(readFile(streams / "err")).text()));
    }
    return readFile(streams / "out");
}

std::string shellWord(const std::filesystem::path& path) {
    std::string word = "'";
    // A quote closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (const char c : path.string()) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

}  // namespace Reassembly::test
