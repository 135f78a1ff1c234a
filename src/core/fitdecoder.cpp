/*
 * Turns the bytes of a FIT file, or of several joined in a chain, into activities with their
 * samples and laps. For each file of the chain decode checks header and checksum, then Messages
 * walks the data: a definition message sets the layout that later data messages of its local type
 * are read by, and those fill a list of sessions and one RecordSum. Only after that walk are the
 * samples cut up by session, the laps handed out and the figures completed, since a session can
 * stand after its records. Damage ends the walk but keeps what was read before it.
 */
#include "core/fitdecoder.h"

#include <algorithm>
#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace fit {

namespace {

constexpr qint64 fitEpoch = 631065600; // 1989-12-31 00:00:00 UTC in Unix seconds
constexpr int maxLocalTypes = 16;

// Messages with other global numbers are stepped over by their size.
enum Global : quint16 { Session = 18, Lap = 19, Record = 20, Event = 21 };

// A field takes three bytes in the definition, of which the third, its base type, is not kept. The
// readers below therefore tell a value's type from its field number and size.
struct FieldDef
{
    quint8 number;
    quint8 size;
};

struct Definition
{
    bool defined = false;
    bool bigEndian = false;
    quint16 global = 0;
    QList<FieldDef> fields;
    int size = 0; // bytes of a data message, developer fields included
};

// Unsigned value of 1, 2 or 4 bytes; nothing when the size is another or the value is the
// protocol's "invalid" (all bits set).
std::optional<quint32> unsignedValue(const uchar *p, int size, bool bigEndian)
{
    quint32 v = 0;
    switch (size) {
    case 1:
        return p[0] == 0xFF ? std::nullopt : std::optional<quint32>(p[0]);
    case 2:
        v = bigEndian ? quint32(p[0] << 8 | p[1]) : quint32(p[1] << 8 | p[0]);
        return v == 0xFFFF ? std::nullopt : std::optional<quint32>(v);
    case 4:
        // Takes the most significant byte first in either order: the little-endian bytes 10 27 00
        // 00 (hex) are read from p[3] down to p[0] and give 0x2710, which is 10000.
        for (int i = 0; i < 4; ++i)
            v = v << 8 | p[bigEndian ? i : 3 - i];
        return v == 0xFFFFFFFF ? std::nullopt : std::optional<quint32>(v);
    default:
        return std::nullopt;
    }
}

quint32 le32(const uchar *p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

QDateTime fitTime(quint32 t)
{
    // fitEpoch is 64 bits wide, so the sum cannot wrap as a 32-bit one would.
    return QDateTime::fromSecsSinceEpoch(fitEpoch + t, QTimeZone::utc());
}

// Signed value of 1, 2 or 4 bytes; nothing for the protocol's "invalid" (the largest value).
std::optional<qint32> signedValue(const uchar *p, int size, bool bigEndian)
{
    const auto v = unsignedValue(p, size, bigEndian);
    switch (size) {
    case 1:
        // Reads the byte itself instead of `v`: 0xFF is -1 here, a valid value that unsignedValue
        // would have dropped as invalid.
        return p[0] == 0x7F ? std::nullopt : std::optional<qint32>(qint8(p[0]));
    case 2:
        return !v || *v == 0x7FFF ? std::nullopt : std::optional<qint32>(qint16(*v));
    case 4:
        return !v || *v == 0x7FFFFFFF ? std::nullopt : std::optional<qint32>(qint32(*v));
    default:
        return std::nullopt;
    }
}

// A lap as the file wrote it, with its FIT start time to find its session by.
struct FitLap
{
    quint32 at = 0;
    DeviceLap lap;
};

// The records of a file: every sample with its time in seconds since the first record.
struct RecordSum
{
    QList<FitLap> laps;
    // All sample times count from this second, and slice needs it to turn them back into FIT time.
    std::optional<quint32> first; // FIT time of the first record
    Recording samples;
    // -1 until the first one is read, as 0 is a valid count.
    int lastTicks = -1; // the last compressed distance, in 1/16 m
    double compressedMetres = 0; // the compressed distances summed
    // Filled from laps, sessions and timer events alike, so spans may overlap and need not be in
    // order.
    QList<std::pair<quint32, quint32>> timer; // FIT times in which the timer ran
    std::optional<quint32> timerStarted; // a timer start not yet stopped
};

// A session and the span of time its records fall in.
struct SessionSpan
{
    Activity activity;
    // Set together or not at all, so a test of `start` also covers `end`.
    std::optional<quint32> start, end;
    bool ranWhole = false; // its timer time is its elapsed time: the timer never stopped
};

// A lap or session whose timer ran all its elapsed time is a span of running timer.
void timerOf(std::optional<quint32> start, std::optional<quint32> end, bool ranWhole, RecordSum &sum)
{
    if (start && end && ranWhole && *end > *start)
        sum.timer.append({*start, *end});
}

// One FIT file of a chain: its data messages between header and CRC.
class Messages
{
public:
    Messages(const uchar *data, qsizetype size)
        : m_p(data)
        , m_end(data + size)
    { }

    Expected<void, ReadFailure> read(QList<SessionSpan> &sessions, RecordSum &records)
    {
        while (m_p < m_end) {
            // Kept so that damage is cut at the start of the broken message, not somewhere inside
            // it.
            m_message = m_p;
            const uchar header = *m_p++;
            if (header & 0x80) { // compressed timestamp header: local type 0..3, 5-bit time offset
                const quint32 offset = header & 0x1F;
                // The five bits replace the low bits of the last time, and a smaller value means
                // they rolled over. With a last time of 61 (32 + 29) and an offset of 3, the first
                // sum is 35; since 3 is less than 29, 32 is added and the time is 67, six seconds
                // later.
                quint32 t = (m_lastTime & ~0x1Fu) + offset;
                if (offset < (m_lastTime & 0x1F))
                    t += 0x20;
                // The next compressed header counts from here, so this must be updated even if the
                // message is of no interest.
                m_lastTime = t;
                if (auto done = data((header >> 5) & 0x03, t, sessions, records); !done)
                    return done;
            } else if (header & 0x40) {
                // Bit 0x20 says that a list of developer fields follows the normal ones.
                if (auto done = definition(header & 0x0F, header & 0x20); !done)
                    return done;
            } else if (auto done = data(header & 0x0F, std::nullopt, sessions, records); !done) {
                return done;
            }
        }
        return {};
    }

    // Where the message that was read last, or that could not be read, begins.
    const uchar *messageStart() const { return m_message; }

private:
    bool have(qsizetype n) const { return m_end - m_p >= n; }

    Expected<void, ReadFailure> definition(int local, bool developer)
    {
        // The fixed part: a reserved byte, the byte order, two bytes of global number and the
        // count of fields. The byte order must be known before the number can be read.
        if (!have(5))
            return truncated();
        Definition d;
        d.defined = true;
        const quint8 architecture = m_p[1];
        if (architecture > 1)
            return unreadable(ReadFailure::Kind::UnknownByteOrder);
        d.bigEndian = architecture == 1;
        d.global = d.bigEndian ? quint16(m_p[2] << 8 | m_p[3]) : quint16(m_p[3] << 8 | m_p[2]);
        const int count = m_p[4];
        m_p += 5;
        if (!have(3 * count))
            return truncated();
        d.fields.reserve(count);
        for (int i = 0; i < count; ++i, m_p += 3) {
            d.fields.append({m_p[0], m_p[1]});
            // The sum is the length of each data message: fields of 4, 1 and 2 bytes make 7. It is
            // the only way to find where the next message begins.
            d.size += m_p[1];
        }
        if (developer) {
            if (!have(1))
                return truncated();
            const int devCount = *m_p++;
            if (!have(3 * devCount))
                return truncated();
            for (int i = 0; i < devCount; ++i, m_p += 3)
                d.size += m_p[1]; // developer fields are skipped by their size
        }
        // Replaces an earlier definition of the same local type; data messages from here on follow
        // the new layout.
        m_defs[local] = std::move(d);
        return {};
    }

    Expected<void, ReadFailure> data(
        int local, std::optional<quint32> compressedTime, QList<SessionSpan> &sessions, RecordSum &records)
    {
        const Definition &d = m_defs[local];
        // Without a definition the length is unknown, so the message cannot even be skipped and
        // reading ends.
        if (!d.defined)
            return unreadable(ReadFailure::Kind::MessageWithoutDefinition);
        if (!have(d.size))
            return truncated();
        const uchar *p = m_p;
        // Moves on before the content is looked at, so messages that nobody reads are passed too.
        // The readers get the start back as m_p - d.size.
        m_p += d.size;
        std::optional<quint32> time = compressedTime;
        // A first pass for the time stamp (field 253), which may stand anywhere among the fields
        // but is needed before the message is read. It replaces a time from a compressed header
        // and becomes the base for the next one. Developer bytes lie behind the last field and are
        // not reached.
        for (const FieldDef &f : d.fields) {
            if (f.number == 253) {
                if (auto t = unsignedValue(p, f.size, d.bigEndian)) {
                    time = t;
                    m_lastTime = *t;
                }
            }
            p += f.size;
        }
        if (d.global == Session) {
            sessions.append(session(d, m_p - d.size, time));
            timerOf(sessions.last().start, sessions.last().end, sessions.last().ranWhole, records);
        } else if (d.global == Record) {
            record(d, m_p - d.size, time, records);
        } else if (d.global == Lap) {
            lap(d, m_p - d.size, time, records);
        } else if (d.global == Event) {
            event(d, m_p - d.size, time, records);
        }
        return {};
    }

    static SessionSpan session(const Definition &d, const uchar *p, std::optional<quint32> time)
    {
        SessionSpan s;
        Activity &a = s.activity;
        std::optional<quint32> start, timer, elapsed;
        for (const FieldDef &f : d.fields) {
            const auto v = unsignedValue(p, f.size, d.bigEndian);
            // Advances before the test below, so that an invalid value does not shift the fields
            // after it.
            p += f.size;
            if (!v)
                continue;
            switch (f.number) {
            case 2:
                start = v;
                break;
            case 5:
                a.sport = sportName(int(*v));
                break;
            case 7:
                elapsed = v;
                break;
            case 8:
                timer = v;
                break;
            case 9:
                // The file counts in centimetres; times in fields 7 and 8 are milliseconds.
                a.metres = *v / 100.0;
                a.metresWritten = true;
                break;
            case 17:
                a.maxHeartRate = int(*v);
                a.maxHeartRateWritten = true;
                break;
            case 22:
                if (f.size == 2)
                    a.ascentWritten = *v;
                break;
            }
        }
        // Up to one second of difference still counts as no stop: a timer of 3599200 ms against
        // 3600000 ms elapsed passes, one of 3598000 ms does not.
        s.ranWhole = timer && elapsed && *timer + 1000 >= *elapsed;
        // The riding time comes from the timer first, the span below from the elapsed time first,
        // because the span has to cover the records made around pauses. With 3600 s of timer and
        // 4200 s elapsed, the session lasts 3600 s but takes in records over 4200 s.
        a.seconds = (timer ? *timer : elapsed.value_or(0)) / 1000.0;
        a.secondsWritten = timer || elapsed;
        const quint32 span = quint32(elapsed.value_or(timer.value_or(0)) / 1000);
        if (!start && time) // the session's own time stamp is its end
            start = *time - span;
        // A session without a start keeps no span; decode then gives it samples only if it is the
        // only one.
        if (start) {
            a.start = fitTime(*start);
            s.start = start;
            s.end = *start + span;
        }
        return s;
    }

    static void lap(const Definition &d, const uchar *p, std::optional<quint32> time, RecordSum &sum)
    {
        std::optional<quint32> start, timer, elapsed;
        FitLap lap;
        DeviceLap &l = lap.lap;
        for (const FieldDef &f : d.fields) {
            const auto v = unsignedValue(p, f.size, d.bigEndian);
            p += f.size;
            if (!v)
                continue;
            // A field of an unexpected size is ignored, so its bytes are not taken for a value in
            // the wrong unit.
            const bool word = f.size == 2, dword = f.size == 4, byte = f.size == 1;
            switch (f.number) {
            case 2:
                start = dword ? v : std::nullopt;
                break;
            case 7:
                elapsed = dword ? v : std::nullopt;
                break;
            case 8:
                timer = dword ? v : std::nullopt;
                break;
            case 9:
                if (dword)
                    l.metres = *v / 100.0;
                break;
            case 13:
            // The same speed in a wider field, in mm/s like the narrow one. Where a message
            // carries both, the later one stands.
            case 110:
                if (word || f.number == 110)
                    l.averageSpeed = *v / 1000.0;
                break;
            case 14:
            case 111:
                if (word || f.number == 111)
                    l.maxSpeed = *v / 1000.0;
                break;
            case 15:
                if (byte)
                    l.averageHeartRate = *v;
                break;
            case 16:
                if (byte)
                    l.maxHeartRate = *v;
                break;
            case 17:
                if (byte)
                    l.averageCadence = *v;
                break;
            case 19:
                if (word)
                    l.averagePower = *v;
                break;
            case 20:
                if (word)
                    l.maxPower = *v;
                break;
            case 21:
                if (word)
                    l.ascent = *v;
                break;
            case 24:
                if (byte)
                    l.trigger = lapTrigger(*v);
                break;
            }
        }
        if (!start && time && elapsed)
            start = *time - *elapsed / 1000;
        // The end is rounded up to whole seconds, so that a lap of 90500 ms covers 91 s and its
        // last part is not lost.
        if (start && elapsed && timer)
            timerOf(start, *start + (*elapsed + 999) / 1000, *timer + 1000 >= *elapsed, sum);
        if (elapsed)
            l.elapsedSeconds = *elapsed / 1000.0;
        if (timer)
            l.timerSeconds = *timer / 1000.0;
        // `at` decides which session the lap goes to, so a lap whose start is neither written nor
        // worked out is left out.
        if (start) {
            lap.at = *start;
            l.start = fitTime(*start);
            sum.laps.append(lap);
        }
    }

    // The protocol's lap triggers: manual, time, distance, four kinds of position, session end.
    static LapTrigger lapTrigger(quint32 v)
    {
        switch (v) {
        case 0:
            return LapTrigger::Manual;
        case 1:
            return LapTrigger::Time;
        case 2:
            return LapTrigger::Distance;
        case 3:
        case 4:
        case 5:
        case 6:
            return LapTrigger::Position;
        case 7:
            return LapTrigger::SessionEnd;
        default:
            return LapTrigger::Other;
        }
    }

    // The timer's start and stop events (event 0: timer; type 0 start, 1 stop, 4 stop all,
    // 8 and 9 stop and disable).
    static void event(const Definition &d, const uchar *p, std::optional<quint32> time, RecordSum &sum)
    {
        std::optional<quint32> event, type;
        for (const FieldDef &f : d.fields) {
            const auto v = f.size == 1 ? unsignedValue(p, f.size, d.bigEndian) : std::nullopt;
            p += f.size;
            if (f.number == 0)
                event = v;
            else if (f.number == 1)
                type = v;
        }
        // An empty `event` also differs from 0, so a message without that field ends here.
        if (!time || event != 0u || !type)
            return;
        if (*type == 0) {
            // A second start while the timer runs keeps the first: starts at 100 and 130 and a
            // stop at 160 give one span from 100 to 160. A stop without a start adds nothing.
            if (!sum.timerStarted)
                sum.timerStarted = time;
        } else if (*type == 1 || *type == 4 || *type == 8 || *type == 9) {
            if (sum.timerStarted && *time > *sum.timerStarted)
                sum.timer.append({*sum.timerStarted, *time});
            sum.timerStarted.reset();
        }
    }

    static void record(const Definition &d, const uchar *p, std::optional<quint32> time, RecordSum &sum)
    {
        if (!time)
            return;
        // Must come before the subtraction below; the first record thus gets time 0.
        if (!sum.first)
            sum.first = time;
        Recording &r = sum.samples;
        const double t = double(qint64(*time) - qint64(*sum.first));
        // Keeps the times from falling, which the binary searches in slice rely on. Equal times
        // are let through, so a second can hold two samples.
        if (!r.time.isEmpty() && t < r.time.last())
            return; // a record that goes back in time belongs to no ride
        // Opens the new sample, which the setLast calls below then fill; it has to come first or
        // they would write into the one before.
        r.appendTime(t);
        // A full half circle is 2^31 units, so a raw value of 2^29 (536870912) is 45 degrees.
        constexpr double semicircle = 180.0 / 2147483648.0;
        for (const FieldDef &f : d.fields) {
            const uchar *at = p;
            p += f.size;
            switch (f.number) {
            case 0:
            case 1:
                if (const auto v = signedValue(at, f.size, d.bigEndian); v && f.size == 4)
                    r.setLast(f.number == 0 ? r.lat : r.lon, *v * semicircle);
                break;
            case 2:
            case 78:
                // Stored in fifths of a metre from 500 m below zero: a raw 2600 is 520 - 500 = 20
                // m. Field 78 is the wider form of field 2.
                if (const auto v = unsignedValue(at, f.size, d.bigEndian);
                    v && (f.size == 2 || f.number == 78))
                    r.setLast(r.altitude, *v / 5.0 - 500.0);
                break;
            case 3:
                // A heart rate of 0 is treated as no reading, while 0 is kept for cadence and
                // power, where it means coasting.
                if (const auto v = unsignedValue(at, f.size, d.bigEndian); v && f.size == 1 && *v > 0)
                    r.setLast(r.heartRate, *v);
                break;
            case 4:
                if (const auto v = unsignedValue(at, f.size, d.bigEndian); v && f.size == 1)
                    r.setLast(r.cadence, *v);
                break;
            case 5:
                if (const auto v = unsignedValue(at, f.size, d.bigEndian); v && f.size == 4)
                    r.setLast(r.distance, *v / 100.0);
                break;
            case 6:
            case 73:
                if (const auto v = unsignedValue(at, f.size, d.bigEndian);
                    v && (f.size == 2 || f.number == 73))
                    r.setLast(r.speed, *v / 1000.0);
                break;
            case 7:
                if (const auto v = unsignedValue(at, f.size, d.bigEndian); v && f.size == 2)
                    r.setLast(r.power, *v);
                break;
            case 8:
                if (f.size == 3 && !(at[0] == 0xFF && at[1] == 0xFF && at[2] == 0xFF)) {
                    // compressed_speed_distance: 12 bits speed in 1/100 m/s, 12 bits distance
                    // in 1/16 m that rolls over at 256 m.
                    r.setLast(r.speed, (at[0] | (at[1] & 0x0F) << 8) / 100.0);
                    const int ticks = (at[1] >> 4) | at[2] << 4;
                    // The mask takes the difference across the rollover: from 4090 to 6 it is
                    // -4084, which becomes 12 ticks or 0.75 m. The first reading only sets the
                    // base, so the distance starts at 0.
                    if (sum.lastTicks >= 0)
                        sum.compressedMetres += ((ticks - sum.lastTicks) & 0xFFF) / 16.0;
                    sum.lastTicks = ticks;
                    r.setLast(r.distance, sum.compressedMetres);
                }
                break;
            case 13:
                if (const auto v = signedValue(at, f.size, d.bigEndian); v && f.size == 1)
                    r.setLast(r.temperature, *v);
                break;
            }
        }
    }

    static Unexpected<ReadFailure> truncated() { return unreadable(ReadFailure::Kind::EndsInMessage); }

    const uchar *m_p;
    const uchar *m_end;
    const uchar *m_message = nullptr;
    // Lives as long as one file of the chain, so each file has to bring its own definitions.
    std::array<Definition, maxLocalTypes> m_defs;
    quint32 m_lastTime = 0;
};

// The samples of the records between two FIT times (both included), their time counted
// from the first of them.
Recording slice(const RecordSum &sum, std::optional<quint32> from, std::optional<quint32> to)
{
    const Recording &all = sum.samples;
    qsizetype first = 0, last = all.size();
    // Without both limits the whole recording is taken. The differences are formed in 64 bits
    // because a session may start before the first record, which gives a negative time.
    if (from && to && sum.first) {
        const double a = double(qint64(*from) - qint64(*sum.first));
        const double b = double(qint64(*to) - qint64(*sum.first));
        // Both ends are included: of samples at 0 to 4 s, the limits 1 and 3 give the indices 1 up
        // to but not including 4. A sample in the second where two sessions meet goes to both.
        first = std::lower_bound(all.time.cbegin(), all.time.cend(), a) - all.time.cbegin();
        last = std::upper_bound(all.time.cbegin(), all.time.cend(), b) - all.time.cbegin();
    }
    Recording r;
    if (first >= last)
        return r;
    // The slice's own zero. The start must be worked out from it before the times are shifted.
    const double offset = all.time[first];
    r.start = fitTime(*sum.first + quint32(offset));
    for (int c = 0; c < Recording::columnCount; ++c)
        if (const QList<double> &col = all.column(c); !col.isEmpty())
            r.column(c) = col.mid(first, last - first);
    for (double &t : r.time)
        t -= offset;
    // The timer's spans within the slice, in its seconds.
    const double end = r.time.last();
    for (const auto &[a, b] : sum.timer) {
        // Cut to the slice: with an offset of 100 and samples up to 50 s, a timer span from 80 to
        // 120 s becomes 0 to 20. Spans wholly outside come out empty or reversed and are dropped.
        const double from = std::max(0.0, double(qint64(a) - qint64(*sum.first)) - offset);
        const double to = std::min(end, double(qint64(b) - qint64(*sum.first)) - offset);
        if (to > from)
            r.timer.append({from, to});
    }
    return r;
}

} // namespace

quint16 crc16(const char *data, qsizetype size, quint16 crc)
{
    static constexpr quint16 table[16] = {0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00, 0x2800, 0xE401,
        0xA001, 0x6C00, 0x7800, 0xB401, 0x5000, 0x9C01, 0x8801, 0x4400};
    // Works through each byte in two halves, the lower four bits first, so a table of 16 entries
    // is enough. The result can be passed in again as `crc` to continue over a following piece.
    for (qsizetype i = 0; i < size; ++i) {
        const quint8 byte = quint8(data[i]);
        quint16 tmp = table[crc & 0xF];
        crc = ((crc >> 4) & 0x0FFF) ^ tmp ^ table[byte & 0xF];
        tmp = table[crc & 0xF];
        crc = ((crc >> 4) & 0x0FFF) ^ tmp ^ table[(byte >> 4) & 0xF];
    }
    return crc;
}

QString sportName(int sport)
{
    // The place in the list is the protocol's number, so the order must not change: 2 gives
    // cycling, and 22, one past the end, gives "other".
    static const QString names[]
        = {u""_s, u"running"_s, u"cycling"_s, u"transition"_s, u"fitness_equipment"_s, u"swimming"_s,
            u"basketball"_s, u"soccer"_s, u"tennis"_s, u"american_football"_s, u"training"_s, u"walking"_s,
            u"cross_country_skiing"_s, u"alpine_skiing"_s, u"snowboarding"_s, u"rowing"_s,
            u"mountaineering"_s, u"hiking"_s, u"multisport"_s, u"paddling"_s, u"flying"_s, u"e_biking"_s};
    if (sport >= 0 && sport < int(std::size(names)))
        return names[sport];
    return u"other"_s;
}

FileActivities decode(const QByteArray &bytes)
{
    FileActivities out;
    const auto *base = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n == 0)
        return unreadable(ReadFailure::Kind::Empty);
    // A file that is not whole is read up to its first damaged byte: what came before is the
    // ride, as far as it goes. Only a file without a whole record is refused.
    std::optional<ReadFailure> damage;
    // Offset in the whole chain from which nothing was read; -1 while nothing is cut.
    qint64 cutAt = -1;
    bool checksumWrong = false;
    qsizetype pos = 0;
    while (pos < n) {
        const uchar *h = base + pos;
        const qsizetype left = n - pos;
        // The length is tested first, so the comparison does not read past the end.
        if (left < 12 || std::memcmp(h + 8, ".FIT", 4) != 0) {
            // Only the first file of a chain tells a FIT file from another; later on it is damage.
            if (pos == 0)
                return unreadable(ReadFailure::Kind::NotFit);
            damage
                = ReadFailure(left >= 12 && (h[0] == 12 || h[0] == 14) ? ReadFailure::Kind::FitIdMissing
                                                                       : ReadFailure::Kind::UnknownDataAtEnd);
            cutAt = pos;
            break;
        }
        const int headerSize = h[0];
        if (headerSize != 12 && headerSize != 14) {
            damage = ReadFailure(ReadFailure::Kind::FitHeaderDamaged);
            cutAt = pos;
            break;
        }
        if (headerSize == 14) {
            if (left < 14) {
                damage = ReadFailure(ReadFailure::Kind::Incomplete);
                cutAt = pos;
                break;
            }
            const quint16 headerCrc = quint16(h[12] | h[13] << 8);
            // A stored 0 means that the header carries no checksum. A mismatch is noted but
            // reading goes on, and value_or keeps the first damage found as the reason.
            if (headerCrc != 0 && headerCrc != crc16(reinterpret_cast<const char *>(h), 12)) {
                damage = damage.value_or(ReadFailure(ReadFailure::Kind::FitHeaderChecksum));
                checksumWrong = true;
            }
        }
        qint64 dataSize = le32(h + 4);
        bool whole = true;
        // The 2 is the checksum behind the data. In 64 bits the sum holds even for the largest
        // size a header can name; a file too short for it is read as far as its bytes go.
        if (qint64(headerSize) + dataSize + 2 > left) {
            damage = damage.value_or(ReadFailure(ReadFailure::Kind::ShorterThanHeader));
            dataSize = left - headerSize;
            whole = false;
        }
        const qsizetype end = headerSize + qsizetype(dataSize);
        // The checksum covers header and data. `whole` must be tested first, since the two bytes
        // at `end` exist only then.
        if (whole && crc16(reinterpret_cast<const char *>(h), end) != quint16(h[end] | h[end + 1] << 8)) {
            damage = damage.value_or(ReadFailure(ReadFailure::Kind::Checksum));
            checksumWrong = true;
        }

        QList<SessionSpan> sessions;
        RecordSum records;
        Messages messages(h + headerSize, qsizetype(dataSize));
        if (auto done = messages.read(sessions, records); !done) {
            damage = done.error();
            // Counted from the start of all the bytes: a broken message 300 bytes into a file that
            // begins at 5000 is cut at 5300. The reading error also replaces an earlier, more
            // general reason.
            cutAt = pos + (messages.messageStart() - h);
        } else if (!whole) {
            cutAt = n;
        }
        // slice takes the same index range from all columns, so this has to happen before it.
        records.samples.pad();
        // A timer that was never stopped is taken to run until the last record.
        if (records.timerStarted && records.first && !records.samples.isEmpty())
            records.timer.append(
                {*records.timerStarted, *records.first + quint32(records.samples.time.last())});
        // A single session gets all the records, even those outside its written times; several
        // share them by their spans.
        if (sessions.size() == 1) {
            sessions[0].activity.recording = slice(records, {}, {});
        } else {
            for (SessionSpan &s : sessions)
                if (s.start)
                    s.activity.recording = slice(records, s.start, s.end);
        }
        if (sessions.isEmpty() && !records.samples.isEmpty()) {
            // A file without a session (or cut before it): its records are the ride; the
            // figures come from them.
            SessionSpan s;
            s.activity.recording = slice(records, {}, {});
            sessions.append(s);
        }
        // Each lap belongs to the session it starts in; of one session, all do.
        for (const FitLap &lap : std::as_const(records.laps))
            for (SessionSpan &s : sessions)
                if (sessions.size() == 1 || (s.start && lap.at >= *s.start && lap.at < *s.end)) {
                    // The end is excluded, so a lap starting in the second where one session ends
                    // and the next begins goes to the later one. The break keeps it from being
                    // added twice.
                    s.activity.laps.append(lap.lap);
                    break;
                }
        for (SessionSpan &s : sessions) {
            // The size before appending is the activity's index, which runs on through all files
            // of the chain.
            s.activity.session = int(out->size());
            ridefigures::complete(s.activity);
            out->append(s.activity);
        }
        // After a cut the start of the next file is not certain, so the chain ends here.
        if (cutAt >= 0)
            break;
        pos += end + 2;
    }
    // Damage becomes an error only when no activity was found; a sound file without sessions or
    // records is reported as NoRide.
    if (out->isEmpty())
        return Unexpected(damage.value_or(ReadFailure(ReadFailure::Kind::NoRide)));
    // The findings apply to the bytes as a whole, so activities from earlier files of the chain
    // carry them too. A cut takes precedence over a wrong checksum.
    for (Activity &a : *out) {
        a.cutAt = cutAt;
        a.checksumWrong = checksumWrong && cutAt < 0;
    }
    return out;
}

} // namespace fit
