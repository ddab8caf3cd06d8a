#pragma once

#include <new>
#include <span>
#include <vector>

#include "utils/Diagnostics.h"

namespace Reassembly::jpeg {

/// A two-dimensional array of zeros whose rows get their memory when they are first written. What a picture costs
/// thus follows the data that has come, not the size that its header claims.
template <class Element>
class MemBuffer {
public:
    MemBuffer() = default;
    MemBuffer(size_t rows, size_t columns) : rows_(rows), columns_(columns) {}

    [[nodiscard]] size_t rows() const { return rows_.size(); }
    [[nodiscard]] size_t columns() const { return columns_; }

    /// Empty when the row was never written.
    [[nodiscard]] std::span<const Element> row(size_t index) const { return rows_[index]; }

    /// Empty when there is no memory for it.
    [[nodiscard]] std::span<Element> writableRow(size_t index) {
        if (rows_[index].empty()) CreateBuffer(rows_[index]);
        return rows_[index];
    }

    /// Null when there is no memory for its row.
    [[nodiscard]] Element* writableElement(size_t row, size_t column) {
        const std::span<Element> elements = writableRow(row);
        return elements.empty() ? nullptr : &elements[column];
    }

    /// Back to zeros that take no memory.
    void releaseRow(size_t index) { rows_[index] = std::vector<Element>(); }

private:
    void CreateBuffer(std::vector<Element>& row) const {
        try {
            row.resize(columns_);
        } catch (const std::bad_alloc&) {
            diagnose("MemBuffer::CreateBuffer(): Cannot allocate memory!");
            diagnose("decoders/jpeg_model/MemBuffer:191: Buffer request failed.");
        }
    }

    std::vector<std::vector<Element>> rows_;
    size_t columns_ = 0;
};

}  // namespace Reassembly::jpeg
