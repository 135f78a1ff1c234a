// "Fahrten als GPX exportieren...": the rides the table lists, one GPX file each.

#include "search/frmsusort.h"

#include "data/database.h"
#include "data/recordingstore.h"
#include "data/ridesheetstore.h"
#include "search/flexgrid.h"
#include "ui/appcontext.h"
#include "ui/failuretext.h"
#include "ui/rideexportfile.h"

#include <QDir>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// Works in two passes: the ride keys of the grid's rows are collected first, then each ride is
// checked, read and written on its own. An empty list ends the run before the folder dialog opens,
// and a cancelled dialog ends it silently. A failed database read or file write stops the run with
// a message, and files written before it stay on disk. A ride without usable positions is only
// counted, so it does not hold up the others.
void FrmSuSort::mnuGpx_Click()
{
    const QString title = u"Fahrten als GPX exportieren"_s;
    const auto tell = [&](const QString &text, MsgIcon icon) {
        m_ctx.dialogs.message(this, text, title, MsgButtons::Ok, icon);
    };
    QList<qint64> rides;
    // Rows with a negative key stand for no ride and are left out.
    for (int row = 0; row < m_flex->flexModel()->rowCount(); ++row)
        if (const qint64 ride = m_flex->flexModel()->rowKey(row); ride >= 0)
            rides.append(ride);
    if (rides.isEmpty())
        return tell(
            u"Die Tabelle zeigt keine Fahrten. Erst den Zeitraum eintippen und die Tabelle aktualisieren."_s,
            MsgIcon::Information);
    const QString folder
        = m_ctx.dialogs.folderName(this, {u"Ordner für die GPX-Dateien"_s, {}, QDir::homePath()});
    if (folder.isEmpty())
        return;
    RecordingStore recordings(m_ctx.database);
    RideSheetStore sheets(m_ctx.database);
    int written = 0, without = 0;
    for (const qint64 id : std::as_const(rides)) {
        const Result<bool> recorded = recordings.has(id);
        // An error of has() is handed on as the ride's error, so the single test below covers both
        // reads.
        const Result<RideRow> ride = recorded ? sheets.ride(id) : fail(recorded.error());
        if (!ride)
            return tell(diary::failureText(ride.error(), m_ctx.database.path()), MsgIcon::Exclamation);
        // Without a recording nothing is loaded and an empty one takes its place. A failed load is
        // skipped below, not reported like the reads above.
        const Result<Recording> recording = *recorded ? recordings.load(id) : Result<Recording>(Recording());
        // A ride typed by hand, a damaged recording or one without positions gives no track.
        if (!recording || recording->isEmpty()
            || std::none_of(
                recording->lat.cbegin(), recording->lat.cend(), [](double v) { return !std::isnan(v); })) {
            ++without;
            continue;
        }
        // The proposed name depends only on date and format, so two rides of one day propose the
        // same. The free name is therefore looked up per ride, after the previous file was
        // written.
        const QString path = rideexportfile::freeName(
            folder, rideexportfile::proposedName(ride->datum, rideexport::Format::Gpx));
        const QString failed = rideexportfile::write(path, rideexport::Format::Gpx, *recording,
            rideexportfile::summary(ride->datum, ride->km, ride->minutes));
        // An empty text means success. After three files the message also tells that 3 are already
        // saved.
        if (!failed.isEmpty())
            return tell(
                failed + (written ? u"\n%1 Fahrten waren schon gespeichert."_s.arg(written) : QString()),
                MsgIcon::Exclamation);
        ++written;
    }
    QString text = written == 1
        ? u"1 Fahrt als GPX-Datei in %1 gespeichert."_s.arg(QDir::toNativeSeparators(folder))
        : u"%1 Fahrten als GPX-Dateien in %2 gespeichert."_s.arg(written).arg(
            QDir::toNativeSeparators(folder));
    // When every ride was skipped, the text reports 0 files and this line gives the reason.
    if (without)
        text += u"\n%1 ohne Aufzeichnung mit Positionen übergangen."_s.arg(without);
    tell(text, MsgIcon::Information);
}
