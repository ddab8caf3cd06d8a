#pragma once

#include <cstdint>
#include <ios>
#include <span>
#include <string>

namespace Reassembly::io {

enum class SeekOrigin { Begin = 0, Current = 1, End = 2 };

/// The bytes of a medium. Any thread may call `read_at`; the sequential calls are for one user at a time.
class InputStream {
public:
    static constexpr std::ios::openmode kReadBinary = std::ios::in | std::ios::binary;

    virtual ~InputStream() = default;

    /// Ask `is_open` for the outcome.
    virtual void open(const std::u16string& path, std::ios::openmode mode = kReadBinary) = 0;
    [[nodiscard]] virtual bool is_open() const = 0;
    /// Called by a user that is done with a stream that it does not own.
    virtual void detach() = 0;
    virtual void close() = 0;

    /// The medium's length in bytes, as it was when it was opened. Its last sector may be incomplete.
    [[nodiscard]] virtual int64_t size() const = 0;
    [[nodiscard]] virtual int64_t tellg() const = 0;
    virtual void seekg(int64_t offset, SeekOrigin whence) = 0;

    /// Reads at the position and moves it. Returns the number of bytes delivered.
    virtual int64_t read(std::span<uint8_t> buffer) = 0;
    /// Reads at `offset` and leaves the position alone. Returns the number of bytes delivered.
    virtual int64_t read_at(std::span<uint8_t> buffer, int64_t offset) = 0;

    /// True for a stream that holds its medium in memory and so supports `readInPlace`.
    [[nodiscard]] virtual bool isMemoryBased() const { return false; }
    /// `read` without the copy: points `bytes` at the stream's own. Returns -1 where that is not supported.
    virtual int64_t readInPlace(const uint8_t*& /*bytes*/, int64_t /*length*/) { return -1; }

    /// The number of bytes that the last read delivered.
    [[nodiscard]] virtual int64_t gcount() const = 0;
    /// The last operation ended at the end of the medium.
    [[nodiscard]] virtual bool eof() const = 0;
    /// The last operation failed.
    [[nodiscard]] virtual bool fail() const = 0;
};

}  // namespace Reassembly::io
