#pragma once
// The one result type of core and data: a value, or the kind of failure that kept it.
//
// Expected<T, E> is our own, in the shape of C++23's std::expected (has_value, *, ->,
// error, value_or): Debian 12's libstdc++ offers std::expected only to GCC, and the
// sanitizer and fuzz builds use clang.

#include "core/failure.h"

#include <type_traits>
#include <utility>
#include <variant>

template <typename E>
class Unexpected
{
public:
    explicit Unexpected(E error)
        : m_error(std::move(error))
    { }
    const E &error() const & { return m_error; }
    E &error() & { return m_error; }
    E &&error() && { return std::move(m_error); }

private:
    E m_error;
};
template <typename E>
Unexpected(E) -> Unexpected<E>;

namespace resultdetail {
template <typename U>
struct IsUnexpected : std::false_type
{
};
template <typename E>
struct IsUnexpected<Unexpected<E>> : std::true_type
{
};
} // namespace resultdetail

template <typename T, typename E>
class Expected
{
public:
    using value_type = T;
    using error_type = E;

    Expected() requires std::is_default_constructible_v<T> : m_value(std::in_place_index<0>) { }
    template <typename U = T>
    requires(
        std::is_constructible_v<T,
            U &&> && !std::is_same_v<std::remove_cvref_t<U>, Expected> && !resultdetail::IsUnexpected<std::remove_cvref_t<U>>::value)
        Expected(U &&value)
        : m_value(std::in_place_index<0>, std::forward<U>(value))
    { }
    template <typename G>
    Expected(const Unexpected<G> &failure)
        : m_value(std::in_place_index<1>, failure.error())
    { }
    template <typename G>
    Expected(Unexpected<G> &&failure)
        : m_value(std::in_place_index<1>, std::move(failure).error())
    { }

    bool has_value() const { return m_value.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T &operator*() & { return *std::get_if<0>(&m_value); }
    const T &operator*() const & { return *std::get_if<0>(&m_value); }
    T &&operator*() && { return std::move(*std::get_if<0>(&m_value)); }
    T *operator->() { return std::get_if<0>(&m_value); }
    const T *operator->() const { return std::get_if<0>(&m_value); }
    T &value() & { return **this; }
    const T &value() const & { return **this; }

    E &error() & { return *std::get_if<1>(&m_value); }
    const E &error() const & { return *std::get_if<1>(&m_value); }

    template <typename U>
    T value_or(U &&fallback) const &
    {
        return has_value() ? **this : static_cast<T>(std::forward<U>(fallback));
    }

private:
    std::variant<T, E> m_value;
};

template <typename E>
class Expected<void, E>
{
public:
    using value_type = void;
    using error_type = E;

    Expected() = default;
    template <typename G>
    Expected(const Unexpected<G> &failure)
        : m_error(failure.error())
        , m_failed(true)
    { }
    template <typename G>
    Expected(Unexpected<G> &&failure)
        : m_error(std::move(failure).error())
        , m_failed(true)
    { }

    bool has_value() const { return !m_failed; }
    explicit operator bool() const { return has_value(); }
    void operator*() const { }

    E &error() & { return m_error; }
    const E &error() const & { return m_error; }

private:
    // A plain member rather than an optional: GCC's flow analysis took the optional's
    // payload for unset after a has_value() test.
    E m_error {};
    bool m_failed = false;
};

template <typename T = void>
using Result = Expected<T, diary::Failure>;

// `return fail(diary::Failure::Busy);` in a function returning any Result.
inline Unexpected<diary::Failure> fail(diary::Failure failure)
{
    return Unexpected<diary::Failure>(failure);
}
