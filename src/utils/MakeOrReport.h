#pragma once

#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "utils/Diagnostics.h"

namespace Reassembly {

/// `std::make_unique`, but without the memory for the object it writes the line `failure` and gives null.
template <class Object, class... Arguments>
[[nodiscard]] std::unique_ptr<Object> makeOrReport(std::string_view failure, Arguments&&... arguments) try {
    return std::make_unique<Object>(std::forward<Arguments>(arguments)...);
} catch (const std::bad_alloc&) {
    diagnose(failure);
    return nullptr;
}

}  // namespace Reassembly
