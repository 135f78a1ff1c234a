#pragma once
// The samples a device recorded during one ride, column by column, and the file they came
// from. Each column other than the time is optional: empty when the file has none of it,
// else as long as the time column, NaN where a sample lacks the value.

#include "core/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <utility>

struct Recording
{
    QDateTime start; // UTC of time 0
    QList<double> time; // seconds since start, rising
    QList<double> lat, lon; // degrees
    QList<double> altitude; // metres
    QList<double> distance; // metres since the start of the activity (the device's own stream)
    QList<double> speed; // metres per second
    QList<double> heartRate; // beats per minute
    QList<double> cadence; // revolutions per minute
    QList<double> power; // watts
    QList<double> temperature; // degrees Celsius
    // The spans in which the device's timer ran (seconds since start, from its start/stop
    // events or laps); empty when the file does not say.
    QList<std::pair<double, double>> timer;

    qsizetype size() const { return time.size(); }
    bool isEmpty() const { return time.isEmpty(); }

    // The columns in the order of the stored form; the time first.
    static constexpr int columnCount = 10;
    QList<double> &column(int i);
    const QList<double> &column(int i) const;

    // Appends a sample at `seconds`; every column present gets NaN, to be filled in.
    void appendTime(double seconds);
    // Sets a column's value of the last sample, creating the column (NaN so far) on first use.
    void setLast(QList<double> &column, double value);
    // Gives every present column the length of the time column.
    void pad();
    // The samples from `from` to `to` (inclusive) as a recording of their own, its time 0 and
    // start at the first of them (the timer's spans are left out); empty when none lie between.
    Recording stretch(qsizetype from, qsizetype to) const;
};

// The file a recording was read from, byte for byte.
struct OriginalFile
{
    QString name; // the file's name without folder
    QString format; // "FIT", "GPX", "TCX"
    QByteArray bytes;
};
using SharedOriginal = std::shared_ptr<const OriginalFile>;

namespace recording {

// The stored form: the columns one after the other, each value as the difference to the
// value before in a fixed resolution (time 1 ms, degrees 1e-7, metres 1 cm, m/s 1 mm/s,
// the others 0,1), then the timer's spans in milliseconds where there are any, compressed
// with zlib. Values round to that resolution.
QByteArray encode(const Recording &recording);
// Damaged for anything that is not a whole stored form.
Result<Recording> decode(const QByteArray &stored);

} // namespace recording
