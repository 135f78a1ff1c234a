#pragma once
// Another program holding the diary: the sqlite3 shell in a transaction of its own
// (BEGIN EXCLUSIVE and a write) until release(), which rolls the write back.

#include <QProcess>
#include <QString>

class DiaryLock
{
public:
    explicit DiaryLock(const QString &path);
    ~DiaryLock();
    DiaryLock(const DiaryLock &) = delete;
    DiaryLock &operator=(const DiaryLock &) = delete;

    // True once reading the diary fails at once; false when the shell could not take it.
    bool isHeld() const { return m_held; }
    // Rolls the other program's write back and ends it.
    bool release();

private:
    QProcess m_shell;
    QString m_path;
    bool m_held = false;
};

// True while reading the diary fails at once because another program holds it.
bool diaryLocked(const QString &path);
