/*
 * Checks the types recorded for active files against the signatures in their first bytes, and
 * stores a record again where the two disagree. `validate_extension` walks the records and
 * `validate` handles one: `getSector` reads the start of its data, and the two static functions
 * derive a type from those bytes and the recorded type. Missing records, folders and unreadable
 * files are passed over, so only a refused insert ends the walk with an error.
 */
#include "ui_driver/FileValidator.h"

#include "utils/Diagnostics.h"

namespace Reassembly {
namespace {

using namespace std::string_view_literals;
using enum FileType;

constexpr uint32_t kSectorSize = 512;
// The furthest signature test looks at bytes 6 to 13, so a read of this length covers them all.
constexpr uint32_t kShortestUsefulRead = 15;

bool isAmong(FileType type, std::initializer_list<FileType> types) {
    return std::ranges::find(types, type) != types.end();
}

}  // namespace

FileValidator::FileValidator(PartitionInformationManager& store, io::FileLayoutToByteStream& files,
                             uint32_t clusterSize)
    : store_(store), files_(files), clusterSize_(clusterSize) {
    progress_.start(store_.stateIndex().countOf(RecordState::Active));
}

bool FileValidator::validate_extension() {
    for (const RecordId id : store_.stateIndex().idsOf(RecordState::Active)) {
        // A stop still returns true, and the records already stored keep their new types.
        if (progress_.stopRequested()) break;
        if (!validate(id)) {
            diagnose("_ERROR_ @ Reassembly::FileValidator::validate_extension : 608PIM insert failed @ id = ", id);
            return false;
        }
        progress_.advance();
    }
    return true;
}

bool FileValidator::validate(RecordId id) {
    auto record = store_.find(id);
    if (!record || record->flags.has(RecordFlag::Folder)) return true;
    const auto sector = getSector(*record);
    if (!sector) {
        diagnose("_ERROR_ @ Reassembly::FileValidator::validate_extension : 597 getSector() failed for id : ", id);
        return true;
    }

    const FileType named = record->detectedType;
    const FileType content = get_signature(*sector, named);
    // A recorded Jpeg that begins with `PK\3\4` becomes Zip, and one that matches no signature
    // becomes Unknown. A Cr2 that matches none stays Cr2, and nothing is written.
    const FileType type = content == Unknown ? signatureTestedType(named) : content;
    if (type == named) return true;
    record->fileType = type;
    return store_.insert(id, std::move(*record), RecordState::Active);
}

std::optional<std::vector<uint8_t>> FileValidator::getSector(const FileRecord& record) {
    if (record.state == RecordState::External) return std::nullopt;
    if (!files_.is_open()) {
        diagnose("_ERROR_ @ Reassembly::FileValidator::getSector : 318 FLBS is not open!!! in FileValidator!!!");
        return std::nullopt;
    }
    if (clusterSize_ < kShortestUsefulRead || record.layout.empty()) return std::nullopt;

    // Clusters of 4096 bytes give a read of 512, clusters of 256 a read of 256.
    std::vector<uint8_t> sector(std::min(clusterSize_, kSectorSize));
    if (files_.random_read(sector, record.layout)) return sector;
    diagnose("_ERROR_ @ Reassembly::FileValidator::getSector : 344 Unable to do random read: in FileValidator");
    return std::nullopt;
}

FileType FileValidator::get_signature(ByteView start, FileType detected) {
    if (start.empty()) {
        diagnose("_ERROR_ @ Reassembly::FileValidator::get_signature : 180 Invalid input");
        return Unknown;
    }
    const auto begins = [&](std::string_view signature) { return start.matches(0, signature); };
    if (begins("\xFF\xD8")) return Jpeg;
    if (begins("\x89PNG")) return Png;
    // Two letters alone are weak evidence, so two zero bytes are required as well. The `sv` suffix
    // keeps them: as a plain C string the literal would end at its first null and be empty.
    if (begins("BM") && start.matches(6, "\0\0"sv)) return Bmp;
    if (begins("GIF89a") || begins("GIF87a")) return Gif;
    if (begins("II") && start.matches(6, "HEAPCCDR")) return Crw;
    if (begins("IIRO") || begins("IIRS")) return Orf;
    // Several types share this container, so the recorded type decides among them; any type not
    // listed, such as Office or Jpeg, becomes Doc.
    if (begins("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return isAmong(detected, {Ppt, Xls, Db}) ? detected : Doc;
    if (begins("PK\3\4") || begins("PK\0\0PK"sv)) return isAmong(detected, {Docx, Pptx, Xlsx}) ? detected : Zip;
    return Unknown;
}

FileType FileValidator::signatureTestedType(FileType type) {
    return isAmong(type, {Bmp, Doc, Ppt, Xls, Office, Jpeg, Zip, Gif, Png, Crw, Orf, Docx, Pptx, Xlsx}) ? Unknown
                                                                                                        : type;
}

}  // namespace Reassembly
