#include "carving/collation/CollationEngine.h"

#include "carving/collation/CollationPass.h"
#include "carving/config/CollationEngineConfiguration.h"
#include "utils/Diagnostics.h"

namespace Reassembly {

struct CollationEngine::Parts {
    Parts(const io::MediaStream& window, CollationProgress& progress)
        : walk(window.mappedLayout()), carvers(window), records(window, progress) {}

    BlockRangeIterator walk;
    CarverSet carvers;
    WindowRecords records;
    std::unique_ptr<const CollationData> data;  ///< Null until `init` succeeds.
};

CollationEngine::CollationEngine(const CollationEngineConfiguration& configuration, io::MediaStream& window)
    : configuration_(configuration),
      window_(window),
      progress_(window.plannedBlocks()),
      parts_(std::make_unique<Parts>(window, progress_)) {}

CollationEngine::~CollationEngine() {
    diagnose("_INFO_ Clearing KCE Memory");
    parts_.reset();
    diagnose("_INFO_ Finished Clearing KCE");
}

bool CollationEngine::init() {
    parts_->data.reset();
    if (!parts_->carvers.createCarvers()) return false;
    if (!window_.stream().is_open()) {
        diagnose("_ERROR_ Media Stream not open in collation");
        return false;
    }
    if (!configuration_.directives()) {
        diagnose("_ERROR_ Problem with collation config in collation");
        return false;
    }

    progress_.start();
    auto data = std::make_unique<CollationData>();
    if (!data->load(configuration_.baseConfig(), *configuration_.directives(), progress_)) return false;
    parts_->data = std::move(data);
    progress_.setStatus(CollationStatus::Initialised);
    return true;
}

bool CollationEngine::doCollation(io::BlockLayout& used) {
    if (!parts_->data) {
        diagnose("CollationEngine is not initialized properly!");
        return false;
    }
    CollationPass pass({.window = window_,
                        .data = *parts_->data,
                        .carvers = parts_->carvers,
                        .records = parts_->records,
                        .store = configuration_.store(),
                        .walk = parts_->walk,
                        .progress = progress_},
                       used);
    const bool completed = pass.run();
    edgeHeader_ = pass.edgeHeader();
    return completed;
}

const BinSet& CollationEngine::bins() const {
    return parts_->records.bins();
}

const HeaderSet& CollationEngine::headers() const {
    return parts_->records.headers();
}

const FragmentSet& CollationEngine::records() const {
    return parts_->records.records();
}

const FooterSet& CollationEngine::footers() const {
    return parts_->records.footers();
}

bool CollationEngine::eraseFragment(const Fragment* fragment) {
    return parts_->records.erase(fragment);
}

void CollationEngine::resetWindow() {
    parts_->records.resetWindow();
}

void CollationEngine::setJpegScorerFlag(bool ignoreZeroes) {
    parts_->carvers.setIgnoreZeroes(ignoreZeroes);
}

}  // namespace Reassembly
