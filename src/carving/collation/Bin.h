#pragma once

#include <functional>
#include <set>

#include "carving/classify/Histogram.h"
#include "carving/collation/RecordSet.h"
#include "io/BlockLayout.h"

namespace Reassembly {

using BinId = uint64_t;

/// One more than the highest file type.
inline constexpr int32_t MAX_FILE_TYPE = 54;

/// The records of one window that may belong to files of one type. Borrows them; a record may be in several bins.
class Bin {
public:
    Bin(BinId serial, FileType type) : serial_(serial), type_(type) {}

    /// The bin's serial number: bins are counted in the order in which an engine makes them.
    [[nodiscard]] BinId id() const { return serial_; }
    [[nodiscard]] FileType type() const { return type_; }

    /// Each refuses a record whose id any member has.
    bool addHeader(const Header* header) { return add(headers_, header); }
    bool addFragment(const Fragment* fragment) { return add(fragments_, fragment); }
    bool addFooter(const Footer* footer) { return add(footers_, footer); }

    /// Each does nothing when the record is no member.
    void removeHeader(const Header* header) { remove(headers_, header); }
    void removeFragment(const Fragment* fragment) { remove(fragments_, fragment); }
    void removeFooter(const Footer* footer) { remove(footers_, footer); }

    [[nodiscard]] const HeaderSet& headers() const { return headers_; }
    /// Without the headers and footers.
    [[nodiscard]] const FragmentSet& fragments() const { return fragments_; }
    [[nodiscard]] const FooterSet& footers() const { return footers_; }

    [[nodiscard]] size_t headerCount() const { return headers_.size(); }
    /// Only a bin with a header is offered the runs that no signature claimed.
    [[nodiscard]] bool isOpen() const { return !headers_.empty(); }

    /// The bytes of every record that was ever added: removing one does not take them out.
    [[nodiscard]] const Histogram& histogram() const { return histogram_; }
    void addHistogram(const Histogram& more) {
        std::ranges::transform(histogram_, more, histogram_.begin(), std::plus());
    }

private:
    template <class Record>
    bool add(RecordSet<Record>& set, const Record* record) {
        return ids_.insert({record->id(), record->id()}) && set.insert(record);
    }

    template <class Record>
    void remove(RecordSet<Record>& set, const Record* record) {
        if (set.erase(record)) ids_.remove({record->id(), record->id()});
    }

    BinId serial_;
    FileType type_;
    Histogram histogram_{};
    io::BlockLayout ids_;  ///< Ids are block numbers, and mostly consecutive ones.
    HeaderSet headers_;
    FragmentSet fragments_;
    FooterSet footers_;
};

struct BinSerialLess {
    bool operator()(const Bin* a, const Bin* b) const { return a->id() < b->id(); }
};

/// Borrowed bins, in the order in which they were made.
using BinSet = std::set<const Bin*, BinSerialLess>;

}  // namespace Reassembly
