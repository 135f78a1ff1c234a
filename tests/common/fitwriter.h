#pragma once
// A small writer of FIT files for the tests and the bench: definitions, data messages
// in either byte order, compressed timestamp headers and developer fields.

#include "core/fitdecoder.h"
#include "core/recording.h"

#include <QByteArray>
#include <QList>
#include <cmath>
#include <utility>

class FitWriter
{
public:
    using Field = std::pair<quint8, quint8>; // field number, size in bytes (1, 2 or 4)

    explicit FitWriter(bool bigEndian = false, int headerSize = 14)
        : m_bigEndian(bigEndian)
        , m_headerSize(headerSize)
    { }

    // devSizes: sizes of developer fields that follow the normal ones.
    void define(int local, quint16 global, const QList<Field> &fields, const QList<quint8> &devSizes = {})
    {
        m_fields[local] = fields;
        m_data.append(char(0x40 | (devSizes.isEmpty() ? 0 : 0x20) | local));
        m_data.append(char(0));
        m_data.append(char(m_bigEndian ? 1 : 0));
        put(global, 2);
        m_data.append(char(fields.size()));
        for (const Field &f : fields) {
            m_data.append(char(f.first));
            m_data.append(char(f.second));
            m_data.append(char(f.second == 1 ? 0x02 : f.second == 2 ? 0x84 : 0x86));
        }
        if (!devSizes.isEmpty()) {
            m_data.append(char(devSizes.size()));
            for (int i = 0; i < devSizes.size(); ++i) {
                m_data.append(char(i));
                m_data.append(char(devSizes[i]));
                m_data.append(char(0));
            }
        }
    }

    void data(int local, const QList<quint32> &values, const QByteArray &dev = {})
    {
        m_data.append(char(local));
        body(local, values, dev);
    }

    // A data message whose time is the last time stamp with its low five bits replaced by offset.
    void compressed(int local, int offset, const QList<quint32> &values)
    {
        m_data.append(char(0x80 | (local << 5) | (offset & 0x1F)));
        body(local, values, {});
    }

    // The samples as record messages of local type `local`, each column as FIT keeps it
    // (whole seconds after the recording's start; a missing value as the field's invalid).
    void records(int local, const Recording &r)
    {
        define(
            local, 20, {{253, 4}, {0, 4}, {1, 4}, {2, 2}, {5, 4}, {6, 2}, {3, 1}, {4, 1}, {7, 2}, {13, 1}});
        const quint32 t0 = quint32(r.start.toSecsSinceEpoch() - 631065600);
        const auto at = [](const QList<double> &column, qsizetype i, double scale, double offset,
                            quint32 invalid = 0xFFFFFFFF) {
            return i < column.size() && !std::isnan(column[i])
                ? quint32(qint64(std::llround((column[i] + offset) * scale)))
                : invalid;
        };
        constexpr double semicircles = 2147483648.0 / 180.0;
        for (qsizetype i = 0; i < r.size(); ++i)
            data(local,
                {t0 + quint32(std::llround(r.time[i])), at(r.lat, i, semicircles, 0, 0x7FFFFFFF),
                    at(r.lon, i, semicircles, 0, 0x7FFFFFFF), at(r.altitude, i, 5, 500),
                    at(r.distance, i, 100, 0), at(r.speed, i, 1000, 0), at(r.heartRate, i, 1, 0),
                    at(r.cadence, i, 1, 0), at(r.power, i, 1, 0), at(r.temperature, i, 1, 0, 0x7F)});
    }

    QByteArray file() const
    {
        QByteArray out;
        out.append(char(m_headerSize));
        out.append(char(0x20));
        out.append(char(0xE8));
        out.append(char(0x07)); // profile 20.24
        const quint32 size = quint32(m_data.size());
        for (int i = 0; i < 4; ++i)
            out.append(char(size >> (8 * i)));
        out.append(".FIT", 4);
        if (m_headerSize == 14) {
            const quint16 crc = fit::crc16(out.constData(), 12);
            out.append(char(crc & 0xFF));
            out.append(char(crc >> 8));
        }
        out.append(m_data);
        const quint16 crc = fit::crc16(out.constData(), out.size());
        out.append(char(crc & 0xFF));
        out.append(char(crc >> 8));
        return out;
    }

    qsizetype dataSize() const { return m_data.size(); }

private:
    void put(quint32 v, int size)
    {
        for (int i = 0; i < size; ++i)
            m_data.append(char(v >> (8 * (m_bigEndian ? size - 1 - i : i))));
    }

    void body(int local, const QList<quint32> &values, const QByteArray &dev)
    {
        const QList<Field> &fields = m_fields[local];
        for (int i = 0; i < fields.size(); ++i)
            put(i < values.size() ? values[i] : 0xFFFFFFFF, fields[i].second);
        m_data.append(dev);
    }

    bool m_bigEndian;
    int m_headerSize;
    QByteArray m_data;
    QList<Field> m_fields[16];
};

// FIT time of a UTC date and time (seconds since 1989-12-31 00:00 UTC).
inline quint32 fitTime(const QDateTime &utc)
{
    return quint32(utc.toSecsSinceEpoch() - 631065600);
}

// A lap as the tests write it: start and length in seconds of the ride, the distance the
// device claims and its lap trigger (0 manual, 1 time, 2 distance, 7 session end).
struct FitLap
{
    int start, seconds;
    double metres;
    int trigger;
};

// Lap messages (global 19) of local type `local` for a ride starting at FIT time t0, each with
// the device's sums: Ø 150 /min, max. 170 /min, Ø 250 W, max. 400 W.
inline void writeLaps(FitWriter &w, int local, quint32 t0, const QList<FitLap> &laps)
{
    w.define(
        local, 19, {{253, 4}, {2, 4}, {7, 4}, {8, 4}, {9, 4}, {15, 1}, {16, 1}, {19, 2}, {20, 2}, {24, 1}});
    for (const FitLap &l : laps)
        w.data(local,
            {t0 + quint32(l.start + l.seconds), t0 + quint32(l.start), quint32(l.seconds * 1000),
                quint32(l.seconds * 1000), quint32(std::llround(l.metres * 100)), 150, 170, 250, 400,
                quint32(l.trigger)});
}
