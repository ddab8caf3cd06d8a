#pragma once

#include "carving/collation/CollationEngine.h"
#include "carving/config/CollationEngineConfiguration.h"
#include "support/DiagnosticCapture.h"
#include "support/MemoryMedium.h"
#include "support/TempStore.h"

namespace Reassembly::test {

struct CollationSetup {
    int32_t blockSize = 512;
    uint32_t chunkBlocks = 4;
    uint32_t windowBlocks = 0;  ///< 0 for a window that holds the whole medium.
    io::BlockLayout plan = {};  ///< Empty for every block.
    std::filesystem::path dataFolder = CORVANE_DATA_DIR;
    MemoryDevice::Fault fault = {};
};

/// A collation engine over a medium in memory, with its first window mapped and an empty store.
class Collation : public TempStore {
public:
    explicit Collation(const Bytes& medium, const CollationSetup& setup = {})
        : stream(medium, setup.fault),
          window({.blockSize = setup.blockSize,
                  .memoryLimit = setup.windowBlocks > 0 ? setup.windowBlocks * setup.blockSize : UINT32_MAX,
                  .chunkSize = setup.chunkBlocks * setup.blockSize},
                 stream),
          engine(configuration, mapped(window, setup.plan, ceilDiv<int64_t>(std::ssize(medium), setup.blockSize))) {
        const CurrentDirectory data(setup.dataFolder);
        configuration.setStore(&store);
        const bool configured = configuration.load("config.ini");
        initialised = engine.init() && configured;
    }

    [[nodiscard]] bool pass() {
        used.clear();
        return engine.doCollation(used);
    }

    /// Null when the window has no bin of that type.
    [[nodiscard]] const Bin* bin(FileType type) const {
        const auto found = std::ranges::find(engine.bins(), type, &Bin::type);
        return found == engine.bins().end() ? nullptr : *found;
    }

    /// The stored file that begins at `block`.
    [[nodiscard]] std::optional<FileRecord> storedAt(BlockNumber block) {
        const auto ids = store.idsStartingAt(block);
        return ids.size() == 1 ? store.find(ids.front()) : std::nullopt;
    }

    DiagnosticCapture diagnostics;
    MemoryStream stream;
    io::MediaStream window;
    CollationEngineConfiguration configuration;
    CollationEngine engine;
    bool initialised = false;
    io::BlockLayout used;  ///< By the last pass.

private:
    static io::MediaStream& mapped(io::MediaStream& window, const io::BlockLayout& plan, int64_t blockCount) {
        window.map(plan.empty() ? io::BlockLayout{{0, blockCount - 1}} : plan);
        return window;
    }
};

/// A copy of the shipped data files, to be changed.
class DataCopy : public TempDir {
public:
    DataCopy() { std::filesystem::copy(CORVANE_DATA_DIR, path(), std::filesystem::copy_options::recursive); }

    void write(const std::filesystem::path& file, std::string_view text) const {
        writeFile(*this / file, bytesOf(text));
    }

    /// Of two lines of config.ini with the same name, the later one holds.
    void addDirective(std::string_view line) const {
        write("config.ini", concatenate(ByteView(readFile(*this / "config.ini")).text(), line, '\n'));
    }
};

}  // namespace Reassembly::test
