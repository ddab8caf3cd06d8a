#include "disk/filesystems/ntfs/NTFSGeometry.h"

#include "utils/Arithmetic.h"

namespace Reassembly::ntfs {
namespace {

constexpr uint32_t kUsualRecordSize = 1024;
constexpr int kLargestRecordExponent = 14;

/// A negative code is a power of two, a positive one a count.
std::optional<uint32_t> decodeRecordSize(int8_t code, const NTFSGeometry& geometry) {
    if (-code > kLargestRecordExponent) return std::nullopt;
    uint32_t size = code < 0 ? 1u << -code : code * geometry.sectorBytes;
    if (size % kSectorBytes != 0) return std::nullopt;
    if (size < kUsualRecordSize) size = std::max<uint32_t>(size, geometry.clusterBytes());
    if (size > 1u << kLargestRecordExponent) return std::nullopt;
    return size;
}

}  // namespace

bool hasNTFSSignature(ByteView bootSector) {
    return bootSector.matches(3, "NTFS");
}

std::optional<NTFSGeometry> parseBootSector(ByteView bootSector) {
    NTFSGeometry geometry{.sectorBytes = bootSector.u16le(11),
                          .sectorsPerCluster = bootSector.u8(13),
                          .mediaByte = bootSector.u8(21),
                          .totalSectors = static_cast<int64_t>(bootSector.u64le(40))};
    const uint16_t reservedSectors = bootSector.u16le(14);
    const uint64_t mftCluster = bootSector.u64le(48);
    const auto recordSizeCode = static_cast<int8_t>(bootSector.u8(64));

    if (geometry.clusterBytes() == 0 || geometry.sectorBytes % kSectorBytes != 0) return std::nullopt;
    if (geometry.totalSectors < 1 || !checkedMul(geometry.totalSectors, geometry.sectorBytes)) return std::nullopt;
    if (mftCluster >= static_cast<uint64_t>(geometry.clusters())) return std::nullopt;

    const int64_t mftSector = static_cast<int64_t>(mftCluster) * geometry.sectorsPerCluster + reservedSectors;
    const auto recordSize = decodeRecordSize(recordSizeCode, geometry);
    if (mftSector >= geometry.totalSectors || !recordSize) return std::nullopt;

    geometry.mftPosition = mftSector * geometry.sectorBytes;
    geometry.recordSize = *recordSize;
    return geometry;
}

}  // namespace Reassembly::ntfs
