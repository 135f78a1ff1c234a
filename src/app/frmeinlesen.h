#pragma once
// Reading the device files of an import: off the interface's thread, one file after the
// other, each file's rides shown as they come under a bar with the count; "Abbrechen" stops
// after the file at hand and nothing is kept. The preview (FrmImport) takes the rows read.

#include "core/importedride.h"

#include <QDialog>
#include <QThread>
#include <atomic>

class QLabel;
class QListWidget;
class QProgressBar;

// The files read on a thread of its own; `fileRead` comes on the owner's thread for each file
// in order, then `done`. Destroying it stops the reading and waits for the file at hand.
class FileReading : public QObject
{
    Q_OBJECT
public:
    explicit FileReading(const QStringList &paths, QObject *parent = nullptr);
    ~FileReading() override;

    void start();
    // Stops after the file being read; `done` follows with `cancelled` set.
    void cancel() { m_stop = true; }
    bool running() const { return m_thread && m_thread->isRunning(); }
    // The rows of the files read so far, in the files' order.
    const QList<ImportRow> &rows() const { return m_rows; }

Q_SIGNALS:
    void fileRead(int done, int total, const QList<ImportRow> &rows);
    void done(bool cancelled);

private:
    QStringList m_paths;
    QList<ImportRow> m_rows;
    std::atomic_bool m_stop = false;
    QThread *m_thread = nullptr;
};

class FrmEinlesen : public QDialog
{
    Q_OBJECT
public:
    // Starts reading at once; accepted when every file is read, rejected when cancelled.
    FrmEinlesen(const QStringList &paths, QWidget *owner);

    const QList<ImportRow> &rows() const { return m_reading.rows(); }
    void cmdAbbrechen_Click();

protected:
    void reject() override;

private:
    void fileRead(int done, int total, const QList<ImportRow> &rows);

    FileReading m_reading;
    QProgressBar *m_bar;
    QLabel *m_lblDatei;
    QListWidget *m_list;
    bool m_finished = false;
};

// The rows of the files, read behind a FrmEinlesen where there are several (a single file
// is read at once); empty with `cancelled` set when the rider stopped the reading.
QList<ImportRow> readRideFiles(const QStringList &paths, QWidget *owner, bool &cancelled);
