#include "core/fitdecoder.h"

#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace fit {

namespace {

constexpr qint64 fitEpoch = 631065600; // 1989-12-31 00:00:00 UTC in Unix seconds
constexpr int maxLocalTypes = 16;

enum Global : quint16 { Session = 18, Record = 20 };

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
    return QDateTime::fromSecsSinceEpoch(fitEpoch + t, QTimeZone::utc());
}

// The records of a file without a session: first time, last distance, the highest pulse.
struct RecordSum
{
    QList<TimedDistance> points;
    int maxHeartRate = 0;
};

// One FIT file of a chain: its data messages between header and CRC.
class Messages
{
public:
    Messages(const uchar *data, qsizetype size)
        : m_p(data)
        , m_end(data + size)
    { }

    QString read(QList<Activity> &sessions, RecordSum &records)
    {
        while (m_p < m_end) {
            const uchar header = *m_p++;
            if (header & 0x80) { // compressed timestamp header: local type 0..3, 5-bit time offset
                const quint32 offset = header & 0x1F;
                quint32 t = (m_lastTime & ~0x1Fu) + offset;
                if (offset < (m_lastTime & 0x1F))
                    t += 0x20;
                m_lastTime = t;
                if (QString e = data((header >> 5) & 0x03, t, sessions, records); !e.isEmpty())
                    return e;
            } else if (header & 0x40) {
                if (QString e = definition(header & 0x0F, header & 0x20); !e.isEmpty())
                    return e;
            } else if (QString e = data(header & 0x0F, std::nullopt, sessions, records); !e.isEmpty()) {
                return e;
            }
        }
        return {};
    }

private:
    bool have(qsizetype n) const { return m_end - m_p >= n; }

    QString definition(int local, bool developer)
    {
        if (!have(5))
            return truncated();
        Definition d;
        d.defined = true;
        const quint8 architecture = m_p[1];
        if (architecture > 1)
            return u"FIT-Daten beschädigt (unbekannte Bytereihenfolge)"_s;
        d.bigEndian = architecture == 1;
        d.global = d.bigEndian ? quint16(m_p[2] << 8 | m_p[3]) : quint16(m_p[3] << 8 | m_p[2]);
        const int count = m_p[4];
        m_p += 5;
        if (!have(3 * count))
            return truncated();
        d.fields.reserve(count);
        for (int i = 0; i < count; ++i, m_p += 3) {
            d.fields.append({m_p[0], m_p[1]});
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
        m_defs[local] = std::move(d);
        return {};
    }

    QString data(
        int local, std::optional<quint32> compressedTime, QList<Activity> &sessions, RecordSum &records)
    {
        const Definition &d = m_defs[local];
        if (!d.defined)
            return u"FIT-Daten beschädigt (Nachricht ohne Definition)"_s;
        if (!have(d.size))
            return truncated();
        const uchar *p = m_p;
        m_p += d.size;
        std::optional<quint32> time = compressedTime;
        for (const FieldDef &f : d.fields) {
            if (f.number == 253) {
                if (auto t = unsignedValue(p, f.size, d.bigEndian)) {
                    time = t;
                    m_lastTime = *t;
                }
            }
            p += f.size;
        }
        if (d.global == Session)
            sessions.append(session(d, m_p - d.size, time));
        else if (d.global == Record)
            record(d, m_p - d.size, time, records);
        return {};
    }

    static Activity session(const Definition &d, const uchar *p, std::optional<quint32> time)
    {
        Activity a;
        std::optional<quint32> start, timer, elapsed;
        for (const FieldDef &f : d.fields) {
            const auto v = unsignedValue(p, f.size, d.bigEndian);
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
                a.metres = *v / 100.0;
                break;
            case 17:
                a.maxHeartRate = int(*v);
                break;
            }
        }
        a.seconds = (timer ? *timer : elapsed.value_or(0)) / 1000.0;
        if (!start && time) // the session's own time stamp is its end
            start = *time - quint32(elapsed.value_or(timer.value_or(0)) / 1000);
        if (start)
            a.start = fitTime(*start);
        return a;
    }

    static void record(const Definition &d, const uchar *p, std::optional<quint32> time, RecordSum &sum)
    {
        double metres = qQNaN();
        for (const FieldDef &f : d.fields) {
            const auto v = unsignedValue(p, f.size, d.bigEndian);
            p += f.size;
            if (!v)
                continue;
            if (f.number == 3)
                sum.maxHeartRate = std::max(sum.maxHeartRate, int(*v));
            else if (f.number == 5 && f.size == 4)
                metres = *v / 100.0;
        }
        if (time)
            sum.points.append({(fitEpoch + *time) * 1000, metres});
    }

    static QString truncated() { return u"Datei ist unvollständig (endet mitten in einer Nachricht)"_s; }

    const uchar *m_p;
    const uchar *m_end;
    std::array<Definition, maxLocalTypes> m_defs;
    quint32 m_lastTime = 0;
};

Activity summed(const RecordSum &sum)
{
    Activity a;
    a.start = QDateTime::fromMSecsSinceEpoch(sum.points.first().msecs, QTimeZone::utc());
    a.maxHeartRate = sum.maxHeartRate;
    for (const TimedDistance &p : sum.points)
        if (!qIsNaN(p.metres))
            a.metres = std::max(a.metres, p.metres);
    a.seconds = movingSeconds(sum.points);
    return a;
}

} // namespace

quint16 crc16(const char *data, qsizetype size, quint16 crc)
{
    static constexpr quint16 table[16] = {0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00, 0x2800, 0xE401,
        0xA001, 0x6C00, 0x7800, 0xB401, 0x5000, 0x9C01, 0x8801, 0x4400};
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
        return {{}, u"Datei ist leer"_s};
    qsizetype pos = 0;
    while (pos < n) {
        const uchar *h = base + pos;
        const qsizetype left = n - pos;
        if (left < 12 || std::memcmp(h + 8, ".FIT", 4) != 0) {
            // Only the first file of a chain tells a FIT file from another; later on it is damage.
            if (pos == 0)
                return {{}, u"keine FIT-Datei"_s};
            return {{},
                left >= 12 && (h[0] == 12 || h[0] == 14) ? u"FIT-Dateikopf beschädigt (Kennung fehlt)"_s
                                                         : u"Datei beschädigt (unbekannte Daten am Ende)"_s};
        }
        const int headerSize = h[0];
        if (headerSize != 12 && headerSize != 14)
            return {{}, u"FIT-Dateikopf beschädigt"_s};
        if (headerSize == 14) {
            if (left < 14)
                return {{}, u"Datei ist unvollständig"_s};
            const quint16 headerCrc = quint16(h[12] | h[13] << 8);
            if (headerCrc != 0 && headerCrc != crc16(reinterpret_cast<const char *>(h), 12))
                return {{}, u"FIT-Dateikopf beschädigt (Prüfsumme falsch)"_s};
        }
        const qint64 dataSize = le32(h + 4);
        if (qint64(headerSize) + dataSize + 2 > left)
            return {{}, u"Datei ist unvollständig (kürzer als im Dateikopf angegeben)"_s};
        const qsizetype end = headerSize + qsizetype(dataSize);
        const quint16 fileCrc = quint16(h[end] | h[end + 1] << 8);
        if (crc16(reinterpret_cast<const char *>(h), end) != fileCrc)
            return {{}, u"Datei beschädigt (Prüfsumme falsch)"_s};

        QList<Activity> sessions;
        RecordSum records;
        if (QString e = Messages(h + headerSize, qsizetype(dataSize)).read(sessions, records); !e.isEmpty())
            return {{}, e};
        if (!sessions.isEmpty())
            out.activities += sessions;
        else if (!records.points.isEmpty())
            out.activities.append(summed(records));
        pos += end + 2;
    }
    if (out.activities.isEmpty())
        out.error = u"keine Fahrt in der Datei (weder Einheit noch Aufzeichnung)"_s;
    return out;
}

} // namespace fit
