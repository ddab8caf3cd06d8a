#pragma once

#include <functional>
#include <stdexcept>

#include "decoders/jpeg_model/JpegModel.h"
#include "io/BasicInputStream.h"
#include "support/TempStore.h"
#include "support/cards/Card.h"
#include "support/cards/Score.h"
#include "ui_driver/KVX.h"

namespace Reassembly::test {

/// The engine object at work on a card's free space, with the shipped data files. Borrows the card.
class CardScan {
public:
    explicit CardScan(const Card& card) : card_(card), geometry_(card.geometry) {
        stream_.open(card.image.u16string());
        if (!engine.initXOV()) throw std::runtime_error("cannot load the probability tables");
    }

    LoadResult load(const io::BlockLayout& blocks) { return load(blocks, stream_); }
    /// The engine reads the card through `stream`, which must outlive the scan.
    LoadResult load(const io::BlockLayout& blocks, io::InputStream& stream) {
        return engine.loadDisk(card_.image.u16string(), blocks, geometry_, store, stream);
    }

    /// Collates window after window, and calls `afterWindow` after each.
    bool collateAll(bool reassemblyOn = true, const std::function<void()>& afterWindow = {}) {
        while (true) {
            io::BlockLayout collated;
            if (!engine.collate(collated)) return false;
            if (afterWindow) afterWindow();
            if (!engine.isThereMoreToMap()) return true;
            if (!engine.mapNextBlocksInDisk(collated, geometry_.blockSize, reassemblyOn)) return false;
        }
    }

    /// A whole pass over the card, with reassembly.
    bool run() {
        return load({card_.freeClusters}) == LoadResult::Loaded && collateAll() && engine.recoverAllImages(store) == 1;
    }

    /// The latest record that begins where the photo does.
    [[nodiscard]] std::optional<FileRecord> recordOf(size_t photo) {
        const auto ids = store.idsStartingAt(card_.layouts[photo].front().first());
        return ids.empty() ? std::nullopt : store.find(ids.back());
    }

    /// Of every JPEG in the store, cut to its true length.
    [[nodiscard]] Score score(const Album& album) {
        Score score(album);
        for (const RecordId id : store.typeIndex().idsOf(FileType::Jpeg)) {
            const FileRecord record = store.find(id).value();
            const Bytes file = read(record.layout);
            const uint32_t length = JpegModel::findEnd(file, geometry_.blockSize);
            score.add(ByteView(file).from(0, length), record.flags.has(RecordFlag::LayoutIntact));
        }
        return score;
    }

    [[nodiscard]] Bytes read(const io::FileLayout& layout) {
        Bytes file;
        for (const io::BlockRange& range : layout) {
            Bytes piece(range.length() * geometry_.blockSize);
            stream_.read_at(piece, geometry_.positionOf(range.first()).value());
            append(file, piece);
        }
        return file;
    }

private:
    const Card& card_;
    FileSystemConfiguration geometry_;
    CurrentDirectory dataFolder_{CORVANE_DATA_DIR};
    io::BasicInputStream stream_;
    TempStore store_;

public:
    PartitionInformationManager& store = store_.store;
    KVX engine;
};

}  // namespace Reassembly::test
