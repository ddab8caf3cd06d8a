#pragma once

#include <array>

#include "carving/collation/BduBuilder.h"
#include "carving/collation/CollationProgress.h"
#include "io/MediaStream.h"

namespace Reassembly {

/// Owns the records and bins of the current window. Borrows the window, and the progress to report a lack of memory.
class WindowRecords {
public:
    WindowRecords(const io::MediaStream& window, CollationProgress& progress) : window_(window), progress_(progress) {}
    WindowRecords(const WindowRecords&) = delete;
    WindowRecords& operator=(const WindowRecords&) = delete;
    ~WindowRecords() { resetWindow(); }

    /// Each makes a record of the blocks and enters it in the sets, but in no bin. Null when a block is not loaded or
    /// memory runs out.
    [[nodiscard]] Header* insertHeader(const io::BlockRange& blocks, FileType type);
    [[nodiscard]] Fragment* insertFragment(const io::BlockRange& blocks);
    [[nodiscard]] Footer* insertFooter(const io::BlockRange& blocks, FileType type);

    /// Each makes the bin if need be. False when that fails, or the bin has a record with the same id.
    bool addHeaderToBin(const Header* header, FileType type, const Histogram& histogram);
    bool addFragmentToBin(const Fragment* fragment, FileType type, const Histogram& histogram);
    bool addFooterToBin(const Footer* footer, FileType type, const Histogram& histogram);

    /// The bin of that type when it has a header, or null.
    [[nodiscard]] const Bin* openBin(FileType type) const;
    /// Enters the bins made since the last call in `bins()`.
    void publishBins();

    /// Takes a record of any kind out of all sets and bins and destroys it. False when it is none of these.
    bool erase(const Fragment* record);
    /// Destroys all records and bins. The bins' serial numbers go on counting.
    void resetWindow();

    [[nodiscard]] const BinSet& bins() const { return published_; }
    [[nodiscard]] const HeaderSet& headers() const { return headers_; }
    [[nodiscard]] const FragmentSet& records() const { return records_; }
    [[nodiscard]] const FooterSet& footers() const { return footers_; }

private:
    template <class Record, class... Arguments>
    Record* take(Arguments... arguments);
    /// Each is null when its pool cannot grow.
    Header* newHeader(const io::BlockRange& blocks, FileType type);
    Fragment* newFragment(BlockNumber first);
    Footer* newFooter(BlockNumber first, FileType type);
    Bin* newBin(FileType index);

    template <class Record>
    Record* fill(Record* record, const io::BlockRange& blocks);
    bool addBlocks(Fragment& record, const io::BlockRange& blocks);
    template <class Record>
    bool addToBin(bool (Bin::*add)(const Record*), const Record* record, FileType type, const Histogram& histogram);
    Bin* ensureBin(FileType type);
    void destroy(const Fragment* record);

    const io::MediaStream& window_;
    CollationProgress& progress_;
    _BDU_BUILDER pools_;

    HeaderSet headers_;
    FragmentSet records_;
    FooterSet footers_;

    std::array<Bin*, MAX_FILE_TYPE> bins_{};  ///< By bin index; null where there is none.
    BinSet published_;
    BinId binCounter_ = 0;
};

}  // namespace Reassembly
