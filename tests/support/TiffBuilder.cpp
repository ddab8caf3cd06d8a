/*
 * Lays out a TIFF file from a tree of directories whose offsets are not yet known. `prepare`
 * completes and sorts the fields and collects pointers to those that carry image data. `Writer`
 * then writes the file twice over the same fields: placing the data stores their offsets in the
 * fields, and the second pass writes these into the entries. This works because both passes give
 * everything the same size and place.
 */
#include "support/TiffBuilder.h"

#include <algorithm>
#include <map>

namespace Reassembly::test {
namespace {

using tiff::Tag;
using tiff::Type;

constexpr size_t kEntrySize = tiff::Entry::kSize;
constexpr size_t kValueAt = 8;

/// Adds the fields of byte counts, sorts the fields, and lists those that have data by its size.
void prepare(TiffDirectory& directory, std::multimap<size_t, TiffField*>& withData) {
    // The loop goes by index because `push_back` may move the fields. The added byte counts have
    // no pieces, so they add nothing further.
    for (size_t i = 0; i < directory.size(); ++i) {
        std::vector<uint32_t> byteCounts;
        for (const Bytes& piece : directory[i].pieces) byteCounts.push_back(piece.size());
        if (!byteCounts.empty()) directory.push_back(TiffField::longs(directory[i].byteCountsTag, byteCounts));
    }
    // TIFF wants entries in ascending order of tag. Adding and sorting must both be over before
    // the addresses of fields are taken below, since they move the fields.
    std::ranges::stable_sort(directory, {}, &TiffField::tag);
    for (TiffField& field : directory) {
        size_t size = 0;
        for (const Bytes& piece : field.pieces) size += piece.size();
        if (!field.pieces.empty()) withData.emplace(size, &field);
        for (TiffDirectory& child : field.children) prepare(child, withData);
    }
}

// Appends to one growing buffer and fills in offsets afterwards by position, as references into
// the buffer would not survive its growth.
class Writer {
public:
    explicit Writer(const TiffOptions& options) : options_(options) {}

    // `link` is the position of the four bytes that must name the next directory: first those in
    // the header, then those behind each directory's entries. A directory of 10 entries at offset
    // 8 has its link at 8 + 2 + 120 = 130. The last link keeps its zero, which ends the chain.
    Bytes write(const std::vector<TiffDirectory>& chain, const std::multimap<size_t, TiffField*>& withData) {
        file_ = bytesOf(options_.order == ByteOrder::Little ? "II" : "MM");
        appendField(file_, options_.magic, 2, options_.order);
        size_t link = file_.size();
        appendField(file_, 0, 4, options_.order);
        append(file_, bytesOf(options_.afterHeader));

        if (options_.directoriesLast) writeData(withData);
        for (const TiffDirectory& directory : chain) {
            const size_t offset = writeDirectory(directory);
            set(link, offset, 4);
            link = offset + 2 + directory.size() * kEntrySize;
        }
        if (!options_.directoriesLast) writeData(withData);
        return file_;
    }

private:
    // Pads to an even offset first, as TIFF asks of its offsets, and returns where the bytes
    // start.
    size_t place(ByteView bytes) {
        padTo(file_, 2);
        append(file_, bytes);
        return file_.size() - bytes.size();
    }

    void set(size_t offset, uint64_t value, size_t width) { putField(file_, offset, value, width, options_.order); }

    void writeData(const std::multimap<size_t, TiffField*>& withData) {
        for (const auto& [size, field] : withData) {
            // This changes the fields of the chain being written, through the pointers from
            // `prepare`. Directories written before this point still hold the older numbers.
            for (size_t i = 0; i < field->pieces.size(); ++i) field->numbers[i] = place(field->pieces[i]);
        }
    }

    size_t writeDirectory(const TiffDirectory& directory) {
        // The whole directory is reserved as zeros before any entry is filled in, because long
        // values and child directories are appended behind it meanwhile.
        const size_t offset = place(Bytes(2 + directory.size() * kEntrySize + 4));
        set(offset, directory.size(), 2);
        for (size_t i = 0; i < directory.size(); ++i) {
            const size_t entry = offset + 2 + i * kEntrySize;
            set(entry, static_cast<uint16_t>(directory[i].tag), 2);
            set(entry + 2, static_cast<uint16_t>(directory[i].type), 2);
            set(entry + 4, writeValues(directory[i], entry + kValueAt), 4);
        }
        return offset;
    }

    /// Returns their count.
    size_t writeValues(const TiffField& field, size_t valueAt) {
        // A maker note is one block of bytes to its parent: the header, the directory and whatever
        // that directory places behind itself. Its count is therefore the distance to the end of
        // the file so far.
        if (field.type == Type::Undefined && !field.children.empty()) {
            const size_t start = place(field.raw);
            set(valueAt, start, 4);
            writeDirectory(field.children.front());
            return file_.size() - start;
        }
        std::vector<uint32_t> numbers = field.numbers;
        for (const TiffDirectory& child : field.children) numbers.push_back(writeDirectory(child));
        Bytes values = field.raw;
        for (const uint32_t number : numbers) {
            appendField(values, number, field.type == Type::Short ? 2 : 4, options_.order);
        }

        // Values of up to four bytes stand in the entry itself, from its first byte in either byte
        // order. Two shorts fit, while three take 6 bytes and are placed elsewhere, with their
        // offset in the entry.
        if (values.size() <= 4) {
            put(file_, valueAt, values);
        } else {
            set(valueAt, place(values), 4);
        }
        // Numbers are counted as values and raw data as bytes: three shorts count 3, and the text
        // "Canon" counts 6 with its terminating zero.
        return numbers.empty() ? values.size() : numbers.size();
    }

    const TiffOptions& options_;
    Bytes file_;
};

}  // namespace

TiffField TiffField::shorts(Tag tag, std::vector<uint32_t> values) {
    return {.tag = tag, .type = Type::Short, .numbers = std::move(values)};
}

TiffField TiffField::longs(Tag tag, std::vector<uint32_t> values) {
    return {.tag = tag, .type = Type::Long, .numbers = std::move(values)};
}

TiffField TiffField::text(Tag tag, std::string_view text) {
    return bytes(tag, bytesOf(std::string(text) + '\0'), Type::Ascii);
}

TiffField TiffField::bytes(Tag tag, Bytes bytes, Type type) {
    return {.tag = tag, .type = type, .raw = std::move(bytes)};
}

TiffField TiffField::data(Tag offsetsTag, Tag byteCountsTag, std::vector<Bytes> pieces) {
    // One zero for each piece holds the place of its offset, so the entry has its final size from
    // the first pass on.
    TiffField field = longs(offsetsTag, std::vector<uint32_t>(pieces.size()));
    field.byteCountsTag = byteCountsTag;
    field.pieces = std::move(pieces);
    return field;
}

TiffField TiffField::pointer(Tag tag, std::vector<TiffDirectory> directories, Type type) {
    return {.tag = tag, .type = type, .children = std::move(directories)};
}

TiffField TiffField::makerNote(std::string_view header, TiffDirectory directory) {
    // The type Undefined, which `bytes` gives by default, together with a child makes
    // `writeValues` treat this as a maker note.
    TiffField field = bytes(Tag::MakerNote, bytesOf(header));
    field.children.push_back(std::move(directory));
    return field;
}

Bytes buildTiff(std::vector<TiffDirectory> chain, const TiffOptions& options) {
    std::multimap<size_t, TiffField*> withData;
    for (TiffDirectory& directory : chain) prepare(directory, withData);
    // The first pass finds out where the data go, and the second writes that into the directories.
    Writer writer(options);
    writer.write(chain, withData);
    return writer.write(chain, withData);
}

}  // namespace Reassembly::test
