// The calculators' own readers of their record files, driven through the real windows
// (offscreen): the input is opened as a .bmi file in "Gewicht" and as a .bio file in
// "Biorythmus" through their "&Datei" menus, then every command that reads what was
// opened runs (index, ideal weight, cycles, printout), and the record is saved again.
// A saved .bmi must give back the reserved bytes 10 to 29 that were read.
#include "calc/bio.h"
#include "calc/frmbmi.h"
#include "common/recordingprinter.h"
#include "common/scripteddialogs.h"
#include "data/database.h"
#include "ui/appcontext.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

struct Windows
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    RecordingPrinter printer;
    std::unique_ptr<Database> database;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<FrmBMI> bmi;
    std::unique_ptr<Bio> bio;

    Windows()
    {
        const QString data = dir.filePath(u"Spur"_s);
        QDir().mkpath(data);
        QDir().mkpath(dir.filePath(u"programm"_s));
        Paths paths(data, dir.filePath(u"programm"_s));
        database = std::make_unique<Database>(paths.resolve(AppContext::diaryWindowsPath()));
        ctx = std::make_unique<AppContext>(AppContext {paths, *database, dialogs, printer});
        ctx->today = [] { return QDate(1999, 9, 8); };
        bmi = std::make_unique<FrmBMI>(*ctx, nullptr);
        bio = std::make_unique<Bio>(*ctx, nullptr);
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

Windows &windows()
{
    static int argc = 1;
    static char name[] = "fuzz_calcwindows";
    static char *argv[] = {name, nullptr};
    // Kept to the end of the process: Qt's own globals go first at exit, and a chart
    // destroyed after them would fault in Qt, not in what is fuzzed here.
    static QApplication *app = new QApplication(argc, argv);
    static Windows *w = new Windows;
    Q_UNUSED(app);
    return *w;
}

bool writeFile(const QString &path, const uint8_t *data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Windows &w = windows();
    const QString input = w.path("input.rec"), saved = w.path("saved.rec");
    if (!writeFile(input, data, size))
        return 0;
    w.dialogs.clear();
    // The recording printer keeps every job; only the last one matters here.
    w.printer.log.clear();
    w.printer.pages.clear();

    // Body weight: open, both calculations for either sex, print, save.
    w.dialogs.answerFile(input);
    w.bmi->mnu_DOeff_Click();
    for (const char *sex : {"optMann", "optFrau"}) {
        w.bmi->findChild<QRadioButton *>(QString::fromLatin1(sex))->setChecked(true);
        w.bmi->cmdBerechnen_Click();
        w.bmi->cmdIdealKG_Click();
    }
    w.bmi->mnu_DDrucken_Click();
    QFile::remove(saved);
    w.dialogs.answerFile(saved);
    w.bmi->mnu_DSpeich_Click();
    const QByteArray written = readFile(saved);
    if (!written.isEmpty()) {
        if (written.size() != 101)
            __builtin_trap();
        const QByteArray read = QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
        if (size >= 30 && written.mid(10, 20) != read.mid(10, 20))
            __builtin_trap();
    }

    // Biorhythm: open, calculate, print, save.
    w.dialogs.answerFile(input);
    w.bio->mnu_DateiOeff_Click();
    w.bio->Command1_Click();
    w.bio->Command2_Click();
    w.bio->mnu_DateiDrucken_Click();
    QFile::remove(saved);
    w.dialogs.answerFile(saved);
    w.bio->mnu_DateiSpeich_Click();
    const QByteArray bioWritten = readFile(saved);
    if (!bioWritten.isEmpty() && bioWritten.size() != 8)
        __builtin_trap();
    return 0;
}
