#pragma once
// Files compared byte for byte: the bytes of a file and writing them, for every test folder.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

// A file's bytes; "<missing>" when it cannot be read, so a missing file never equals an empty one.
inline QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Puts exactly `bytes` into the file, created or emptied first; fails the test when it cannot.
inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}
