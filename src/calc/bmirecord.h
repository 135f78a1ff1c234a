#pragma once
// The *.bmi record: 101 bytes of fixed-width text fields, held in one buffer for
// the whole run so that the reserved bytes last read are written back unchanged.

#include <QByteArray>
#include <QString>

namespace bmirecord {

constexpr int kLength = 101;

struct Fields
{
    QString date; // 10 characters at 0
    QString weight; // 3 at 30
    QString height; // 3 at 33
    QString rating; // 35 at 36
    QString result; // 30 at 71
};

// The record buffer of this run: 101 zero bytes until a file was read.
QByteArray &buffer();

// Sets the five fields of the buffer; the reserved bytes 10 to 29 stay.
void store(const Fields &fields);
// Takes what a file holds (up to 101 bytes) into the buffer; a short file leaves
// the missing fields empty.
Fields load(const QByteArray &bytes);

} // namespace bmirecord
