/*
 * Turns the activities read from a device file into rows of the import preview, then settles which
 * rows of one selection stand for the same ride. rowsOf builds the rows and pre-checks the new
 * ones; markInSelection works on the gathered list afterwards and compares rows through both
 * sameRide overloads. It acts on New rows and measures them against InDiary ones, so the marks
 * from the diary must be in place before it runs.
 */
#include "core/importedride.h"

#include "core/trackfile.h"

#include <QFileInfo>
#include <cmath>

using namespace Qt::StringLiterals;

ImportedRide toRide(const Activity &activity, const QString &fileName, const QTimeZone &zone)
{
    ImportedRide r;
    r.recording = activity.recording;
    r.figures = activity.figures;
    r.laps = activity.laps;
    r.original = activity.original;
    r.start = activity.start;
    // The day depends on the zone: a start at 23:30 UTC belongs to the next date in a zone one
    // hour ahead.
    r.datum = activity.start.toTimeZone(zone).date();
    // Rounds in units of 100 m, then scales to km: 12345 m gives 123.45, 123 and finally 12.3.
    r.km = std::round(activity.metres / 100.0) / 10.0;
    // 89 s gives 1 minute and 90 s gives 2.
    r.minutes = int(std::floor(activity.seconds / 60.0 + 0.5));
    r.pulsMax = activity.maxHeartRate;
    r.sport = activity.sport;
    r.notizen = fileName.left(notizenLimit);
    r.session = activity.session;
    r.cutAt = activity.cutAt;
    r.checksumWrong = activity.checksumWrong;
    return r;
}

bool isCycling(const QString &sport)
{
    // A file that does not name its sport is taken for a ride: this is a cycling diary.
    return sport.isEmpty() || sport == u"cycling"_s || sport == u"e_biking"_s;
}

bool sameRide(const ImportedRide &ride, const DiaryRide &diary)
{
    // The diary keeps what was typed; a little slack for the decimal that was rounded away.
    constexpr double slack = 1e-9;
    // In binary 1.1 - 1.0 comes out slightly above 0.1, so without the slack a pair exactly at the
    // limit would be missed.
    return ride.datum == diary.datum && std::abs(ride.km - diary.km) <= 0.1 + slack
        && std::abs(ride.minutes - diary.minutes) <= 1 + slack;
}

bool sameRide(const ImportedRide &a, const ImportedRide &b)
{
    // Starts further apart, or unknown, do not rule a match out; the date, distance and minutes
    // then decide.
    if (a.start.isValid() && b.start.isValid() && std::abs(a.start.secsTo(b.start)) <= 120)
        return true;
    return sameRide(a, DiaryRide {b.datum, b.km, double(b.minutes)});
}

QList<ImportRow> rowsOf(const QString &fileName, const FileActivities &read, const QTimeZone &zone)
{
    QList<ImportRow> rows;
    // A failed read gives a single unchecked row with a default ride. A successful read without
    // activities gives no rows.
    if (!read) {
        ImportRow row;
        row.fileName = fileName;
        row.state = read.error().kind == ReadFailure::Kind::PlannedRoute ? ImportRow::State::Planned
                                                                         : ImportRow::State::Unreadable;
        row.reason = read.error();
        return {row};
    }
    for (const Activity &a : *read) {
        ImportRow row;
        row.fileName = fileName;
        row.ride = toRide(a, fileName, zone);
        // The sport is tested first, so another sport without distance or time is NotCycling, not
        // Empty. Empty looks at the rounded values: 40 m in 20 s counts as nothing.
        if (!isCycling(a.sport))
            row.state = ImportRow::State::NotCycling;
        else if (row.ride.km == 0 && row.ride.minutes == 0)
            row.state = ImportRow::State::Empty;
        row.checked = row.state == ImportRow::State::New;
        rows.append(row);
    }
    return rows;
}

namespace {

int columnsOf(const Recording &r)
{
    int columns = 0;
    // Counts the columns from 1 on that hold at least one number; a column of nothing but NaN adds
    // nothing.
    for (int c = 1; c < Recording::columnCount; ++c) {
        const QList<double> &col = r.column(c);
        columns += std::any_of(col.cbegin(), col.cend(), [](double v) { return !std::isnan(v); });
    }
    return columns;
}

// Why row a carries more than row b; Earlier when neither carries more.
ImportRow::Better carriesMore(const ImportRow &a, const ImportRow &b)
{
    // Each criterion is final once the rows differ in it. With 5 columns against 4, a wins by
    // Columns even if b has far more samples.
    if ((a.ride.km > 0) != (b.ride.km > 0))
        return a.ride.km > 0 ? ImportRow::Better::Distance : ImportRow::Better::Earlier;
    const int ca = columnsOf(a.ride.recording), cb = columnsOf(b.ride.recording);
    if (ca != cb)
        return ca > cb ? ImportRow::Better::Columns : ImportRow::Better::Earlier;
    if (a.ride.recording.size() != b.ride.recording.size())
        return a.ride.recording.size() > b.ride.recording.size() ? ImportRow::Better::Samples
                                                                 : ImportRow::Better::Earlier;
    return ImportRow::Better::Earlier;
}

bool beats(const ImportRow &a, const ImportRow &b)
{
    // Strict: on a tie neither row beats the other, so the one already held stays.
    return carriesMore(a, b) != ImportRow::Better::Earlier;
}

} // namespace

void markInSelection(QList<ImportRow> &rows)
{
    // A new ride that an earlier row of the diary holds stays out, as before.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].state != ImportRow::State::New)
            continue;
        // Taking these rows out of New first keeps a ride the diary already has from being offered
        // by a group below.
        for (qsizetype j = 0; j < i; ++j) {
            if (rows[j].state == ImportRow::State::InDiary && sameRide(rows[i].ride, rows[j].ride)) {
                rows[i].state = ImportRow::State::InSelection;
                rows[i].checked = false;
                // An index into this list, so it holds only while the rows keep their order.
                rows[i].betterRow = j;
                rows[i].betterFile = rows[j].fileName;
                break;
            }
        }
    }
    // The new rows in groups of one ride each; the one that carries most is offered.
    QList<qsizetype> group(rows.size(), -1);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i].state != ImportRow::State::New || group[i] >= 0)
            continue;
        group[i] = i;
        QList<qsizetype> members {i};
        // members grows while it is walked, so likeness passes along a chain: starts at 10:00:00,
        // 10:01:30 and 10:03:00 form one group, though the outer two lie 3 minutes apart.
        for (qsizetype k = 0; k < members.size(); ++k)
            for (qsizetype j = i + 1; j < rows.size(); ++j)
                if (group[j] < 0 && rows[j].state == ImportRow::State::New
                    && sameRide(rows[members[k]].ride, rows[j].ride)) {
                    group[j] = i;
                    members.append(j);
                }
        // The chain may add rows out of order. Sorting puts the earliest first, which is what lets
        // it win a tie.
        std::sort(members.begin(), members.end());
        qsizetype best = members.first();
        for (const qsizetype m : std::as_const(members))
            if (beats(rows[m], rows[best]))
                best = m;
        for (const qsizetype m : std::as_const(members)) {
            if (m == best)
                continue;
            rows[m].state = ImportRow::State::InSelection;
            rows[m].checked = false;
            rows[m].betterRow = best;
            rows[m].betterFile = rows[best].fileName;
            // The winner goes first, so the reason tells why it was preferred; Earlier remains
            // when both carry the same.
            rows[m].better = carriesMore(rows[best], rows[m]);
        }
    }
}

QList<ImportRow> rowsOfFile(const QString &path, const QTimeZone &zone)
{
    return rowsOf(QFileInfo(path).fileName(), trackfile::readFile(path), zone);
}
