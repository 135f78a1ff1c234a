#pragma once
// A record source: a table or query of the diary with one current record,
// shown in bound boxes. Rows are addressed by rowid (a keyset read at refresh),
// so positions stay valid while rows are edited; only the current record is
// loaded into the boxes.

#include "core/boxaccess.h"
#include "core/recordfault.h"
#include "core/result.h"
#include "core/schema.h"
#include "data/failure.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

class Database;

class RecordSource : public QObject
{
    Q_OBJECT
public:
    // Record actions as the validate notification reports them.
    enum Action {
        MoveFirst = 1,
        MovePrevious = 2,
        MoveNext = 3,
        MoveLast = 4,
        AddNew = 5,
        Update = 6,
        Delete = 7,
        Close = 10
    };
    // Error numbers of the error notification.
    enum Error { ErrOpen = 3044, ErrConvert = 3421, ErrWrite = 3027, ErrRead = 3021 };

    // The rows of one table of the schema (schema::rides() ...), in stored order or by one
    // of its fields.
    struct Source
    {
        const TableDef *table = nullptr;
        QString orderBy; // a field of the table; empty: stored order
    };

    explicit RecordSource(Database &database, QObject *parent = nullptr);

    // Used at the next refresh.
    void setSource(const Source &source) { m_source = source; }
    const Source &source() const { return m_source; }
    // The access must outlive the record source (ui/widgetboxes.h for widgets).
    void bind(QObject *box, const QString &field, const BoxAccess &access);

    // Reads the keyset anew; the first record becomes current.
    bool refresh();
    bool moveFirst();
    bool moveLast();
    // Makes the record of a rowid current; false when the source does not hold it.
    bool moveToKey(qint64 key);
    bool moveNext();
    bool movePrevious();
    // An empty new record becomes current; updateRecord() stores it, and so does leaving it
    // (storeChanges()) once something was typed.
    bool addNew();
    // Writes the bound boxes into the current or new record; no validate, no error
    // notification: the caller handles a false result (lastFault()).
    bool updateRecord();
    // Removes the current record at once; nothing happens without one.
    bool deleteRecord();
    // Stores the boxes the user changed, as leaving the record does (error notification on failure).
    bool storeChanges();
    // Drops what was typed: a new record is given up unstored and its boxes emptied, the
    // current record's boxes show the stored values again.
    void cancelUpdate();

    int recordCount() const { return int(m_keys.size()); }
    // 0-based place of the current record; -1 without one.
    int absolutePosition() const;
    bool eof() const { return m_state == State::Eof; }
    bool bof() const { return m_state == State::Bof; }
    bool hasCurrent() const { return m_state == State::AtRow && m_pos >= 0 && m_pos < recordCount(); }
    bool isNewRecord() const { return m_state == State::New; }
    // The rowid of the current record; -1 without one.
    qint64 currentKey() const { return hasCurrent() ? m_keys[m_pos] : -1; }
    // True when a bound box shows a text other than the one loaded.
    bool isDirty() const { return !changedBindings(false).isEmpty(); }

    QVariant value(const QString &field) const;
    QVariant value(int index) const;
    QString fieldName(int index) const { return m_record.fieldName(index); }
    // Why the last updateRecord() or notified step failed.
    const RecordFault &lastFault() const { return m_lastFault; }
    // Why the diary refused the last failed operation; None when it failed on a value that does not convert.
    diary::Failure lastFailure() const { return m_lastFailure; }
    // The table the source writes to; nullptr for a source that only reads.
    const TableDef *table() const { return m_table; }

    // The text of a stored value in a box: dates short, numbers in the general form.
    static QString displayText(const QVariant &value, FieldKind kind);
    // The stored value of a box's text; nullopt when it does not convert.
    static std::optional<QVariant> storedValue(const QString &text, FieldKind kind);
    // The date of a stored value; nullopt when it holds none.
    static std::optional<QDate> dateOf(const QVariant &value);

Q_SIGNALS:
    // response starts at 1; an answer of 0 keeps the record source from showing its own message.
    void error(int dataErr, const RecordFault &fault, int *response);
    void reposition();
    void validate(int action, int *save);

private:
    enum class State { Closed, AtRow, Bof, Eof, New, Deleted };

    struct Binding
    {
        QPointer<QObject> box;
        const BoxAccess *access = nullptr;
        QString field;
        FieldKind kind = FieldKind::Text;
        QString shown; // the text put into the box when the record was loaded
    };

    bool beforeAction(Action action);
    // Makes a record current and shows it; false, with the error notification, when it could not be read.
    bool moveTo(State state, int pos);
    // Reads the row of a key into *record; false, with m_lastFailure, when the diary could not be read.
    bool readRow(qint64 key, QSqlRecord *record, bool *found);
    // The kind of a failed statement, kept as m_lastFailure, as a fault of the step.
    RecordFault failed(const QSqlError &error, RecordFault::Step step = RecordFault::Step::Read);
    void showValues();
    QList<const Binding *> changedBindings(bool all) const;
    Expected<void, RecordFault> write(bool all);
    // Tells the diary's listeners that a row of this table was stored or deleted.
    void announceChange(const QList<QDate> &days = {});
    void raiseError(int number, const RecordFault &fault);
    QSqlDatabase db() const;

    Database &m_database;
    Source m_source;
    const TableDef *m_table = nullptr;
    QString m_selectSql; // columns of one record, by rowid
    QVector<qint64> m_keys;
    QList<Binding> m_bindings;
    QSqlRecord m_record;
    State m_state = State::Closed;
    int m_pos = -1;
    RecordFault m_lastFault;
    diary::Failure m_lastFailure = diary::Failure::None;
};
