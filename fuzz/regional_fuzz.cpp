// Number and date reading: whatever a rider types into a box.
#include "core/regional.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzinput::text(data, size);
    // A fixed today keeps runs repeatable, since readDate takes the current day as an argument.
    const QDate today(1999, 9, 8);

    if (const auto n = regional::localeToNumber(text)) {
        regional::generalNumber(*n);
        regional::toInt16(*n);
        regional::toInt32(*n);
    }
    // leadingNumber returns a plain double with no refusal, so these conversions run on every
    // input, even text that localeToNumber rejects.
    const double lead = regional::leadingNumber(text);
    regional::generalNumber(lead);
    regional::toInt16(lead);
    regional::toInt32(lead);

    if (const auto d = regional::readDate(text, today)) {
        if (!d->isValid())
            __builtin_trap();
        regional::shortDate(*d);
        regional::longDate(*d);
        regional::weekdayName(regional::weekday(*d));
    }
    return 0;
}
