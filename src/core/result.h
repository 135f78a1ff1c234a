#pragma once
// The one result type of core and data: a value, or the kind of failure that kept it.
//
// Expected<T, E> is our own, in the shape of C++23's std::expected (has_value, *, ->,
// error, value_or): Debian 12's libstdc++ offers std::expected only to GCC, and the
// sanitizer and fuzz builds use clang.
//
// Unlike std::expected, reaching for the value of an error (or the error of a value) stops
// the program with the kind named, so a failing step in a test or a slip in a caller says
// what failed instead of reading a variant's other alternative.

#include "core/failure.h"

#include <QtGlobal>

#include <string>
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

// "Full", or for an error type of a reader's own its kind's number and the diary's kind it
// carries, if any: "kind 3 (Busy)".
template <typename E>
std::string describe(const E &error)
{
    if constexpr (std::is_same_v<E, diary::Failure>) {
        return diary::failureName(error);
    } else {
        std::string text;
        if constexpr (requires { error.kind; })
            text = "kind " + std::to_string(static_cast<long long>(error.kind));
        else if constexpr (requires { error.step; })
            text = "step " + std::to_string(static_cast<long long>(error.step));
        else if constexpr (std::is_enum_v<E>)
            text = std::to_string(static_cast<long long>(error));
        else
            text = "an error";
        if constexpr (requires { error.failure; })
            text += std::string(" (") + diary::failureName(error.failure) + ')';
        else if constexpr (requires { error.diary; })
            text += std::string(" (") + diary::failureName(error.diary) + ')';
        return text;
    }
}

template <typename E>
[[noreturn, gnu::noinline, gnu::cold]] void valueOfError(const E &error)
{
    qFatal("Result: the value of a failed step was asked for; it failed with %s", describe(error).c_str());
}
[[noreturn, gnu::noinline, gnu::cold]] inline void errorOfValue()
{
    qFatal("Result: the failure of a step that succeeded was asked for");
}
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

    T &operator*() & { return *checkedValue(); }
    const T &operator*() const & { return *checkedValue(); }
    T &&operator*() && { return std::move(*checkedValue()); }
    T *operator->() { return checkedValue(); }
    const T *operator->() const { return checkedValue(); }
    T &value() & { return *checkedValue(); }
    const T &value() const & { return *checkedValue(); }
    T &&value() && { return std::move(*checkedValue()); }

    E &error() & { return *checkedError(); }
    const E &error() const & { return *checkedError(); }

    template <typename U>
    T value_or(U &&fallback) const &
    {
        return has_value() ? **this : static_cast<T>(std::forward<U>(fallback));
    }

private:
    T *checkedValue() { return const_cast<T *>(std::as_const(*this).checkedValue()); }
    const T *checkedValue() const
    {
        if (const T *value = std::get_if<0>(&m_value)) [[likely]]
            return value;
        resultdetail::valueOfError(*std::get_if<1>(&m_value));
    }
    E *checkedError() { return const_cast<E *>(std::as_const(*this).checkedError()); }
    const E *checkedError() const
    {
        if (const E *error = std::get_if<1>(&m_value)) [[likely]]
            return error;
        resultdetail::errorOfValue();
    }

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
    void operator*() const { value(); }
    void value() const
    {
        if (m_failed) [[unlikely]]
            resultdetail::valueOfError(m_error);
    }

    E &error() &
    {
        if (!m_failed) [[unlikely]]
            resultdetail::errorOfValue();
        return m_error;
    }
    const E &error() const &
    {
        if (!m_failed) [[unlikely]]
            resultdetail::errorOfValue();
        return m_error;
    }

private:
    // A plain member rather than an optional: GCC's flow analysis took the optional's
    // payload for unset after a has_value() test.
    E m_error {};
    bool m_failed = false;
};

template <typename T>
using Result = Expected<T, diary::Failure>;

// `return fail(diary::Failure::Busy);` in a function returning any Result.
inline Unexpected<diary::Failure> fail(diary::Failure failure)
{
    return Unexpected<diary::Failure>(failure);
}
