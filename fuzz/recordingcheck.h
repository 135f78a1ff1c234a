#pragma once
// For the readers' fuzz targets: the samples a reader extracted go through the stored form
// and come back with the same number of samples and columns.

#include "core/importedride.h"

#include <cstdlib>

namespace fuzzcheck {

inline void storedFormHolds(const QList<ImportRow> &rows)
{
    for (const ImportRow &row : rows) {
        if (!row.hasRide())
            continue;
        const Recording &r = row.ride.recording;
        const Result<Recording> back = recording::decode(recording::encode(r));
        if (!back || back->size() != r.size())
            std::abort();
        for (int c = 1; c < Recording::columnCount; ++c)
            if (back->column(c).isEmpty() != (r.column(c).isEmpty() || r.isEmpty()))
                std::abort();
        ridefigures::fromJson(ridefigures::toJson(row.ride.figures));
    }
}

} // namespace fuzzcheck
