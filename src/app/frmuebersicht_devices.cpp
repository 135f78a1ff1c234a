// The overview's part in finding rides without a click: the preview opened by itself, the
// waiting files in the status line, and "Geräte und Ordner...".

#include "app/devicewatch.h"
#include "app/frmgeraete.h"
#include "app/frmimport.h"
#include "app/frmuebersicht.h"
#include "ui/appcontext.h"

#include <QApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

void FrmUebersicht::watchDevices(DeviceWatch *watch)
{
    m_watch = watch;
    connect(watch, &DeviceWatch::found, this, &FrmUebersicht::offerFound);
    watch->configure(FrmGeraete::folders(m_ctx), FrmGeraete::devices(m_ctx));
}

void FrmUebersicht::offerFound(const QStringList &paths)
{
    for (const QString &path : paths)
        if (!m_waiting.contains(path))
            m_waiting << path;
    if (m_waiting.isEmpty())
        return;
    // Not over another window the rider works in: the status line says it, and the files wait.
    if (m_previewOpen || QApplication::activeModalWidget()) {
        updateStatus();
        QTimer::singleShot(2000, this, [this] { offerFound({}); });
        return;
    }
    const QStringList offered = std::exchange(m_waiting, {});
    m_previewOpen = true;
    updateStatus();
    FrmImport preview(m_ctx, offered, this);
    m_dbOpened = true;
    preview.exec();
    m_previewOpen = false;
    updateStatus();
}

void FrmUebersicht::mnuGeraete_Click()
{
    FrmGeraete window(m_ctx, this);
    if (window.exec() == QDialog::Accepted && m_watch)
        m_watch->configure(FrmGeraete::folders(m_ctx), FrmGeraete::devices(m_ctx));
}
