/*
 * Reads several import files on a worker thread while a dialog shows the progress and the rides
 * found. The worker only parses: each file's rows are posted to the owner's thread, which alone
 * appends to m_rows, so that list needs no lock. The atomic m_stop carries a cancel to the worker,
 * and the done signal then closes the dialog as accepted or rejected. readRideFiles() wraps all
 * this in one blocking call.
 */
#include "app/frmeinlesen.h"

#include "core/regional.h"
#include "ui/twips.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FileReading::FileReading(const QStringList &paths, QObject *parent)
    : QObject(parent)
    , m_paths(paths)
{ }

// The wait must come before the delete, because destroying a QThread that still runs ends the
// program. Rows still queued for this object are discarded by Qt along with it.
FileReading::~FileReading()
{
    m_stop = true;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void FileReading::start()
{
    if (m_thread)
        return;
    m_thread = QThread::create([this] {
        const int total = int(m_paths.size());
        for (int i = 0; i < total && !m_stop; ++i) {
            QList<ImportRow> rows = rowsOfFile(m_paths[i]);
            QMetaObject::invokeMethod(
                this,
                [this, i, total, rows = std::move(rows)] {
                    // Rows already queued when the user cancels are dropped here, so no further
                    // file is reported although the worker may still be busy with one.
                    if (m_stop)
                        return;
                    m_rows += rows;
                    Q_EMIT fileRead(i + 1, total, rows);
                },
                Qt::QueuedConnection);
        }
    });
    // After the last file's rows (queued before it), on the owner's thread.
    connect(m_thread, &QThread::finished, this, [this] { Q_EMIT done(m_stop); });
    m_thread->start();
}

FrmEinlesen::FrmEinlesen(const QStringList &paths, QWidget *owner)
    : QDialog(owner)
    , m_reading(paths)
    , m_bar(new QProgressBar(this))
    , m_lblDatei(new QLabel(this))
    , m_list(new QListWidget(this))
{
    setObjectName(u"frmEinlesen"_s);
    setWindowTitle(u"Fahrten importieren"_s);
    resize(twips(7200), twips(4200));
    m_bar->setObjectName(u"prgDateien"_s);
    m_bar->setRange(0, int(paths.size()));
    m_bar->setValue(0);
    m_bar->setFormat(u"%v von %m Dateien"_s);
    m_lblDatei->setObjectName(u"lblDatei"_s);
    m_lblDatei->setText(u"Die Dateien werden gelesen..."_s);
    m_list->setObjectName(u"lstGelesen"_s);
    auto *cancel = new QPushButton(u"&Abbrechen"_s, this);
    cancel->setObjectName(u"cmdAbbrechen"_s);
    connect(cancel, &QPushButton::clicked, this, &FrmEinlesen::cmdAbbrechen_Click);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lblDatei);
    layout->addWidget(m_bar);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    connect(&m_reading, &FileReading::fileRead, this, &FrmEinlesen::fileRead);
    connect(&m_reading, &FileReading::done, this, [this](bool cancelled) {
        m_finished = true;
        // `cancelled` is m_stop as it stands on delivery, so a cancel after the last file was
        // parsed still rejects.
        if (cancelled)
            QDialog::reject();
        else
            accept();
    });
    // Started after the connections are made. The results come as queued events, so they wait
    // until exec() runs the event loop.
    m_reading.start();
}

void FrmEinlesen::fileRead(int done, int total, const QList<ImportRow> &rows)
{
    m_bar->setValue(done);
    for (const ImportRow &r : rows) {
        const QString name = QFileInfo(r.fileName).fileName();
        m_list->addItem(r.hasRide() ? u"%1   %2   %3 km"_s.arg(name, regional::shortDate(r.ride.datum),
                            regional::formatNumber(r.ride.km, u"0.0"_s))
                                    : name);
    }
    m_list->scrollToBottom();
    m_lblDatei->setText(u"%1 von %2 Dateien gelesen"_s.arg(done).arg(total));
}

void FrmEinlesen::cmdAbbrechen_Click()
{
    reject();
}

void FrmEinlesen::reject()
{
    // The dialog closes when the thread has stopped (`done`); nothing read is kept.
    m_reading.cancel();
    if (m_finished || !m_reading.running())
        QDialog::reject();
}

QList<ImportRow> readRideFiles(const QStringList &paths, QWidget *owner, bool &cancelled)
{
    cancelled = false;
    // One file or none is read on the caller's thread without a dialog, so `cancelled` stays
    // false.
    if (paths.size() <= 1) {
        QList<ImportRow> rows;
        for (const QString &path : paths)
            rows += rowsOfFile(path);
        return rows;
    }
    FrmEinlesen reading(paths, owner);
    // A rejected dialog may already hold rows of some files; they are left behind, so the caller
    // gets either all files or none.
    if (reading.exec() != QDialog::Accepted) {
        cancelled = true;
        return {};
    }
    return reading.rows();
}
