#pragma once
// Turning the fuzzer's bytes into the values the readers take.

#include <QString>
#include <cstdint>
#include <cstring>

namespace fuzzinput {

inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Splits the input at its first newline: the part before it and the rest.
inline std::pair<QString, QString> twoTexts(const uint8_t *data, size_t size)
{
    const void *nl = std::memchr(data, '\n', size);
    if (!nl)
        return {text(data, size), QString()};
    const size_t first = size_t(static_cast<const uint8_t *>(nl) - data);
    return {text(data, first), text(data + first + 1, size - first - 1)};
}

} // namespace fuzzinput
