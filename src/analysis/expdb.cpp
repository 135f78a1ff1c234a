/*
 * Writes one of four diary tables to a text file, one line per row, with a semicolon after each
 * field and Windows-1252 as the encoding. Choosing a combo entry puts the matching table name into
 * the hidden box Text1, and the export button passes that name and the typed path on. exportTable
 * accepts only names of the fixed list, runs the query on a read-only connection and hands the
 * open result to Export. There each value becomes text through valueText, and lines go out in
 * blocks. Failures travel back as false, which the dialog ignores.
 */
#include "expdb.h"

#include "data/appcontext.h"
#include "platform/module1.h"
#include "platform/printtext.h"
#include "platform/regional.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {

struct EntryTable
{
    const char *entry;
    const char *table;
};

// The only table names that ever reach the query.
const EntryTable entryTables[] = {
    {"Tagebuch", "Rad Training"},
    {"Rennen", "NeuRennen"},
    {"Ergo Test`s", "ErgoTest"},
    {"Streckenkatalog", "Strecken"},
};

// Text1 is hidden and carries the table name from the combo to the export. Its initial text is no
// table of the list, so an export before any choice ends in exportTable without touching a file.
QList<ControlDef> controlDefs()
{
    QStringList entries;
    for (const EntryTable &e : entryTables)
        entries << QString::fromUtf8(e.entry);
    return {
        {QStringLiteral("Label1"), Ctl::Label, 120, 240, 0, 0, QStringLiteral("Tabelle Auswählen")},
        {QStringLiteral("Combo1"), Ctl::Combo, 120, 480, 3852, 288, {},
            QStringLiteral("klicken um Tabelle auszuwählen"), Editable, 0, entries},
        {QStringLiteral("Label2"), Ctl::Label, 120, 960, 0, 0, QStringLiteral("nach:")},
        {QStringLiteral("Text2"), Ctl::TextBox, 120, 1200, 3852, 285, QStringLiteral("c:\\daten.txt"),
            QStringLiteral("Dateinamen eingeben")},
        {QStringLiteral("Text1"), Ctl::TextBox, 2280, 1920, 4815, 285, QStringLiteral("Text1"), {}, Hidden},
        {QStringLiteral("Command2"), Ctl::Button, 4200, 240, 1332, 492, QStringLiteral("&Exportieren"),
            QStringLiteral("exportiert Tabelle in neue Datei (z.B.: Daten.txt)"), DefaultButton},
        {QStringLiteral("Command3"), Ctl::Button, 4200, 1080, 1332, 492, QStringLiteral("&Beenden")},
    };
}

// "1998-12-14" as "14.12.98" without a detour through QDate's parser: the export
// turns every date of the table, and this is most of its work.
std::optional<QString> isoDayToShort(QStringView iso)
{
    // Longer text is accepted, because valueText also passes dates followed by a time; only the
    // first ten characters are read here.
    if (iso.size() < 10 || iso[4] != u'-' || iso[7] != u'-')
        return std::nullopt;
    // isDigit also accepts digits of other scripts. The limit at '9' keeps those out, as num below
    // subtracts '0' and would compute nonsense from them.
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!iso[i].isDigit() || iso[i].unicode() > '9')
            return std::nullopt;
    const auto num = [&](int from, int n) {
        int v = 0;
        for (int i = from; i < from + n; ++i)
            v = v * 10 + (iso[i].unicode() - '0');
        return v;
    };
    // Well-formed but impossible days such as 1998-02-30 are refused, and the caller then writes
    // the text unchanged.
    if (!QDate::isValid(num(0, 4), num(5, 2), num(8, 2)))
        return std::nullopt;
    const QChar out[8] = {iso[8], iso[9], u'.', iso[5], iso[6], u'.', iso[2], iso[3]};
    return QString(out, 8);
}

// 72.0 gives "72", while 72.25 goes to generalNumber. The range test must come before the cast,
// since converting a double too large for qint64 is undefined; NaN fails the comparison and takes
// the general form too.
QString numberText(double v)
{
    // Whole numbers below 10^15 print as their digits; the rest takes the general form.
    if (std::fabs(v) < 1e15 && v == std::trunc(v))
        return QString::number(qint64(v));
    return regional::generalNumber(v);
}

// Empties pending even when the write fails, so Export's final write does not try the same block
// twice.
bool writeOut(QFile &file, QString &pending)
{
    const QByteArray bytes = PrintText::toWindows1252(pending);
    pending.clear();
    return file.write(bytes) == bytes.size();
}

} // namespace

ExpDB::ExpDB(AppContext &ctx, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , m_ctx(ctx)
{
    setObjectName(QStringLiteral("ExpDB"));
    setWindowTitle(QStringLiteral("Datenbankexport"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setDesignSize(this, 5748, 1848);
    m_form.build(this, controlDefs());
    CenterForm(this);

    auto *combo = m_form.get<QComboBox>(QStringLiteral("Combo1"));
    // The box starts without an entry, in step with Text1, which names no listed table yet.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    // A click on an entry, not a typed text, chooses the table.
    connect(combo, &QComboBox::activated, this, &ExpDB::Combo1_Click);
    connect(m_form.get<QPushButton>(QStringLiteral("Command2")), &QPushButton::clicked, this,
        &ExpDB::Command2_Click);
    connect(m_form.get<QPushButton>(QStringLiteral("Command3")), &QPushButton::clicked, this,
        &ExpDB::Command3_Click);
}

QString ExpDB::tableOfEntry(const QString &entry)
{
    for (const EntryTable &e : entryTables)
        if (entry == QString::fromUtf8(e.entry))
            return QString::fromUtf8(e.table);
    return {};
}

void ExpDB::Combo1_Click()
{
    // A text that matches no entry leaves the previously chosen table in place.
    const QString table = tableOfEntry(m_form.get<QComboBox>(QStringLiteral("Combo1"))->currentText());
    if (!table.isEmpty())
        m_form.get<QLineEdit>(QStringLiteral("Text1"))->setText(table);
}

void ExpDB::Command2_Click()
{
    // Nothing is shown either way: a failed export simply ends.
    const QString target = localTarget(m_ctx.paths, m_form.get<QLineEdit>(QStringLiteral("Text2"))->text());
    exportTable(m_ctx, m_form.get<QLineEdit>(QStringLiteral("Text1"))->text(), target);
}

void ExpDB::Command3_Click()
{
    accept();
}

void ExpDB::keyPressEvent(QKeyEvent *event)
{
    // QDialog would close on a plain Esc; returning early keeps the dialog open.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        return;
    QDialog::keyPressEvent(event);
}

// Outside Windows a path such as "c:\daten.txt" goes through paths.resolve, while a native
// absolute path such as "/tmp/daten.txt" is kept. Empty input stays empty, and Export refuses it.
QString ExpDB::localTarget(const Paths &paths, const QString &typed)
{
    if (typed.isEmpty())
        return {};
#ifdef Q_OS_WIN
    return typed;
#else
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (!drive.match(typed).hasMatch() && QDir::isAbsolutePath(typed))
        return typed;
    return paths.resolve(typed);
#endif
}

bool ExpDB::exportTable(AppContext &ctx, const QString &table, const QString &localFile)
{
    // Only a name of the fixed list reaches the SQL, written from the schema.
    bool listed = false;
    for (const EntryTable &e : entryTables)
        listed = listed || table == QString::fromUtf8(e.table);
    const TableDef *def = listed ? schema::table(table) : nullptr;
    if (!def)
        return false;
    QSqlDatabase db = ctx.database.readOnlyConnection();
    if (!db.isOpen())
        return false;
    QSqlQuery dy(db);
    // Export steps through the rows once, front to back, so the driver need not keep earlier rows.
    dy.setForwardOnly(true);
    // The name needs quoting because "Rad Training" contains a space.
    if (!dy.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(schema::quoted(def->name))))
        return false;
    return Export(dy, *def, QStringLiteral(";"), localFile);
}

// An empty string stands for a null value, but nullopt means the value has no text form and makes
// Export stop.
std::optional<QString> ExpDB::valueText(const QVariant &value, FieldKind kind)
{
    // Tested before the type, so a null blob becomes an empty field instead of ending the export.
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return QString::number(value.toLongLong());
    case QMetaType::QByteArray:
        return std::nullopt;
    default:
        break;
    }
    QString text = value.toString();
    if (kind != FieldKind::Date)
        return text;
    const std::optional<QString> day = isoDayToShort(text);
    if (!day)
        return text; // not a stored date: written as it stands
    if (text.size() == 10)
        return day;
    // With a time, "1998-12-14 07:30:00" gives "14.12.98 07:30:00", and midnight gives the day
    // alone. Index 10 exists here, as shorter texts have already returned.
    const QTime time = QTime::fromString(text.mid(11), Qt::ISODate);
    if ((text[10] == u'T' || text[10] == u' ') && time.isValid())
        return time == QTime(0, 0) ? *day : *day + u' ' + time.toString(QStringLiteral("HH:mm:ss"));
    return text;
}

// Expects a query that has been executed but not yet stepped. Opening truncates an existing file
// before the first row is read, so a later failure leaves a partial file.
bool ExpDB::Export(QSqlQuery &dy, const TableDef &table, const QString &trenn, const QString &f)
{
    if (f.isEmpty())
        return false;
    QFile file(f);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QSqlRecord columns = dy.record();
    const int n = columns.count();
    QList<FieldKind> kinds;
    for (int i = 0; i < n; ++i) {
        // Kinds are looked up once per column, not per row. A column the schema does not know
        // counts as text and is never reformatted as a date.
        const FieldDef *field = schema::field(table, columns.fieldName(i));
        kinds << (field ? field->kind : FieldKind::Text);
    }
    // Lines are gathered in blocks and written block by block; an error writes out
    // what was gathered before it, so every complete line read so far stays.
    QString pending;
    bool ok = true;
    while (ok && dy.next()) {
        QString line;
        for (int i = 0; i < n && ok; ++i) {
            const std::optional<QString> text = valueText(dy.value(i), kinds.at(i));
            ok = text.has_value();
            if (ok)
                line += *text + trenn;
        }
        if (!ok)
            break;
        pending += line;
        pending += QStringLiteral("\r\n");
        // Checked only after a whole line, so a block never ends in the middle of a row.
        if (pending.size() >= 1 << 16)
            ok = writeOut(file, pending);
    }
    // next() returns false both at the end and on a read error; only lastError tells them apart.
    const bool finished = ok && dy.lastError().type() == QSqlError::NoError;
    const bool written = pending.isEmpty() || writeOut(file, pending);
    file.close();
    // QFile buffers its writes, so a full disk may show only when close flushes; hence the error
    // is asked for after closing.
    return finished && written && file.error() == QFileDevice::NoError;
}
