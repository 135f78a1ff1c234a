// Number patterns ("####.00") as a report template may give them, on any value:
// the first line is the pattern, the rest a value, or 8 raw bytes of a double.
#include "core/regional.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto [pattern, rest] = fuzzinput::twoTexts(data, size);
    regional::formatNumber(regional::leadingNumber(rest), pattern);
    if (const auto n = regional::localeToNumber(rest))
        regional::formatNumber(*n, pattern);
    if (size >= 8) {
        double raw;
        std::memcpy(&raw, data + size - 8, 8);
        regional::formatNumber(raw, pattern);
        regional::generalNumber(raw);
        regional::toInt16(raw);
        regional::toInt32(raw);
    }
    return 0;
}
