/*
 * Finds local files from Windows-style names. relativeParts() cuts a name down to what lies below
 * the data folder, and resolve() walks those parts from that folder, asking storedName() at each
 * level how the entry is spelled. folderName(), matchingFiles() and, outside Windows, shown() rest
 * on resolve(). The disk is read afresh on each call; no result is kept.
 */
#include "core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Stored name of `name` inside `folder`, compared without regard to case;
// an exact match wins over one that differs in case.
std::optional<QString> storedName(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (QFileInfo::exists(dir.filePath(name)))
        return name;
    // Hidden and system entries are listed too, or an existing file could be taken for missing.
    const QStringList entries
        = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return std::nullopt;
}

} // namespace

Paths::Paths(QString dataDir, QString programDir)
    : m_dataDir(std::move(dataDir))
    , m_programDir(std::move(programDir))
{ }

QString Paths::defaultDataDir()
{
#ifdef Q_OS_WIN
    return u"C:/Spur"_s;
#else
    return QDir::homePath() + u"/Spur"_s;
#endif
}

QString Paths::runningProgramDir()
{
    return QCoreApplication::applicationDirPath();
}

QStringList Paths::relativeParts(const QString &windowsPath) const
{
    QString p = windowsPath;
    p.replace(u'\\', u'/');
    // C:\Spur\sik\a.mdb becomes sik, a.mdb. Only a leading "Spur" goes, so C:\Spur\Spur.mdb keeps
    // its file name.
    QStringList parts = p.split(u'/', Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().size() == 2 && parts.first().at(1) == u':')
        parts.removeFirst(); // drive
    if (!parts.isEmpty() && parts.first().compare(u"spur"_s, Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    return parts;
}

QString Paths::resolve(const QString &windowsPath) const
{
    QString current = m_dataDir;
    // Turns false at the first part not found; the parts after it are then joined as written,
    // without looking into a folder that is not there.
    bool exists = QFileInfo(current).isDir();
    for (const QString &part : relativeParts(windowsPath)) {
        std::optional<QString> stored;
        if (exists)
            stored = storedName(current, part);
        current = joinFolder(current, stored.value_or(part));
        exists = stored.has_value();
    }
    return current;
}

QString Paths::shown(const QString &windowsPath) const
{
#ifdef Q_OS_WIN
    return windowsPath;
#else
    return QDir::toNativeSeparators(resolve(windowsPath));
#endif
}

std::optional<QString> Paths::folderName(const QString &windowsPath) const
{
    const QStringList parts = relativeParts(windowsPath);
    // Nothing is left of "C:\Spur" itself, which stands for the data folder.
    if (parts.isEmpty())
        return QFileInfo(m_dataDir).isDir() ? std::optional(QFileInfo(m_dataDir).fileName()) : std::nullopt;
    const QFileInfo info(resolve(windowsPath));
    if (!info.isDir())
        return std::nullopt;
    return info.fileName();
}

QStringList Paths::matchingFiles(const QString &windowsPattern) const
{
    QString p = windowsPattern;
    p.replace(u'\\', u'/');
    const int slash = p.lastIndexOf(u'/');
    const QString folder = resolve(p.left(slash));
    // The expression is anchored, so *.mdb matches Tour.MDB but not Tour.mdb.bak. Wild cards work
    // in the last part only, as the folder goes through resolve().
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p.mid(slash + 1)),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries)
        if (re.match(entry).hasMatch())
            found << entry;
    std::sort(found.begin(), found.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return found;
}

QString Paths::joinFolder(const QString &folder, const QString &name)
{
    // Without the test the root folder "/" would give "//name".
    return folder.endsWith(u'/') ? QString(folder + name) : QString(folder + u'/' + name);
}
