/*
 * Keeps what has to outlast a single pass and runs the passes over it. The walk, carvers, records
 * and loaded data live in Components; doCollation lends them to a fresh CollationPass, which moves
 * the walk on, so the next pass resumes where this one stopped. init must succeed first, since the
 * data pointer is what doCollation tests. The accessors and erase calls go straight to the
 * records.
 */
#include "carving/collation/CollationEngine.h"

#include "carving/collation/CollationPass.h"
#include "carving/config/CollationEngineConfiguration.h"
#include "utils/Diagnostics.h"

namespace Reassembly {

struct CollationEngine::Components {
    Components(const io::MediaStream& window, CollationProgress& progress)
        : walk(window.mappedLayout()), carvers(window), records(window, progress) {}

    // The place in the plan, shared by successive passes. Neither init nor resetWindow rewinds it.
    BlockRangeIterator walk;
    CarverSet carvers;
    WindowRecords records;
    std::unique_ptr<const CollationData> data;  ///< Null until `init` succeeds.
};

CollationEngine::CollationEngine(const CollationEngineConfiguration& configuration, io::MediaStream& window)
    : configuration_(configuration),
      window_(window),
      progress_(window.plannedBlocks()),
      components_(std::make_unique<Components>(window, progress_)) {}

CollationEngine::~CollationEngine() {
    diagnose("_INFO_ Clearing KCE Memory");
    // Reset by hand so that the components are destroyed between the two messages; left to the
    // member's own destructor, that would happen after both.
    components_.reset();
    diagnose("_INFO_ Finished Clearing KCE");
}

// The old data is dropped first and the new is moved in only once fully loaded. A repeated init
// that fails therefore leaves an engine that refuses passes, not one that runs on stale or partial
// data.
bool CollationEngine::init() {
    components_->data.reset();
    if (!components_->carvers.createCarvers()) return false;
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
    components_->data = std::move(data);
    progress_.setStatus(CollationStatus::Initialised);
    return true;
}

bool CollationEngine::doCollation(io::BlockLayout& used) {
    if (!components_->data) {
        diagnose("CollationEngine is not initialized properly!");
        return false;
    }
    CollationPass pass({.window = window_,
                        .data = *components_->data,
                        .carvers = components_->carvers,
                        .records = components_->records,
                        .store = configuration_.store(),
                        .walk = components_->walk,
                        .progress = progress_},
                       used);
    const bool completed = pass.run();
    // Taken over even when the pass fails. One that fails its window check has scanned nothing, so
    // it replaces an earlier edge header with none.
    edgeHeader_ = pass.edgeHeader();
    return completed;
}

const BinSet& CollationEngine::bins() const {
    return components_->records.bins();
}

const HeaderSet& CollationEngine::headers() const {
    return components_->records.headers();
}

const FragmentSet& CollationEngine::records() const {
    return components_->records.records();
}

const FooterSet& CollationEngine::footers() const {
    return components_->records.footers();
}

bool CollationEngine::eraseFragment(const Fragment* fragment) {
    return components_->records.erase(fragment);
}

void CollationEngine::resetWindow() {
    components_->records.resetWindow();
}

void CollationEngine::setJpegScorerFlag(bool ignoreZeroes) {
    // The flag goes to the scorer that CarverSet itself owns, so no carver needs to exist yet.
    components_->carvers.setIgnoreZeroes(ignoreZeroes);
}

}  // namespace Reassembly
