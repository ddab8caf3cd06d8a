#pragma once

#include <memory>
#include <tuple>

#include "carving/collation/Bin.h"
#include "io/LargePagePool.h"

namespace Reassembly {

/// The allocator of one engine's records: a pool for each kind, whose memory serves window after window.
/// Every record must have been given back before it goes.
class _BDU_BUILDER {
public:
    /// A new `MemoryBlock`, `Fragment`, `Header`, `Footer` or `Bin`; null when its pool cannot grow.
    template <class Record, class... Arguments>
    [[nodiscard]] Record* take(Arguments... arguments) {
        void* chunk = poolOf<Record>().malloc();
        return chunk ? std::construct_at(static_cast<Record*>(chunk), arguments...) : nullptr;
    }

    /// `Record` must be the kind as which it was taken.
    template <class Record>
    void giveBack(const Record* record) {
        std::destroy_at(record);
        poolOf<Record>().free(const_cast<Record*>(record));
    }

private:
    static constexpr size_t kFirstGrowth = 32;
    /// Doubling without end could leave half the memory of a large window unused.
    static constexpr size_t kLargestGrowth = 1 << 17;

    template <class Record>
    struct Pool : io::LargePagePool {
        Pool() : pool(sizeof(Record), kFirstGrowth, kLargestGrowth) {}
    };

    template <class Record>
    io::LargePagePool& poolOf() {
        return std::get<Pool<Record>>(pools_);
    }

    std::tuple<Pool<MemoryBlock>, Pool<Fragment>, Pool<Header>, Pool<Footer>, Pool<Bin>> pools_;
};

}  // namespace Reassembly
