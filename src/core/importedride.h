#pragma once
// A ride of the diary made from a device file, and the rows of the import preview:
// one per ride found, or one per file that cannot be read.

#include "core/activity.h"
#include "core/ridefigures.h"

#include <QDate>
#include <QTimeZone>

struct ImportedRide
{
    QDate datum; // local date of the start
    double km = 0; // rounded to one decimal
    int minutes = 0; // riding time, whole minutes rounded half up
    int pulsMax = 0; // 0: the file has none, the field stays empty
    QString sport; // Activity::sport
    QString notizen; // the file's name, cut to the field's 50 characters
    int session = 0; // Activity::session
    qint64 cutAt = -1; // Activity::cutAt
    bool checksumWrong = false; // Activity::checksumWrong

    QDateTime start; // UTC; invalid when the file does not say
    Recording recording; // the samples; empty when the file has none
    RideFigures figures; // worked out from the samples (Activity::figures)
    QList<DeviceLap> laps; // Activity::laps
    SharedOriginal original; // the file, shared by the rides of one file
};

constexpr int notizenLimit = 50;

ImportedRide toRide(
    const Activity &activity, const QString &fileName, const QTimeZone &zone = QTimeZone::systemTimeZone());

bool isCycling(const QString &sport);

// A diary ride of the same date that differs by at most 0,1 km and 1 minute is the same ride.
struct DiaryRide
{
    QDate datum;
    double km = 0;
    double minutes = 0;
};
bool sameRide(const ImportedRide &ride, const DiaryRide &diary);
// Two rides of one selection are the same when they are the same as a diary ride would be, or
// when both know their start and the starts lie within 2 minutes (the same ride written in
// another format, whose minutes come out differently).
bool sameRide(const ImportedRide &a, const ImportedRide &b);

struct ImportRow
{
    enum class State { New, InDiary, InSelection, NotCycling, Empty, Planned, Unreadable };

    QString fileName;
    ImportedRide ride; // empty when Unreadable
    State state = State::New;
    ReadFailure reason; // why the file cannot be read (Unreadable)
    bool checked = false;
    // InSelection: the row of the same ride that is offered instead, and why that one.
    enum class Better { Earlier, Distance, Columns, Samples };
    qsizetype betterRow = -1;
    QString betterFile; // that row's file
    Better better = Better::Earlier;

    // Whether the row stands for a ride of the file (not an unreadable file or a planned route).
    bool hasRide() const { return state != State::Unreadable && state != State::Planned; }
};

// The rows of one file: each activity as a ride (New or NotCycling), or one Unreadable
// (or Planned) row. Duplicates are marked against the diary afterwards.
QList<ImportRow> rowsOfFile(const QString &path, const QTimeZone &zone = QTimeZone::systemTimeZone());
// The same from a reading already done.
QList<ImportRow> rowsOf(
    const QString &fileName, const FileActivities &read, const QTimeZone &zone = QTimeZone::systemTimeZone());
// Of new rides that are one ride, keeps the one that carries most (a distance before none,
// then more columns, then more samples, then the earlier row) and marks the others
// InSelection, unchecked, naming it; a new ride that an earlier row of the diary holds is
// InSelection too.
void markInSelection(QList<ImportRow> &rows);
