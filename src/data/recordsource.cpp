/*
 * Lets a form walk through one table of the SQLite diary and edit it. refresh() loads the rowids
 * into m_keys; the moves end in moveTo(), which reads one row by its rowid, fills the bound boxes
 * and emits reposition. Before that they pass beforeAction(), which stores what was typed; write()
 * finds it by comparing each box's text with the text last shown there. m_state and m_pos together
 * tell the place: m_pos names a current record only in AtRow, while New and Deleted use it to know
 * where to go on. Until a refresh() has succeeded the moves do nothing.
 */
#include "data/recordsource.h"

#include "core/jetsql.h"
#include "core/regional.h"
#include "data/database.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

// The day of a stored `Datum` (an ISO text, perhaps with a time of day); invalid for none.
QDate dayOf(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::QDateTime || stored.typeId() == QMetaType::QDate)
        return stored.toDate();
    return QDate::fromString(stored.toString().left(10), Qt::ISODate);
}

} // namespace

RecordSource::RecordSource(Database &database, QObject *parent)
    : QObject(parent)
    , m_database(database)
{ }

QSqlDatabase RecordSource::db() const
{
    return m_database.connection();
}

// Call it while the box still has the lock of its design: that state is kept as a property,
// because showValues() later locks boxes itself and isLocked() could not tell the two apart. The
// kind stays Text until refresh() looks the field up.
void RecordSource::bind(QObject *box, const QString &field, const BoxAccess &access)
{
    Binding b {box, &access, field, FieldKind::Text, {}};
    m_bindings << b;
    // Boxes the design locks stay locked; the others are locked only while no record is current.
    box->setProperty("spurwerkLocked", access.isLocked(box));
}

QString RecordSource::displayText(const QVariant &value, FieldKind kind)
{
    if (value.isNull())
        return {};
    switch (kind) {
    case FieldKind::Text:
        return value.toString();
    case FieldKind::Number:
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong
            || value.typeId() == QMetaType::Int)
            return regional::generalNumber(value.toDouble());
        return value.toString();
    case FieldKind::Date: {
        QString iso = value.toString();
        const QDateTime dt = QDateTime::fromString(iso, Qt::ISODate);
        // "2024-05-03T14:30:00" gives the short date and "14:30:00"; the same day at midnight or
        // without a time gives the date alone.
        if (dt.isValid() && iso.size() > 10 && dt.time() != QTime(0, 0))
            return regional::shortDate(dt.date()) + u' ' + dt.time().toString(u"HH:mm:ss"_s);
        if (const auto date = dateOf(value))
            return regional::shortDate(*date);
        return iso;
    }
    }
    return value.toString();
}

std::optional<QDate> RecordSource::dateOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    const QDate date = QDate::fromString(value.toString().left(10), Qt::ISODate);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::optional<QVariant> RecordSource::storedValue(const QString &text, FieldKind kind)
{
    // An empty box of any kind becomes a null value, which is a success; only nullopt means that
    // the text did not convert.
    if (text.isEmpty())
        return QVariant();
    switch (kind) {
    case FieldKind::Text:
        return QVariant(text);
    case FieldKind::Number: {
        // "," or "." as the decimal mark; otherwise the German form with digit grouping.
        static const QRegularExpression plain(u"^\\s*[+-]?(\\d+[.,]?\\d*|[.,]\\d+)\\s*$"_s);
        // "12,5" and "12.5" both match. So does "1.234", whose point is therefore a decimal mark
        // and not a grouping one; "1.234,5" has two marks and goes on to localeToNumber().
        if (plain.match(text).hasMatch())
            return QVariant(regional::leadingNumber(QString(text).replace(u',', u'.')));
        if (const auto n = regional::localeToNumber(text))
            return QVariant(*n);
        return std::nullopt;
    }
    case FieldKind::Date:
        if (const auto d = regional::readDate(text))
            return QVariant(jetsql::isoDate(*d));
        return std::nullopt;
    }
    return std::nullopt;
}

RecordFault RecordSource::failed(const QSqlError &error, RecordFault::Step step)
{
    m_lastFailure = diary::failureOf(error);
    return {step, m_lastFailure};
}

// Reads the keys into a local list, swaps it in and lets moveTo() show the first record. It does
// not pass beforeAction(), so typed text is overwritten unless the caller stored it before.
bool RecordSource::refresh()
{
    m_lastFault = {};
    m_lastFailure = diary::Failure::None;
    const TableDef *table = m_source.table;
    QSqlDatabase connection = db();
    if (!table || !connection.isOpen()) {
        m_lastFailure = table ? m_database.problem() : diary::Failure::Other;
        raiseError(ErrOpen, {RecordFault::Step::Read, m_lastFailure});
        if (m_state == State::Closed)
            showValues(); // nothing was ever read: the boxes stay empty and locked
        return false;
    }
    const QString from = schema::quoted(table->name);
    QStringList columns;
    for (const FieldDef &f : table->fields)
        columns << schema::quoted(f.name);
    // Stored order is the rowid order.
    const QString keySql = u"SELECT rowid FROM %1 ORDER BY %2"_s.arg(
        from, m_source.orderBy.isEmpty() ? u"rowid"_s : schema::quoted(m_source.orderBy));

    QVector<qint64> keys;
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    bool read = query.exec(keySql);
    while (read && query.next())
        keys.append(query.value(0).toLongLong());
    // next() returns false at the end and on an error alike, so the error is looked at after the
    // loop; otherwise a list cut short would pass for the whole table.
    if (!read || query.lastError().isValid()) {
        raiseError(ErrRead, failed(query.lastError()));
        if (m_state == State::Closed)
            showValues();
        return false;
    }
    // The new keyset counts only once its first record was read; until then the old one stays.
    const TableDef *oldTable = m_table;
    const QString oldSelect = m_selectSql;
    const State oldState = m_state;
    const int oldPos = m_pos;
    m_table = table;
    m_selectSql = u"SELECT %1 FROM %2 WHERE rowid = ?"_s.arg(columns.join(u", "_s), from);
    // The local list now holds the old keys, so the same swap below brings them back on failure.
    m_keys.swap(keys);
    // moveTo() reuses the field names of m_record if it has some, and another table's names would
    // be wrong.
    if (oldTable != table)
        m_record.clear();
    for (Binding &b : m_bindings) {
        const FieldDef *f = schema::field(*m_table, b.field);
        b.kind = f ? f->kind : FieldKind::Text;
    }
    if (!moveTo(m_keys.isEmpty() ? State::Eof : State::AtRow, 0)) {
        m_table = oldTable;
        m_selectSql = oldSelect;
        m_keys.swap(keys);
        m_state = oldState;
        m_pos = oldPos;
        if (m_state == State::Closed)
            showValues();
        return false;
    }
    return true;
}

int RecordSource::absolutePosition() const
{
    return hasCurrent() ? m_pos : -1;
}

QVariant RecordSource::value(const QString &field) const
{
    return hasCurrent() ? m_record.value(field) : QVariant();
}

QVariant RecordSource::value(int index) const
{
    return hasCurrent() && index >= 0 && index < m_record.count() ? m_record.value(index) : QVariant();
}

void RecordSource::raiseError(int number, const RecordFault &fault)
{
    m_lastFault = fault;
    int response = 1;
    Q_EMIT error(number, fault, &response);
}

QList<const RecordSource::Binding *> RecordSource::changedBindings(bool all) const
{
    QList<const Binding *> out;
    for (const Binding &b : m_bindings)
        if (b.box && (all || b.access->text(b.box) != b.shown))
            out << &b;
    return out;
}

// Stores the current record by UPDATE or a new one by INSERT, then reads the row back. An update
// names only the boxes whose text changed (unless all is set), so an untouched value keeps its
// stored form even where the box shows it differently. Having nothing to write is a success.
Expected<void, RecordFault> RecordSource::write(bool all)
{
    const bool inserting = m_state == State::New;
    if (!inserting && !hasCurrent())
        return {};
    const QList<const Binding *> changed = changedBindings(all || inserting);
    if (changed.isEmpty() && !inserting)
        return {};
    QStringList names;
    QVariantList values;
    // Every text is converted before any SQL runs, so one that does not convert leaves the row
    // untouched.
    for (const Binding *b : changed) {
        const QString text = b->access->text(b->box);
        const auto value = storedValue(text, b->kind);
        if (!value)
            return Unexpected(RecordFault {RecordFault::Step::Convert, diary::Failure::None, text, b->field,
                b->kind == FieldKind::Date});
        names << schema::quoted(b->field);
        values << *value;
    }
    QSqlQuery q(db());
    QString sql;
    if (inserting) {
        sql = names.isEmpty() ? u"INSERT INTO %1 DEFAULT VALUES"_s.arg(schema::quoted(m_table->name))
                              : u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(schema::quoted(m_table->name),
                                  names.join(u", "_s), QStringList(names.size(), u"?"_s).join(u", "_s));
    } else {
        QStringList sets;
        for (const QString &n : names)
            sets << n + u" = ?"_s;
        sql = u"UPDATE %1 SET %2 WHERE rowid = ?"_s.arg(schema::quoted(m_table->name), sets.join(u", "_s));
        // The key goes last because its placeholder follows the SET list: two changed fields give
        // three values, the rowid third.
        values << m_keys.at(m_pos);
    }
    if (!q.prepare(sql))
        return Unexpected(failed(q.lastError(), RecordFault::Step::Store));
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return Unexpected(failed(q.lastError(), RecordFault::Step::Store));
    // SQLite counts a matched row even when its values stay the same, so 0 means that the rowid is
    // gone.
    if (!inserting && q.numRowsAffected() == 0) {
        // Another window or program deleted the record meanwhile: said once, the typed values
        // stay in the boxes, and the next move or closing leaves the record as a deleted one.
        m_keys.removeAt(m_pos);
        // m_pos is now the place of the follower. With keys 10, 11, 12 and place 1, removing 11
        // leaves 12 at place 1, so moveNext() reads place 1 and movePrevious() place 0.
        m_state = State::Deleted;
        m_lastFailure = diary::Failure::Other;
        return Unexpected(RecordFault {RecordFault::Step::Vanished, m_lastFailure});
    }
    // The days a ride left and took, for the listeners that keep figures per day.
    QList<QDate> days;
    // Taken before m_record is replaced below: a ride moved from 3 to 5 May reports both days, one
    // that keeps its day reports it once.
    if (!inserting)
        days << dayOf(m_record.value(u"Datum"_s));
    if (inserting) {
        // The new key goes to the end whatever the sort field is; its sorted place comes with the
        // next refresh().
        m_keys.append(q.lastInsertId().toLongLong());
        m_state = State::AtRow;
        m_pos = int(m_keys.size()) - 1;
    }
    // The stored values as the diary holds them; should that reading fail, the boxes show what was stored.
    QSqlRecord stored;
    bool found = false;
    if (readRow(m_keys.at(m_pos), &stored, &found) && found) {
        m_record = stored;
        if (const QDate day = dayOf(stored.value(u"Datum"_s)); !days.contains(day))
            days << day;
    } else {
        days.clear(); // not known
    }
    announceChange(days);
    m_lastFailure = diary::Failure::None;
    // The typed text becomes the new base of comparison, so isDirty() is false again. The boxes
    // are not refilled here.
    for (Binding &b : m_bindings)
        if (b.box)
            b.shown = b.access->text(b.box);
    return {};
}

// Tables other than these three are stored without a signal. Only rides pass their days on; an
// empty list stands for unknown days.
void RecordSource::announceChange(const QList<QDate> &days)
{
    // Each statement commits by itself: the listeners read what was just written.
    DiaryEvents &events = m_database.events();
    if (m_table->name == u"Rad Training"_s)
        Q_EMIT events.ridesChanged(days);
    else if (m_table->name == u"NeuRennen"_s)
        Q_EMIT events.racesChanged();
    else if (m_table->name == u"ErgoTest"_s)
        Q_EMIT events.testsChanged();
}

// Unlike storeChanges() it inserts a new record even when nothing was typed. At Bof or Eof write()
// has nothing to do and the result is true.
bool RecordSource::updateRecord()
{
    m_lastFault = {};
    m_lastFailure = diary::Failure::None;
    if (m_state == State::Closed || !m_table)
        return false;
    const Expected<void, RecordFault> written = write(false);
    if (!written) {
        m_lastFault = written.error();
        return false;
    }
    return true;
}

bool RecordSource::storeChanges()
{
    if (!m_table || (m_state != State::New && !hasCurrent()))
        return true;
    if (m_state == State::New && !isDirty())
        return true; // an untouched new record is not stored
    // Reset so that None after a failed write() marks a conversion; a refused statement or a
    // vanished row sets m_lastFailure.
    m_lastFailure = diary::Failure::None;
    const Expected<void, RecordFault> written = write(false);
    if (!written) {
        raiseError(m_lastFailure == diary::Failure::None ? ErrConvert : ErrWrite, written.error());
        return false;
    }
    return true;
}

void RecordSource::cancelUpdate()
{
    if (m_state != State::New && !hasCurrent())
        return;
    if (m_state == State::New)
        m_record.clear();
    showValues();
}

// A listener that sets save to 0 lets the action go on without storing, and the typed text is lost
// once another record is shown. Otherwise a failed store stops the action. Delete does not store,
// as the row is about to go.
bool RecordSource::beforeAction(Action action)
{
    int save = 1;
    Q_EMIT validate(int(action), &save);
    if (action == Delete || save == 0)
        return true;
    return storeChanges();
}

// A missing row is not a failure: the result is true with *found false, and *record still carries
// the field names, which moveTo() relies on.
bool RecordSource::readRow(qint64 key, QSqlRecord *record, bool *found)
{
    QSqlDatabase connection = db();
    if (!connection.isOpen()) {
        m_lastFailure = m_database.problem();
        return false;
    }
    QSqlQuery q(connection);
    q.setForwardOnly(true);
    if (!q.prepare(m_selectSql)) {
        failed(q.lastError());
        return false;
    }
    q.addBindValue(key);
    if (!q.exec()) {
        failed(q.lastError());
        return false;
    }
    *found = q.next();
    *record = q.record();
    return true;
}

void RecordSource::showValues()
{
    const bool current = hasCurrent() || m_state == State::New;
    for (Binding &b : m_bindings) {
        if (!b.box)
            continue;
        b.access->setText(b.box, hasCurrent() ? displayText(m_record.value(b.field), b.kind) : QString());
        // Read back from the box rather than taken from displayText(), so that a box which
        // reshapes its text does not count as changed at once.
        b.shown = b.access->text(b.box);
        b.access->setLocked(b.box, b.box->property("spurwerkLocked").toBool() || !current);
    }
}

bool RecordSource::moveTo(State state, int pos)
{
    // With 3 records, place 3 gives Eof and place -1 gives Bof. In an empty table moveFirst()
    // therefore ends in Eof and moveLast() in Bof.
    if (state == State::AtRow && (pos < 0 || pos >= recordCount()))
        state = pos < 0 ? State::Bof : State::Eof;
    // A record that could not be read is never shown: place, boxes and caption stay as they were.
    m_lastFailure = diary::Failure::None;
    QSqlRecord record = m_record;
    bool found = false;
    if (state == State::AtRow) {
        if (!readRow(m_keys.at(pos), &record, &found)) {
            raiseError(ErrRead, {RecordFault::Step::Read, m_lastFailure});
            return false;
        }
    } else if (record.isEmpty()) {
        readRow(-1, &record, &found); // only for the field names
        m_lastFailure = diary::Failure::None;
    }
    if (state == State::AtRow && !found) {
        // The row went away behind our back: treat it as deleted.
        m_keys.removeAt(pos);
        // The call still returns true, but hasCurrent() is false, which is why the moves test
        // both. The place is kept, so moveNext() tries the follower.
        state = State::Deleted;
    }
    if (state != State::AtRow)
        record.clearValues();
    m_state = state;
    m_pos = pos;
    m_record = record;
    showValues();
    Q_EMIT reposition();
    return true;
}

bool RecordSource::moveFirst()
{
    if (m_state == State::Closed || !beforeAction(MoveFirst))
        return false;
    return moveTo(State::AtRow, 0) && hasCurrent();
}

bool RecordSource::moveLast()
{
    if (m_state == State::Closed || !beforeAction(MoveLast))
        return false;
    return moveTo(State::AtRow, recordCount() - 1) && hasCurrent();
}

bool RecordSource::moveToKey(qint64 key)
{
    // Looked up before the typed record is stored, yet still right afterwards: storing adds at
    // most one key at the end, and a vanished row, which would shift the keys, makes
    // beforeAction() return false. Listeners of validate see MoveLast for this jump.
    const qsizetype pos = m_keys.indexOf(key);
    if (m_state == State::Closed || pos < 0 || !beforeAction(MoveLast))
        return false;
    return moveTo(State::AtRow, int(pos)) && hasCurrent();
}

bool RecordSource::moveNext()
{
    if (m_state == State::Closed || m_state == State::Eof || !beforeAction(MoveNext))
        return false;
    // beforeAction() may have changed the state, so it is looked at only now. A new record just
    // stored is AtRow at the last place, and going on gives Eof; an untouched one begun at place 4
    // still has m_pos 4 and goes to 5.
    switch (m_state) {
    case State::Bof:
        return moveTo(State::AtRow, 0) && hasCurrent();
    case State::Deleted:
        return moveTo(State::AtRow, m_pos) && hasCurrent();
    default:
        return moveTo(State::AtRow, m_pos + 1) && hasCurrent();
    }
}

bool RecordSource::movePrevious()
{
    if (m_state == State::Closed || m_state == State::Bof || !beforeAction(MovePrevious))
        return false;
    switch (m_state) {
    case State::Eof:
        return moveTo(State::AtRow, recordCount() - 1) && hasCurrent();
    // An unstored new record stands after the one it was begun from, so going back returns to that
    // one.
    case State::New:
        return moveTo(State::AtRow, m_pos) && hasCurrent();
    default:
        return moveTo(State::AtRow, m_pos - 1) && hasCurrent();
    }
}

bool RecordSource::addNew()
{
    if (m_state == State::Closed || !beforeAction(AddNew))
        return false;
    // Keep the place of the record before, to return to it when moving on.
    const int before = hasCurrent() ? m_pos : (m_state == State::Eof ? recordCount() - 1 : m_pos);
    m_state = State::New;
    m_pos = before;
    m_record.clear();
    showValues();
    Q_EMIT reposition();
    return true;
}

bool RecordSource::deleteRecord()
{
    m_lastFailure = diary::Failure::None;
    if (!hasCurrent())
        return false;
    // The result is true for Delete whatever save says. Directly connected slots run inside this
    // call and may have changed the place, hence the second test of hasCurrent().
    beforeAction(Delete);
    if (!hasCurrent())
        return false;
    QSqlQuery q(db());
    q.prepare(u"DELETE FROM %1 WHERE rowid = ?"_s.arg(schema::quoted(m_table->name)));
    q.addBindValue(m_keys.at(m_pos));
    if (!q.exec()) {
        raiseError(ErrWrite, failed(q.lastError(), RecordFault::Step::Delete));
        return false;
    }
    // The day has to be read before m_record is cleared.
    announceChange({dayOf(m_record.value(u"Datum"_s))});
    m_keys.removeAt(m_pos);
    m_state = State::Deleted;
    m_record.clear();
    showValues();
    return true;
}
