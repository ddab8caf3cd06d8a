#pragma once

#include <boost/date_time/posix_time/ptime.hpp>

#include "disk/filesystems/hfs/HFSVolume.h"

namespace Reassembly::hfs {

/// Seconds since 1904-01-01; 0 when unknown.
using Date = uint32_t;

/// Not-a-date-time for 0.
[[nodiscard]] boost::posix_time::ptime toTime(Date date);

/// A file or folder record of the catalog.
struct CatalogEntry {
    bool isFolder = false;
    bool erased = false;  ///< Classic HFS: the record is there, but the length of its key has been cleared.
    NodeId id = 0;
    NodeId parent = 0;
    std::string classicName;  ///< In the volume's own code page.
    std::u16string unicodeName;
    Date created = 0;
    Date modified = 0;
    Date accessed = 0;
    Fork data;
};

/// Parses a leaf record of the catalog. Nothing for a thread record or a damaged one.
[[nodiscard]] std::optional<CatalogEntry> parseCatalogRecord(ByteView record, const HFSVolume& volume);

}  // namespace Reassembly::hfs
