#pragma once
// "Datenbankexport": one whole table of the diary written to a text file, one
// line per record, every value followed by ";", CR LF, Windows-1252.

#include "core/result.h"
#include "core/schema.h"
#include "ui/form.h"

#include <QDialog>
#include <optional>

struct AppContext;
class Paths;
class RowReader;

// Why an export did not complete. Nothing of it is shown but the diary's own kinds (told
// by exportTable): a failed export simply ends.
struct ExportFault
{
    enum class Kind {
        UnknownTable, // the table is none of the list's
        Diary, // the diary could not be read: `diary` says why
        NoTarget, // no file name, or the file cannot be created
        Unconvertible, // a value cannot be turned into text
        NotWritten, // writing the file failed
    };
    ExportFault(Kind kind = Kind::NotWritten, diary::Failure diary = diary::Failure::None)
        : kind(kind)
        , diary(diary)
    { }

    Kind kind;
    diary::Failure diary;

    bool operator==(const ExportFault &) const = default;
};
using ExportResult = Expected<void, ExportFault>;

class ExpDB : public QDialog
{
    Q_OBJECT
public:
    explicit ExpDB(AppContext &ctx, QWidget *parent = nullptr);

    // The table a list entry names, compared exactly; empty for any other text.
    static QString tableOfEntry(const QString &entry);

    // Writes every remaining row of `dy` to the local file `f`, created or
    // overwritten, with `trenn` after every value. Stops at the first error; the lines
    // written until then stay.
    static ExportResult Export(RowReader &dy, const TableDef &table, const QString &trenn, const QString &f);
    // A value as the export writes it; nullopt when it cannot be turned into text.
    static std::optional<QString> valueText(const QVariant &value, FieldKind kind);
    // The whole table in stored order to the local file; nothing is created when
    // the table cannot be read.
    // A diary that is there but cannot be read is told (over parent); every other failure ends silently.
    static ExportResult exportTable(
        AppContext &ctx, const QString &table, const QString &localFile, QWidget *parent = nullptr);
    // The local file a typed name stands for: drive paths such as "c:\daten.txt" and
    // bare names lie in the data folder, local absolute paths stay as they are.
    static QString localTarget(const Paths &paths, const QString &typed);

    void Combo1_Click();
    void Command2_Click();
    void Command3_Click();

protected:
    // Esc does nothing: the window has no cancel button.
    void keyPressEvent(QKeyEvent *event) override;

private:
    AppContext &m_ctx;
    Form m_form;
};
