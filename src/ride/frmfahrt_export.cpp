// "Exportieren...": the ride's recording as GPX, TCX or CSV for other programs.

#include "ride/frmfahrt.h"

#include "ui/appcontext.h"
#include "ui/rideexportfile.h"

#include <QDir>

using namespace Qt::StringLiterals;

void FrmFahrt::cmdExportieren_Click()
{
    // The button is disabled in these cases, but the method is public and can be called without
    // it.
    if (!m_loaded || m_recording.isEmpty())
        return;
    const QString chosen = m_ctx.dialogs.saveFileName(this,
        {u"Fahrt exportieren"_s, rideexportfile::filter(),
            rideexportfile::proposedName(m_ride.datum, rideexport::Format::Gpx), 2});
    if (chosen.isEmpty())
        return;
    // What counts is the ending of the name that comes back, not the filter picked in the dialog:
    // a name ending in .tcx is written as TCX although a GPX name was proposed.
    const std::optional<rideexport::Format> format = rideexport::formatOf(chosen);
    if (!format) {
        m_ctx.dialogs.message(this,
            u"Die Endung des Namens bestimmt das Format: .gpx, .tcx oder .csv. %1 hat keine davon."_s.arg(
                QDir::toNativeSeparators(chosen)),
            windowTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    // The result is the message to show; an empty one means the file was written.
    const QString failed = rideexportfile::write(
        chosen, *format, m_recording, rideexportfile::summary(m_ride.datum, m_ride.km, m_ride.minutes));
    if (!failed.isEmpty()) {
        m_ctx.dialogs.message(this, failed, windowTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    m_ctx.dialogs.message(this, u"Die Fahrt ist als %1 gespeichert."_s.arg(QDir::toNativeSeparators(chosen)),
        windowTitle(), MsgButtons::Ok, MsgIcon::Information);
}
