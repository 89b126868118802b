// Integers held obscured in memory, so that a memory scanner cannot find a saved count by value.
#pragma once

#include <cmath>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

namespace platform {

namespace obscured_detail {

// Masks only need to differ from run to run and value to value; they are not secrets that must
// survive analysis, so a fast generator seeded once per thread from the OS is enough.
inline std::uint64_t NextMask() noexcept {
    thread_local std::uint64_t state = [] {
        std::uint64_t seed = 0;
        try {
            std::random_device device;
            seed = (std::uint64_t{device()} << 32) ^ device();
        } catch (...) {
            // No OS source: fall back to an address, which still varies between runs under ASLR.
        }
        return seed ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&seed));
    }();
    // splitmix64
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace obscured_detail

// A signed integer kept as (value XOR mask) next to its mask, with a new mask on every write. The
// mask is never zero and never equal to the value, so neither stored word holds the plain value.
// Arithmetic wraps around at the ends of the range, so that no count can overflow into undefined
// behaviour.
template <typename T>
    requires std::same_as<T, std::int32_t> || std::same_as<T, std::int64_t>
class Obscured {
    using Bits = std::make_unsigned_t<T>;

public:
    using value_type = T;

    Obscured() noexcept { Store(0); }
    Obscured(T value) noexcept { Store(value); }  // NOLINT(google-explicit-constructor)
    Obscured(const Obscured& other) noexcept { Store(other.Value()); }
    Obscured& operator=(const Obscured& other) noexcept {
        Store(other.Value());
        return *this;
    }
    Obscured& operator=(T value) noexcept {
        Store(value);
        return *this;
    }
    ~Obscured() = default;

    T Value() const noexcept { return static_cast<T>(masked_ ^ mask_); }
    operator T() const noexcept { return Value(); }  // NOLINT(google-explicit-constructor)

    Obscured& operator++() noexcept { return Add(1); }
    Obscured& operator--() noexcept { return Add(static_cast<Bits>(-1)); }
    Obscured operator++(int) noexcept {
        Obscured before(*this);
        Add(1);
        return before;
    }
    Obscured operator--(int) noexcept {
        Obscured before(*this);
        Add(static_cast<Bits>(-1));
        return before;
    }
    Obscured& operator+=(T delta) noexcept { return Add(static_cast<Bits>(delta)); }
    Obscured& operator-=(T delta) noexcept { return Add(Bits{0} - static_cast<Bits>(delta)); }

    friend bool operator==(const Obscured& a, const Obscured& b) noexcept {
        return a.Value() == b.Value();
    }
    friend std::strong_ordering operator<=>(const Obscured& a, const Obscured& b) noexcept {
        return a.Value() <=> b.Value();
    }
    // Comparisons with any plain integer type, exact for mixed signedness; declared as templates
    // so that `x == 0` does not compete with the built-in comparison through the conversion.
    template <std::integral U>
        requires(!std::same_as<U, bool>)
    friend bool operator==(const Obscured& a, U b) noexcept {
        return std::cmp_equal(a.Value(), b);
    }
    template <std::integral U>
        requires(!std::same_as<U, bool>)
    friend std::strong_ordering operator<=>(const Obscured& a, U b) noexcept {
        const T value = a.Value();
        if (std::cmp_less(value, b)) return std::strong_ordering::less;
        if (std::cmp_greater(value, b)) return std::strong_ordering::greater;
        return std::strong_ordering::equal;
    }

private:
    void Store(T value) noexcept {
        const Bits plain = static_cast<Bits>(value);
        Bits mask = 0;
        do {
            mask = static_cast<Bits>(obscured_detail::NextMask());
        } while (mask == 0 || mask == plain);
        mask_ = mask;
        masked_ = plain ^ mask;
    }
    Obscured& Add(Bits delta) noexcept {
        Store(static_cast<T>(static_cast<Bits>(static_cast<Bits>(Value()) + delta)));
        return *this;
    }

    Bits masked_;
    Bits mask_;
};

using ObscuredInt = Obscured<std::int32_t>;
using ObscuredLong = Obscured<std::int64_t>;

// In JSON an obscured integer is its plain number; the obscuring is a memory matter only. Written
// for any of the serializer's document types (the engine's records use the ordered one).
template <typename BasicJson, typename T>
    requires nlohmann::detail::is_basic_json<BasicJson>::value
void to_json(BasicJson& j, const Obscured<T>& value) {
    j = value.Value();
}

// The whole number a JSON number spells, in any spelling: 100, 1e2, 100.0 and -0.0 are all
// whole. nullopt for a fraction, a number outside T's range, and anything that is not a number.
// Every T is read as the widest and then checked against its own range, so that one reading
// serves them all.
template <typename T, typename BasicJson>
    requires std::signed_integral<T> && nlohmann::detail::is_basic_json<BasicJson>::value
std::optional<T> WholeNumber(const BasicJson& j) {
    using Unsigned = typename BasicJson::number_unsigned_t;
    using Signed = typename BasicJson::number_integer_t;
    using Real = typename BasicJson::number_float_t;
    if constexpr (!std::is_same_v<T, std::int64_t>) {
        const auto wide = WholeNumber<std::int64_t>(j);
        if (wide && std::in_range<T>(*wide)) return static_cast<T>(*wide);
    } else if (const auto* number = j.template get_ptr<const Unsigned*>()) {
        if (std::in_range<T>(*number)) return static_cast<T>(*number);
    } else if (const auto* number = j.template get_ptr<const Signed*>()) {
        return *number;
    } else if (const auto* real = j.template get_ptr<const Real*>()) {
        // Both ends as doubles exactly: the lowest value of T is a power of two, and so is one past
        // its highest.
        constexpr double kLow = static_cast<double>(std::numeric_limits<T>::min());
        constexpr double kHigh = -kLow;
        if (*real >= kLow && *real < kHigh && std::trunc(*real) == *real) {
            return static_cast<T>(*real);
        }
    }
    return std::nullopt;
}

// The serializer's own error for a JSON value that is no whole number in range, the same for
// every T.
template <typename BasicJson>
    requires nlohmann::detail::is_basic_json<BasicJson>::value
[[noreturn]] void RefuseWholeNumber(const BasicJson& j) {
    const auto* real = j.template get_ptr<const typename BasicJson::number_float_t*>();
    const bool whole = real != nullptr && std::isfinite(*real) && std::trunc(*real) == *real;
    if (j.is_number_integer() || whole) {
        throw BasicJson::out_of_range::create(406, "integer out of range", &j);
    }
    throw BasicJson::type_error::create(
        302, std::string("type must be an integer, but is ") + j.type_name(), &j);
}

// Reads a whole number in the range of T (see WholeNumber); anything else (text, a fraction, a
// number out of range) is refused with the serializer's own error kinds instead of being cut to
// fit.
template <typename BasicJson, typename T>
    requires nlohmann::detail::is_basic_json<BasicJson>::value
void from_json(const BasicJson& j, Obscured<T>& value) {
    const auto number = WholeNumber<T>(j);
    if (!number) RefuseWholeNumber(j);
    value = *number;
}

}  // namespace platform
