#include "recordsource.h"

#include "database.h"
#include "jetsql.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/regional.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

void setBoxLocked(QWidget *box, bool locked)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->setReadOnly(locked);
    else if (auto *multi = qobject_cast<QPlainTextEdit *>(box))
        multi->setReadOnly(locked);
    else if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit())
        combo->lineEdit()->setReadOnly(locked);
}

bool boxLocked(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        return line->isReadOnly();
    if (auto *multi = qobject_cast<QPlainTextEdit *>(box))
        return multi->isReadOnly();
    return false;
}

} // namespace

RecordSource::RecordSource(Database &database, QObject *parent)
    : QObject(parent)
    , m_database(database)
{
}

QSqlDatabase RecordSource::db() const
{
    return m_database.connection();
}

void RecordSource::setRecordSource(const QString &source)
{
    m_source = source;
}

void RecordSource::bind(QWidget *box, const QString &field)
{
    Binding b{box, field, FieldKind::Text, {}};
    m_bindings << b;
    // Boxes the design locks stay locked; the others are locked only while no record is current.
    box->setProperty("spurwerkLocked", boxLocked(box));
}

QString RecordSource::displayText(const QVariant &value, FieldKind kind)
{
    if (value.isNull())
        return {};
    switch (kind) {
    case FieldKind::Text: return value.toString();
    case FieldKind::Number:
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong
            || value.typeId() == QMetaType::Int)
            return regional::generalNumber(value.toDouble());
        return value.toString();
    case FieldKind::Date: {
        const QString iso = value.toString();
        const QDateTime dt = QDateTime::fromString(iso, Qt::ISODate);
        if (dt.isValid() && iso.size() > 10 && dt.time() != QTime(0, 0))
            return regional::shortDate(dt.date()) + u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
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
    if (text.isEmpty())
        return QVariant();
    switch (kind) {
    case FieldKind::Text: return QVariant(text);
    case FieldKind::Number: {
        // "," or "." as the decimal mark; otherwise the German form with digit grouping.
        static const QRegularExpression plain(QStringLiteral("^\\s*[+-]?(\\d+[.,]?\\d*|[.,]\\d+)\\s*$"));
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

namespace {

// Why reading or storing failed, in German for the faults a user can mend; SQLite's own text otherwise.
QString failureText(const QSqlError &error)
{
    switch (error.nativeErrorCode().toInt() & 0xff) {
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return QStringLiteral("Die Datenbank wird gerade von einem anderen Programm benutzt.");
    case 13: // SQLITE_FULL
        return QStringLiteral("Der Datenträger ist voll.");
    case 3:  // SQLITE_PERM
    case 8:  // SQLITE_READONLY
    case 10: // SQLITE_IOERR
    case 14: // SQLITE_CANTOPEN
        return QStringLiteral("Die Datenbank oder ihr Ordner ist schreibgeschützt oder nicht beschreibbar.");
    }
    return error.text();
}

} // namespace

bool RecordSource::refresh()
{
    m_keys.clear();
    m_state = State::Closed;
    m_pos = -1;
    m_table = schema::table(jetsql::tableOf(m_source));
    QSqlDatabase connection = db();
    if (!m_table || !connection.isOpen()) {
        raiseError(ErrOpen, m_table ? m_database.problemMessage()
                                    : QStringLiteral("Die Tabelle \"%1\" gibt es nicht.").arg(m_source));
        return false;
    }
    const QString sql = jetsql::toSqlite(m_source);
    static const QRegularExpression head(QStringLiteral("^\\s*SELECT\\s+(.*?)\\s+FROM\\s+(\\[[^\\]]+\\]|\\w+)"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    const auto m = head.match(sql);
    const QString from = schema::quoted(m_table->name);
    const QString columns = m.hasMatch() ? m.captured(1) : QStringLiteral("*");
    const QString rest = m.hasMatch() ? sql.mid(m.capturedEnd()) : QString();
    // Stored order for a bare table is the rowid order.
    const QString keySql = QStringLiteral("SELECT %1.rowid FROM %1%2").arg(from, rest.isEmpty() ? QStringLiteral(" ORDER BY rowid") : rest);
    m_selectSql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(columns, from);

    QSqlQuery keys(connection);
    keys.setForwardOnly(true);
    if (!keys.exec(keySql)) {
        raiseError(ErrRead, failureText(keys.lastError()));
        return false;
    }
    while (keys.next())
        m_keys.append(keys.value(0).toLongLong());
    for (Binding &b : m_bindings) {
        const FieldDef *f = schema::field(*m_table, b.field);
        b.kind = f ? f->kind : FieldKind::Text;
    }
    moveTo(m_keys.isEmpty() ? State::Eof : State::AtRow, 0);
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

void RecordSource::raiseError(int number, const QString &description)
{
    m_lastError = description;
    int response = 1;
    Q_EMIT error(number, description, &response);
    if (response != 0 && m_dialogs)
        m_dialogs->message(nullptr, description, Dialogs::appTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
}

QList<const RecordSource::Binding *> RecordSource::changedBindings(bool all) const
{
    QList<const Binding *> out;
    for (const Binding &b : m_bindings)
        if (b.box && (all || boxText(b.box) != b.shown))
            out << &b;
    return out;
}


bool RecordSource::write(bool all, QString *error)
{
    const bool inserting = m_state == State::New;
    if (!inserting && !hasCurrent())
        return true;
    const QList<const Binding *> changed = changedBindings(all || inserting);
    if (changed.isEmpty() && !inserting)
        return true;
    QStringList names;
    QVariantList values;
    for (const Binding *b : changed) {
        const QString text = boxText(b->box);
        const auto value = storedValue(text, b->kind);
        if (!value) {
            *error = QStringLiteral("Der Wert \"%1\" passt nicht in das Feld %2 (%3 erwartet).")
                         .arg(text, b->field,
                              b->kind == FieldKind::Date ? QStringLiteral("Datum") : QStringLiteral("Zahl"));
            return false;
        }
        names << schema::quoted(b->field);
        values << *value;
    }
    QSqlQuery q(db());
    QString sql;
    if (inserting) {
        sql = names.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(schema::quoted(m_table->name))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(schema::quoted(m_table->name), names.join(QStringLiteral(", ")),
                       QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    } else {
        QStringList sets;
        for (const QString &n : names)
            sets << n + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                  .arg(schema::quoted(m_table->name), sets.join(QStringLiteral(", ")));
        values << m_keys.at(m_pos);
    }
    if (!q.prepare(sql)) {
        *error = QStringLiteral("Der Datensatz konnte nicht gespeichert werden: ") + failureText(q.lastError());
        return false;
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        *error = QStringLiteral("Der Datensatz konnte nicht gespeichert werden: ") + failureText(q.lastError());
        return false;
    }
    if (inserting) {
        m_keys.append(q.lastInsertId().toLongLong());
        m_state = State::AtRow;
        m_pos = int(m_keys.size()) - 1;
    }
    load();
    for (Binding &b : m_bindings)
        if (b.box)
            b.shown = boxText(b.box);
    return true;
}

bool RecordSource::updateRecord()
{
    m_lastError.clear();
    if (m_state == State::Closed || !m_table)
        return false;
    QString error;
    if (!write(false, &error)) {
        m_lastError = error;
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
    QString error;
    if (!write(false, &error)) {
        raiseError(ErrConvert, error);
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

bool RecordSource::beforeAction(Action action)
{
    int save = 1;
    Q_EMIT validate(int(action), &save);
    if (action == Delete || save == 0)
        return true;
    return storeChanges();
}

void RecordSource::load()
{
    m_record.clear();
    QSqlQuery q(db());
    q.prepare(m_selectSql);
    q.addBindValue(hasCurrent() ? m_keys.at(m_pos) : qint64(-1));
    if (q.exec()) {
        const bool found = q.next();
        m_record = q.record();
        if (hasCurrent() && !found) {
            // The row went away behind our back: treat it as deleted.
            m_keys.removeAt(m_pos);
            m_state = State::Deleted;
        }
    }
}

void RecordSource::showValues()
{
    const bool current = hasCurrent() || m_state == State::New;
    for (Binding &b : m_bindings) {
        if (!b.box)
            continue;
        setBoxText(b.box, hasCurrent() ? displayText(m_record.value(b.field), b.kind) : QString());
        b.shown = boxText(b.box);
        setBoxLocked(b.box, b.box->property("spurwerkLocked").toBool() || !current);
    }
}

bool RecordSource::moveTo(State state, int pos)
{
    m_state = state;
    m_pos = pos;
    if (m_state == State::AtRow && (m_pos < 0 || m_pos >= recordCount()))
        m_state = m_pos < 0 ? State::Bof : State::Eof;
    load();
    showValues();
    Q_EMIT reposition();
    return hasCurrent();
}

bool RecordSource::moveFirst()
{
    if (m_state == State::Closed || !beforeAction(MoveFirst))
        return false;
    return moveTo(State::AtRow, 0);
}

bool RecordSource::moveLast()
{
    if (m_state == State::Closed || !beforeAction(MoveLast))
        return false;
    return moveTo(State::AtRow, recordCount() - 1);
}

bool RecordSource::moveNext()
{
    if (m_state == State::Closed || m_state == State::Eof || !beforeAction(MoveNext))
        return false;
    switch (m_state) {
    case State::Bof: return moveTo(State::AtRow, 0);
    case State::Deleted: return moveTo(State::AtRow, m_pos);
    default: return moveTo(State::AtRow, m_pos + 1);
    }
}

bool RecordSource::movePrevious()
{
    if (m_state == State::Closed || m_state == State::Bof || !beforeAction(MovePrevious))
        return false;
    switch (m_state) {
    case State::Eof: return moveTo(State::AtRow, recordCount() - 1);
    case State::New: return moveTo(State::AtRow, m_pos);
    default: return moveTo(State::AtRow, m_pos - 1);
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
    if (!hasCurrent())
        return false;
    beforeAction(Delete);
    if (!hasCurrent())
        return false;
    QSqlQuery q(db());
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(schema::quoted(m_table->name)));
    q.addBindValue(m_keys.at(m_pos));
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        raiseError(ErrWrite, QStringLiteral("Der Datensatz konnte nicht gelöscht werden: ") + m_lastError);
        return false;
    }
    m_keys.removeAt(m_pos);
    m_state = State::Deleted;
    m_record.clear();
    showValues();
    return true;
}
