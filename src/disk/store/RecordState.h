#pragma once

#include <cstdint>

#include "utils/Flags.h"

namespace Reassembly {

/// Names a record within its partition's store. The first id is 1; 0 stands for none.
using RecordId = int64_t;

/// Where a record came from. Java names a file by its id, its state and its partition.
enum class RecordState : int32_t {
    Active = 0,            ///< A live entry of the file table.
    Deleted = 1,           ///< A deleted entry, or a live one whose data is gone.
    CarvedHeader = 2,      ///< Carved from a header that no reassembly took.
    Reassembled = 3,       ///< A path: a header and the fragments found for it.
    ValidatedDeleted = 4,  ///< A deleted file that decoded completely.
    Carved = 5,            ///< Known to Java; the engine makes none.
    SizeCarved = 6,        ///< Sized by the size carver.
    Embedded = 7,          ///< Known to Java; the engine makes none.
    EmbeddedOther = 8,     ///< Known to Java; the engine makes none.
    NotSet = 9,
    External = 10,  ///< Known to Java; the engine makes none.
};

enum class RecordFlag : uint8_t {
    Live = 0x01,                 ///< Live in its file table.
    Deleted = 0x02,              ///< Marked deleted in its file table, or carved.
    LayoutIntact = 0x04,         ///< The layout is believed to hold the file's data.
    LocatedByAttributes = 0x08,  ///< NTFS resident data, or a named stream.
    Folder = 0x10,
    Document = 0x20,    ///< Of a document or container type.
    NotIndexed = 0x40,  ///< Kept out of the first-block index.
    NoOwnEntry = 0x80,  ///< A root, a nameless record or a carved one: not counted as a file.
};

using RecordFlags = Flags<RecordFlag>;

}  // namespace Reassembly
