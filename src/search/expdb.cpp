/*
 * Writes one of four fixed tables to a text file, one record a line with a semicolon after each
 * field, from a dialog with a table list and a file name. Choosing an entry puts the schema's
 * table name into the hidden Text1; the export button takes that name and the path in Text2 and
 * calls exportTable(). This checks the name, opens the reader on a read-only connection and passes
 * it to Export(), which turns cells into text and writes them in blocks. Failures come back as an
 * ExportFault, and only some diary failures also bring up a message.
 */
#include "search/expdb.h"

#include "core/printtext.h"
#include "core/regional.h"
#include "data/database.h"
#include "data/rowreader.h"
#include "ui/appcontext.h"
#include "ui/centerform.h"
#include "ui/editdialog.h"
#include "ui/failuretext.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Ties the text shown in the combo box to a table definition. The pointer owns nothing: the
// definition has to outlive the static list below.
struct EntryTable
{
    // Shown and compared as it stands: controlDefs() fills the combo box with it and
    // tableOfEntry() looks it up by exact match.
    QString entry;
    const TableDef *table;
};

// The only tables that are ever exported.
const QList<EntryTable> &entryTables()
{
    static const QList<EntryTable> all {
        {u"Tagebuch"_s, &schema::rides()},
        {u"Rennen"_s, &schema::races()},
        {u"Ergo Test`s"_s, &schema::ergoTests()},
        {u"Streckenkatalog"_s, &schema::routes()},
    };
    return all;
}

// The control names are the keys for m_form.get() in the rest of the class, so a renamed control
// must be renamed there too. Text1 keeps its initial text until an entry is chosen; exportTable()
// therefore has to check the name it gets.
QList<ControlDef> controlDefs()
{
    QStringList entries;
    for (const EntryTable &e : entryTables())
        entries << e.entry;
    return {
        {u"Label1"_s, Ctl::Label, 120, 240, 0, 0, u"Tabelle Auswählen"_s},
        {u"Combo1"_s, Ctl::Combo, 120, 480, 3852, 288, {}, u"klicken um Tabelle auszuwählen"_s, Editable, 0,
            entries},
        {u"Label2"_s, Ctl::Label, 120, 960, 0, 0, u"nach:"_s},
        {u"Text2"_s, Ctl::TextBox, 120, 1200, 3852, 285, u"c:\\daten.txt"_s, u"Dateinamen eingeben"_s},
        {u"Text1"_s, Ctl::TextBox, 2280, 1920, 4815, 285, u"Text1"_s, {}, Hidden},
        {u"Command2"_s, Ctl::Button, 4200, 240, 1332, 492, u"&Exportieren"_s,
            u"exportiert Tabelle in neue Datei (z.B.: Daten.txt)"_s, DefaultButton},
        {u"Command3"_s, Ctl::Button, 4200, 1080, 1332, 492, u"&Beenden"_s},
    };
}

// The text of a value appended to `out`; false when it cannot be turned into text.
bool appendValue(QString &out, const QVariant &value, FieldKind kind)
{
    // Null succeeds and adds nothing, which leaves an empty field in the line.
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        regional::appendGeneralNumber(out, value.toDouble());
        return true;
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        out += QString::number(value.toLongLong());
        return true;
    case QMetaType::QByteArray:
        // Bytes have no text form here; the false makes Export() stop at this record.
        return false;
    default:
        break;
    }
    const QString text = value.toString();
    if (kind != FieldKind::Date) {
        out += text;
        return true;
    }
    // Dates are stored as ISO text, a time only when it is not midnight; anything else as it stands.
    const qsizetype start = out.size();
    // The size test comes first because first(10) needs ten characters. "2024-05-17T08:30:00"
    // gives the short date and then " 08:30:00"; with T00:00:00 the date stands alone.
    if (text.size() < 10 || !regional::appendShortDate(out, QStringView(text).first(10))) {
        out += text;
        return true;
    }
    if (text.size() == 10)
        return true;
    const QTime time = QTime::fromString(text.mid(11), Qt::ISODate);
    if ((text[10] == u'T' || text[10] == u' ') && time.isValid()) {
        if (time != QTime(0, 0))
            out += u' ' + time.toString(u"HH:mm:ss"_s);
    } else {
        // The date is already in `out` by now; it is taken back so that a text such as "2024-05-17
        // abc" comes out whole and unchanged.
        out.truncate(start);
        out += text;
    }
    return true;
}

// A cell of the table appended to `out` as appendValue() writes its value; numbers
// and texts without a QVariant.
bool appendCell(QString &out, const RowReader &rows, int column, FieldKind kind)
{
    // The kind matters only for text: a number in a date column is written as a number.
    switch (rows.type(column)) {
    case RowReader::Type::Null:
        return true;
    case RowReader::Type::Real:
        regional::appendGeneralNumber(out, rows.real(column));
        return true;
    case RowReader::Type::Text:
        if (kind != FieldKind::Date) {
            rows.appendText(out, column);
            return true;
        }
        if (regional::appendShortDate(out, rows.ascii(column)))
            return true;
        break;
    case RowReader::Type::Integer:
    case RowReader::Type::Blob:
        break;
    }
    // Starts the cell afresh, so a refused appendShortDate() above must have left `out` untouched.
    return appendValue(out, rows.value(column), kind);
}

// Windows-1252 agrees with Latin-1 except in 0x80..0x9F; a block without those
// characters takes Qt's fast Latin-1 conversion.
bool writeOut(QFile &file, QString &pending)
{
    // One character outside the range sends the whole block through the slower conversion: "ü"
    // (U+00FC) stays on the fast way, "€" (U+20AC) does not, as Latin-1 has no byte for it.
    bool latin1 = true;
    for (QChar c : std::as_const(pending))
        latin1 = latin1 && (c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF));
    const QByteArray bytes = latin1 ? pending.toLatin1() : PrintText::toWindows1252(pending);
    pending.resize(0); // keeps the block's room
    // A short write counts as failed too. `pending` is already emptied, so a failed block cannot
    // be tried again.
    return file.write(bytes) == bytes.size();
}

} // namespace

ExpDB::ExpDB(AppContext &ctx, QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , m_ctx(ctx)
{
    setObjectName(u"ExpDB"_s);
    setWindowTitle(u"Datenbankexport"_s);
    setFont(QFont(u"MS Sans Serif"_s, 8));
    setDesignSize(this, 5748, 1848);
    m_form.build(this, controlDefs());
    // The default target where the export really writes it.
    auto *target = m_form.get<QLineEdit>(u"Text2"_s);
    target->setText(ctx.paths.shown(target->text()));
    CenterForm(this);

    auto *combo = m_form.get<QComboBox>(u"Combo1"_s);
    // A combo box takes its first entry as current when it is filled; without the reset a table
    // could seem chosen while Text1 names none.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    // A click on an entry, not a typed text, chooses the table.
    connect(combo, &QComboBox::activated, this, &ExpDB::Combo1_Click);
    connect(m_form.get<QPushButton>(u"Command2"_s), &QPushButton::clicked, this, &ExpDB::Command2_Click);
    connect(m_form.get<QPushButton>(u"Command3"_s), &QPushButton::clicked, this, &ExpDB::Command3_Click);
}

QString ExpDB::tableOfEntry(const QString &entry)
{
    for (const EntryTable &e : entryTables())
        if (entry == e.entry)
            return e.table->name;
    return {};
}

void ExpDB::Combo1_Click()
{
    const QString table = tableOfEntry(m_form.get<QComboBox>(u"Combo1"_s)->currentText());
    // An unknown entry leaves the table chosen before in place.
    if (!table.isEmpty())
        m_form.get<QLineEdit>(u"Text1"_s)->setText(table);
}

void ExpDB::Command2_Click()
{
    // Nothing is shown either way: a failed export simply ends.
    const QString target = localTarget(m_ctx.paths, m_form.get<QLineEdit>(u"Text2"_s)->text());
    exportTable(m_ctx, m_form.get<QLineEdit>(u"Text1"_s)->text(), target, this);
}

void ExpDB::Command3_Click()
{
    accept();
}

// QDialog would close on Escape; swallowing the plain key leaves that to the button and the title
// bar.
void ExpDB::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        return;
    QDialog::keyPressEvent(event);
}

QString ExpDB::localTarget(const Paths &paths, const QString &typed)
{
    if (typed.isEmpty())
        return {};
#ifdef Q_OS_WIN
    return typed;
#else
    // A path with a drive letter, such as the default c:\daten.txt, and a relative one go through
    // resolve(); "/tmp/daten.txt" is taken as typed.
    static const QRegularExpression drive(u"^[A-Za-z]:"_s);
    if (!drive.match(typed).hasMatch() && QDir::isAbsolutePath(typed))
        return typed;
    return paths.resolve(typed);
#endif
}

ExportResult ExpDB::exportTable(
    AppContext &ctx, const QString &table, const QString &localFile, QWidget *parent)
{
    // Only a table of the fixed list is read, through the schema.
    const TableDef *def = nullptr;
    for (const EntryTable &e : entryTables())
        if (table == e.table->name)
            def = e.table;
    if (!def)
        return Unexpected(ExportFault {ExportFault::Kind::UnknownTable});
    // A missing diary ends the export silently, as every other failure of it does.
    const auto refuse = [&](diary::Failure failure) {
        if (failure != diary::Failure::None && failure != diary::Failure::Missing)
            editdialog::tell(ctx.dialogs, parent, diary::failureText(failure, ctx.database.path()));
        return Unexpected(ExportFault {ExportFault::Kind::Diary, failure});
    };
    QSqlDatabase db = ctx.database.readOnlyConnection();
    if (!db.isOpen())
        return refuse(ctx.database.problem(true));
    // Checked before Export() empties the target, so a table that cannot be read leaves an
    // existing file as it was.
    RowReader dy(db, *def);
    if (!dy.isActive())
        return refuse(diary::failureOf(dy.lastError()));
    const ExportResult exported = Export(dy, *def, u";"_s, localFile);
    // Reading can also fail midway; target, conversion and write faults are returned without a
    // message.
    if (!exported && exported.error().kind == ExportFault::Kind::Diary)
        return refuse(exported.error().diary);
    return exported;
}

// A null value gives an empty text; nullopt stands only for a value without a text form.
std::optional<QString> ExpDB::valueText(const QVariant &value, FieldKind kind)
{
    QString text;
    if (!appendValue(text, value, kind))
        return std::nullopt;
    return text;
}

ExportResult ExpDB::Export(RowReader &dy, const TableDef &table, const QString &trenn, const QString &f)
{
    const auto fault = [](ExportFault::Kind kind, diary::Failure failure = diary::Failure::None) {
        return Unexpected(ExportFault {kind, failure});
    };
    if (f.isEmpty())
        return fault(ExportFault::Kind::NoTarget);
    QFile file(f);
    // An existing file is emptied here, before the first record is read; a table without records
    // leaves an empty file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fault(ExportFault::Kind::NoTarget);
    const int n = dy.columnCount();
    QList<FieldKind> kinds;
    for (const QString &name : dy.columnNames()) {
        // Kinds are found by column name, in the order of the reader's columns; a column the
        // schema does not know is written as plain text.
        const FieldDef *field = schema::field(table, name);
        kinds << (field ? field->kind : FieldKind::Text);
    }
    // Lines are gathered in blocks and written block by block; an error writes out
    // what was gathered before it, so every complete line read so far stays.
    constexpr qsizetype block = 1 << 16;
    QString pending;
    // The extra room takes the line that crosses the block size; a longer one only makes the
    // string grow.
    pending.reserve(block + 4096);
    bool converted = true;
    bool written = true;
    while (converted && written && dy.next()) {
        const qsizetype start = pending.size();
        for (int i = 0; i < n && converted; ++i) {
            converted = appendCell(pending, dy, i, kinds.at(i));
            // The separator follows the last field as well: "a" and a null give "a;;".
            pending += trenn;
        }
        if (!converted) {
            // Drops the half-built line, so the file ends with a complete record.
            pending.truncate(start);
            break;
        }
        pending += u"\r\n"_s;
        if (pending.size() >= block)
            written = writeOut(file, pending);
    }
    written = written && (pending.isEmpty() || writeOut(file, pending));
    // Closing writes what QFile still buffers, so a full disk may show only now; error() is asked
    // afterwards, while `written` remembers earlier failures.
    file.close();
    if (!converted)
        return fault(ExportFault::Kind::Unconvertible);
    // next() returns false at the end and on an error alike; only lastError() tells a complete
    // export from one cut short.
    if (dy.lastError().isValid())
        return fault(ExportFault::Kind::Diary, diary::failureOf(dy.lastError()));
    if (!written || file.error() != QFileDevice::NoError)
        return fault(ExportFault::Kind::NotWritten);
    return {};
}
