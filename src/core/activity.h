#pragma once
// One activity as a device file records it, before it becomes a ride of the diary.

#include "core/laps.h"
#include "core/recording.h"
#include "core/result.h"
#include "core/ridefigures.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

struct Activity
{
    QDateTime start; // UTC
    double metres = 0; // distance
    double seconds = 0; // riding time (timer time, without stops)
    int maxHeartRate = 0; // beats per minute; 0 when the file has none
    QString sport; // "cycling", "running", ...; empty when the file does not say

    // Which of the figures above the file's own summary wrote (a FIT session, a TCX lap);
    // the others are worked out from the samples.
    bool metresWritten = false;
    bool secondsWritten = false;
    bool maxHeartRateWritten = false;
    double ascentWritten = qQNaN(); // the summary's total ascent in metres, NaN when none
    int session = 0; // the activity's place among those of its file (FIT session, GPX track, TCX activity)
    // A file that is not whole: the byte at which it breaks off (the activity holds what came
    // before), -1 when it does not; whether its checksum disagrees with bytes that read whole.
    qint64 cutAt = -1;
    bool checksumWrong = false;

    Recording recording; // the samples of this activity; empty when the file has none
    QList<DeviceLap> laps; // the laps the file wrote (FIT lap messages, TCX laps); none in GPX
    RideFigures figures; // worked out from the samples by the reader (ridefigures::complete)
    SharedOriginal original; // the file read, shared by all activities of one file
};

namespace ridefigures {
// Works out the figures of the activity's samples; the start, distance, riding time and
// highest pulse that the file's summary did not write are taken from them.
void complete(Activity &activity);
} // namespace ridefigures

// Why a file gave no ride, as a kind with what its text needs; the German text for the
// user is made above (ui/failuretext.h).
struct ReadFailure
{
    enum class Kind {
        CannotOpen, // the file cannot be opened
        TooLarge, // larger than trackfile::maxFileSize; `number`: the limit in MB
        CannotReadAll, // fewer bytes read than the file holds
        UnknownFormat, // neither .fit, .gpx nor .tcx
        Empty, // no bytes, or only blanks
        NotXml, // `format`: the kind the extension names
        NeitherGpxNorTcx, // XML of another kind; `format`: the kind the extension names
        BadXml, // an XML error; `format`: GPX or TCX by the root element, `number`: the line
        NoTrackPoints, // a GPX file without a timed point
        PlannedRoute, // no fault of the file: a route or track without times, nothing ridden yet
        NoTimedLap, // a TCX file without a lap with a start time
        NotFit, // the first bytes are no FIT header
        FitIdMissing, // a chained FIT header without its ".FIT"
        UnknownDataAtEnd, // bytes after the last FIT file that are no FIT header
        FitHeaderDamaged, // a header size other than 12 or 14
        Incomplete, // a 14-byte header cut short
        FitHeaderChecksum, // the header's CRC is wrong
        ShorterThanHeader, // fewer bytes than the header announces
        Checksum, // the file's CRC is wrong
        UnknownByteOrder, // a definition of neither byte order
        MessageWithoutDefinition, // a data message of an undefined local type
        EndsInMessage, // the data end within a message
        NoRide, // a FIT file with neither session nor record
    };
    ReadFailure(Kind kind = Kind::CannotOpen, QString format = {}, qint64 number = 0)
        : kind(kind)
        , format(std::move(format))
        , number(number)
    { }

    Kind kind;
    QString format; // "GPX" or "TCX" where the text names the kind of file
    qint64 number; // the XML line (BadXml), the size limit in MB (TooLarge)

    bool operator==(const ReadFailure &) const = default;
};

// What one file gave: its activities, or why it gave none.
using FileActivities = Expected<QList<Activity>, ReadFailure>;

inline Unexpected<ReadFailure> unreadable(ReadFailure::Kind kind, QString format = {}, qint64 number = 0)
{
    return Unexpected(ReadFailure(kind, std::move(format), number));
}
