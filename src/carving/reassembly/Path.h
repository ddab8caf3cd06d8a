#pragma once

#include <list>
#include <optional>
#include <stdexcept>

#include "carving/collation/Header.h"

namespace Reassembly {

/// A path was used before it had a header.
class MissingHeaderException : public std::logic_error {
public:
    MissingHeaderException() : logic_error("Path has not been assigned a Header") {}
};

/// A path was given a second header.
class BadFragmentException : public std::invalid_argument {
public:
    BadFragmentException(const Fragment* fragment, const char* message)
        : invalid_argument(message), fragment_(fragment) {}

    [[nodiscard]] const Fragment* fragment() const { return fragment_; }

private:
    const Fragment* fragment_;
};

/// A header, and the fragments chosen to continue it, in the order of the file. Borrows them all.
class Path {
public:
    using Fragments = std::list<const Fragment*>;
    using const_iterator = Fragments::const_iterator;
    using value_type = const Fragment*;

    Path() = default;
    explicit Path(const Header* header) { setHeader(header); }

    /// Throws `BadFragmentException` when the path has one already.
    void setHeader(const Header* header);
    /// Does nothing once the path has reached the end of the image. Throws `BadFragmentException` for a header.
    void addFragment(const Fragment* fragment);
    /// Does nothing when given `end()`.
    void eraseFragment(const_iterator position);

    /// These two and `addFragment` throw `MissingHeaderException` when there is no header.
    [[nodiscard]] const Header* getHeader() const;
    /// The header, when nothing has been added.
    [[nodiscard]] const Fragment* getLastFragment() const;
    /// In bytes, with the header; up to the end of the image once the path has reached it unproven.
    [[nodiscard]] int64_t getSize() const;

    /// A complete path has reached the end of the image, and every join in it was shown to hold.
    [[nodiscard]] bool isComplete() const { return complete_; }
    void setComplete(bool complete) { complete_ = complete; }
    /// The path has reached the end of the image of `imageSize` bytes, but some join in it is not shown to hold: it
    /// grows no more, is closed, and is no proof of the photo.
    void endUnproven(int64_t imageSize);
    [[nodiscard]] bool hasEnded() const { return complete_ || unprovenSize_.has_value(); }
    /// A path is closed when the search gives it up.
    [[nodiscard]] bool isOpen() const { return open_; }
    void setOpen(bool open) { open_ = open; }

    /// The header comes first.
    [[nodiscard]] const Fragments& fragments() const { return fragments_; }
    [[nodiscard]] const_iterator begin() const { return fragments_.begin(); }
    [[nodiscard]] const_iterator end() const { return fragments_.end(); }

private:
    const Header* header_ = nullptr;
    Fragments fragments_;
    bool complete_ = false;
    std::optional<int64_t> unprovenSize_;
    bool open_ = true;
};

}  // namespace Reassembly
