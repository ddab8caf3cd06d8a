#pragma once

#include <concepts>
#include <optional>
#include <type_traits>

// Arithmetic for numbers that come from a medium.

namespace Reassembly {

/// a + b, or nothing when the sum does not fit in T.
template <std::integral T>
[[nodiscard]] constexpr std::optional<T> checkedAdd(T a, std::type_identity_t<T> b) {
    T sum{};
    if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
    return sum;
}

/// a * b, or nothing when the product does not fit in T.
template <std::integral T>
[[nodiscard]] constexpr std::optional<T> checkedMul(T a, std::type_identity_t<T> b) {
    T product{};
    if (__builtin_mul_overflow(a, b, &product)) return std::nullopt;
    return product;
}

/// value / unit, rounded up. The unit is positive.
template <std::integral T>
[[nodiscard]] constexpr T ceilDiv(T value, std::type_identity_t<T> unit) {
    return value / unit + (value % unit > 0 ? 1 : 0);
}

/// The first multiple of `unit` that is not below `value`.
template <std::integral T>
[[nodiscard]] constexpr T roundUp(T value, std::type_identity_t<T> unit) {
    return ceilDiv(value, unit) * unit;
}

}  // namespace Reassembly
