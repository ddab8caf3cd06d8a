/*
 * Fills a copy of a bit reader byte by byte and returns it, asking the source for more whenever a
 * stretch is used up.
 */
#include "decoders/jpeg_model/JpegBitReader.h"

namespace Reassembly::jpeg {

JpegBitReader JpegBitReader::filledBytewise(JpegBitReader reader, JpegByteSource& source) {
    // With 50 bits held, one byte goes in at shift 6 and the loop ends at 58.
    for (; reader.count_ < kLastByteAt; reader.count_ += 8) {
        if (reader.next_ == reader.end_) {
            const auto bytes = source.fillBits();
            if (bytes.empty()) break;
            reader.next_ = bytes.data();
            reader.end_ = bytes.data() + bytes.size();
            reader.wordEnd_ = bytes.size() >= kWordBytes ? reader.end_ - (kWordBytes - 1) : reader.next_;
        }
        reader.buffer_ |= uint64_t{*reader.next_++} << (kLastByteAt - reader.count_);
    }
    return reader;
}

}  // namespace Reassembly::jpeg
