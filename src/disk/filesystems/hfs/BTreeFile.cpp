#include "disk/filesystems/hfs/BTreeFile.h"

#include <bit>

namespace Reassembly::hfs {
namespace {

constexpr size_t kLargestNode = 32768;

enum class NodeKind : int8_t { Leaf = -1, Index = 0, Header = 1, Map = 2 };

/// A node: its descriptor, its records, and at its end their offsets in reverse order (TN1150, "B-Trees").
struct Node {
    static constexpr size_t kDescriptorBytes = 14;

    ByteView bytes;

    [[nodiscard]] uint32_t forwardLink() const { return bytes.u32be(0); }
    [[nodiscard]] NodeKind kind() const { return static_cast<NodeKind>(bytes.u8(8)); }
    [[nodiscard]] size_t recordCount() const { return bytes.u16be(10); }
    [[nodiscard]] size_t offsetOf(size_t record) const { return bytes.u16be(bytes.size() - 2 * (record + 1)); }
    /// Empty when the offsets make no sense.
    [[nodiscard]] ByteView record(size_t index) const {
        return bytes.slice(offsetOf(index), offsetOf(index + 1) - offsetOf(index));
    }
};

/// The node size in a header node's BTHeaderRec, unless that is damaged.
std::optional<size_t> readNodeSize(ByteView firstSector) {
    constexpr uint8_t kControlTree = 0x00;
    constexpr uint8_t kReservedTree = 0xFF;
    const ByteView header = firstSector.from(Node::kDescriptorBytes);
    const uint16_t nodeSize = header.u16be(18);
    const uint32_t totalNodes = header.u32be(22);
    const uint8_t treeType = header.u8(36);

    if (Node{firstSector}.kind() != NodeKind::Header || totalNodes == 0) return std::nullopt;
    if (treeType != kControlTree && treeType != kReservedTree) return std::nullopt;
    if (nodeSize < kSectorBytes || !std::has_single_bit(nodeSize)) return std::nullopt;
    return nodeSize;
}

}  // namespace

BTreeFile::BTreeFile(io::MediaStream& window, const HFSVolume& volume, const Fork& file)
    : sectors_(window, volume.sectorsOf(file)), firstSectorBeyond_(sectorsOnMedium(window)), node_(kSectorBytes) {
    if (volume.kind == FileSystemType::HfsPlus) {
        node_.resize(readNodeSize(sectors_.next()).value_or(std::min<size_t>(volume.blockSize, kLargestNode)));
    }
    readNodeMap();
}

bool BTreeFile::forEachRecord(const Visitor& visit) {
    if (!visitLeaves(false, visit) || !visitLeaves(true, visit)) return false;
    missingSector_ = firstSectorBeyond_;
    return !sectors_.isCutShort();
}

bool BTreeFile::readNode(int64_t index) {
    sectors_.seek(index * nodeSectors());
    missingSector_ = sectors_.sector();
    return sectors_.read(node_);
}

/// The map begins in the third record of the header node and goes on in a chain of map nodes.
void BTreeFile::readNodeMap() {
    const Node node{node_};
    if (!readNode(0) || node.kind() != NodeKind::Header) return;

    ByteView bits = node.record(2);
    for (uint32_t index = 0;; bits = node.record(0)) {
        nodeMap_.insert(nodeMap_.end(), bits.begin(), bits.end());
        if (node.forwardLink() <= index) break;  // Map nodes are added as the file grows, so the chain only leads on.
        index = node.forwardLink();
        if (!readNode(index) || node.kind() != NodeKind::Map) break;
    }
    if (isFree(0)) nodeMap_.clear();  // A map that denies the header node is not to be believed.
}

bool BTreeFile::isFree(int64_t index) const {
    return index / 8 < std::ssize(nodeMap_) && !(nodeMap_[index / 8] & 0x80 >> index % 8);
}

bool BTreeFile::visitLeaves(bool freeNodes, const Visitor& visit) {
    constexpr size_t kSmallestRecord = 16;
    const Node node{node_};
    for (int64_t index = 0; index < nodeCount(); ++index) {
        if (isFree(index) != freeNodes) continue;
        if (!readNode(index)) return false;
        if (node.kind() != NodeKind::Leaf || node.recordCount() > node_.size() / kSmallestRecord) continue;
        for (size_t i = 0; i < node.recordCount(); ++i) visit(node.bytes.from(node.offsetOf(i)), freeNodes);
    }
    return true;
}

}  // namespace Reassembly::hfs
