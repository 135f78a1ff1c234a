/*
 * Builds up ride samples column by column and packs them into a compressed byte form. A sample
 * starts with appendTime and gets its values through setLast; pad levels columns that fell short.
 * encode writes sample count, start, column mask, columns and timer spans in that order, and
 * decode reads the same sequence back, so the two must change together. Both go through
 * Recording::column, whose index order ties mask bits and scale table to the fields.
 */
#include "core/recording.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

// The index is part of the stored form, so reordering this table makes existing data decode into
// the wrong fields. i must lie in 0..columnCount-1.
QList<double> &Recording::column(int i)
{
    QList<double> *columns[columnCount]
        = {&time, &lat, &lon, &altitude, &distance, &speed, &heartRate, &cadence, &power, &temperature};
    return *columns[i];
}

const QList<double> &Recording::column(int i) const
{
    return const_cast<Recording *>(this)->column(i);
}

void Recording::appendTime(double seconds)
{
    time.append(seconds);
    for (int c = 1; c < columnCount; ++c)
        if (QList<double> &col = column(c); !col.isEmpty())
            col.append(qQNaN());
}

void Recording::setLast(QList<double> &col, double value)
{
    if (time.isEmpty())
        return;
    // First use at the third sample gives NaN, NaN, value, so the column matches the time's length
    // at once.
    if (col.isEmpty())
        col.fill(qQNaN(), time.size());
    col.last() = value;
}

void Recording::pad()
{
    for (int c = 1; c < columnCount; ++c)
        if (QList<double> &col = column(c); !col.isEmpty() && col.size() < time.size())
            col.resize(time.size(), qQNaN());
}

Recording Recording::stretch(qsizetype from, qsizetype to) const
{
    Recording out;
    from = std::clamp<qsizetype>(from, 0, size());
    // to may fall to from - 1, which makes n 0 for an empty or reversed range and keeps clamp's
    // bounds in order.
    to = std::clamp<qsizetype>(to, from - 1, size() - 1);
    const qsizetype n = to - from + 1;
    if (n <= 0)
        return out;
    // The start moves by the offset taken off the times below, so a sample keeps its absolute
    // moment.
    out.start = start.addMSecs(qint64(std::llround(time[from] * 1000.0)));
    for (int c = 0; c < columnCount; ++c) {
        const QList<double> &in = column(c);
        if (!in.isEmpty())
            out.column(c) = in.mid(from, n);
    }
    const double t0 = out.time.first();
    for (double &t : out.time)
        t -= t0;
    return out;
}

namespace recording {

namespace {

constexpr char magic[4] = {'S', 'P', 'W', '1'};
// Units per value of each column, in Recording::column's order.
constexpr double scale[Recording::columnCount] = {1000, 1e7, 1e7, 100, 100, 1000, 10, 10, 10, 10};
constexpr double largest = 1e15; // beyond this a scaled value is not kept
constexpr qsizetype mostUnpacked = 256 * 1024 * 1024;
constexpr quint64 timerBit = 1u << Recording::columnCount; // the timer's spans follow the columns

// Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes AC 02.
void putVarint(QByteArray &out, quint64 v)
{
    while (v >= 0x80) {
        out.append(char(v | 0x80));
        v >>= 7;
    }
    out.append(char(v));
}

// Folds the sign into the lowest bit so small differences stay short: 0, -1, 1, -2 become 0, 1, 2,
// 3.
quint64 zigzag(qint64 v)
{
    return (quint64(v) << 1) ^ quint64(v >> 63);
}

qint64 unzigzag(quint64 v)
{
    return qint64(v >> 1) ^ -qint64(v & 1);
}

// Walks over the bytes without owning them, so the array must outlive it.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes)
        : m_p(reinterpret_cast<const uchar *>(bytes.constData()))
        , m_end(m_p + bytes.size())
    { }

    std::optional<quint64> varint()
    {
        quint64 v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (m_p == m_end)
                return std::nullopt;
            const uchar b = *m_p++;
            v |= quint64(b & 0x7F) << shift;
            if (!(b & 0x80))
                return v;
        }
        return std::nullopt;
    }
    qsizetype left() const { return m_end - m_p; }

private:
    const uchar *m_p;
    const uchar *m_end;
};

} // namespace

QByteArray encode(const Recording &r)
{
    QByteArray body;
    const qsizetype n = r.size();
    body.reserve(n * 12 + 32);
    putVarint(body, quint64(n));
    putVarint(body, r.start.isValid() ? zigzag(r.start.toMSecsSinceEpoch()) + 1 : 0);
    quint64 mask = 1;
    // A column whose length differs from the time's is left out whole, so short ones need pad
    // before encode.
    for (int c = 1; c < Recording::columnCount; ++c)
        if (r.column(c).size() == n && n > 0)
            mask |= 1u << c;
    if (!r.timer.isEmpty())
        mask |= timerBit;
    putVarint(body, mask);
    for (int c = 0; c < Recording::columnCount; ++c) {
        if (!(mask & (1u << c)))
            continue;
        // Code 0 marks a missing value, hence the + 1. Times 1.5 and 2.5 s scale to 1500 and 2500,
        // differ by 1500 and 1000, and are stored as 3001 and 2001. A gap leaves last alone, and
        // decode does the same.
        qint64 last = 0;
        for (const double v : r.column(c)) {
            const double scaled = std::round(v * scale[c]);
            if (!std::isfinite(scaled) || std::abs(scaled) > largest) {
                body.append(char(0));
                continue;
            }
            const qint64 value = qint64(scaled);
            putVarint(body, zigzag(value - last) + 1);
            last = value;
        }
    }
    if (mask & timerBit) {
        putVarint(body, quint64(r.timer.size()));
        for (const auto &[from, to] : r.timer) {
            putVarint(body, zigzag(qint64(std::llround(from * 1000))));
            putVarint(body, zigzag(qint64(std::llround(to * 1000))));
        }
    }
    return QByteArray(magic, 4) + qCompress(body, 6);
}

Result<Recording> decode(const QByteArray &stored)
{
    if (stored.size() < 8 || !stored.startsWith(QByteArrayView(magic, 4)))
        return fail(diary::Failure::Damaged);
    const QByteArray packed = stored.mid(4);
    // zlib packs at most about 1000 to 1; a larger length in the header is damage.
    const quint32 declared = qFromBigEndian<quint32>(packed.constData());
    // Weighed before qUncompress is called, so a damaged length cannot demand a huge buffer.
    if (declared > mostUnpacked || declared / 1100 > quint32(packed.size()))
        return fail(diary::Failure::Damaged);
    const QByteArray body = qUncompress(packed);
    if (body.isEmpty())
        return fail(diary::Failure::Damaged);
    Reader in(body);
    const auto n = in.varint();
    const auto start = in.varint();
    const auto mask = in.varint();
    // Bit 0, the time, must be set, and no bit above timerBit.
    if (!n || !start || !mask || !(*mask & 1) || *mask >> (Recording::columnCount + 1))
        return fail(diary::Failure::Damaged);
    // Every value takes at least one byte.
    if (*n > quint64(in.left()))
        return fail(diary::Failure::Damaged);
    Recording r;
    if (*start)
        r.start = QDateTime::fromMSecsSinceEpoch(unzigzag(*start - 1), QTimeZone::utc());
    for (int c = 0; c < Recording::columnCount; ++c) {
        if (!(*mask & (1u << c)))
            continue;
        QList<double> &col = r.column(c);
        col.reserve(qsizetype(*n));
        qint64 last = 0;
        for (quint64 i = 0; i < *n; ++i) {
            const auto code = in.varint();
            if (!code)
                return fail(diary::Failure::Damaged);
            if (*code == 0) {
                col.append(qQNaN());
                continue;
            }
            // Added unsigned because signed overflow on damaged input would be undefined; the
            // range check follows.
            last = qint64(quint64(last) + quint64(unzigzag(*code - 1)));
            if (std::abs(double(last)) > largest)
                return fail(diary::Failure::Damaged);
            col.append(double(last) / scale[c]);
        }
    }
    if (*mask & timerBit) {
        const auto spans = in.varint();
        if (!spans || *spans > quint64(in.left()))
            return fail(diary::Failure::Damaged);
        for (quint64 i = 0; i < *spans; ++i) {
            const auto from = in.varint();
            const auto to = in.varint();
            if (!from || !to)
                return fail(diary::Failure::Damaged);
            r.timer.append({double(unzigzag(*from)) / 1000.0, double(unzigzag(*to)) / 1000.0});
        }
    }
    if (in.left() != 0)
        return fail(diary::Failure::Damaged);
    // Equal times pass; the negated comparison also refuses a NaN beside another time.
    for (qsizetype i = 0; i + 1 < r.time.size(); ++i)
        if (!(r.time[i + 1] >= r.time[i]))
            return fail(diary::Failure::Damaged);
    return r;
}

} // namespace recording
