// The printout of the average-speed window: the table as the print text kmh.txt,
// then printed with the borders 8 and 10.

#include "calc/calcshared.h"
#include "calc/frmkmh.h"
#include "core/printtext.h"
#include "core/regional.h"
#include "ui/printfile.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
const QString kPrintText = u"C:\\spur\\kmh.txt"_s;
}

// Takes the cells' text as it stands, so rows that are still empty give blank columns.
PrintText FrmKMH::printText() const
{
    PrintText out;
    out.text(u"Stundenmittel:"_s).endLine();
    out.endLine();
    out.at(1, u"KM"_s).at(15, u"MIN"_s).at(30, u"KH/H"_s).endLine();
    out.endLine();
    for (int row = 0; row <= 6; ++row) {
        out.at(1, calc::cut(cell(1, row)->text(), 5))
            .at(15, calc::cut(cell(2, row)->text(), 5))
            .at(30, calc::cut(cell(3, row)->text(), 5))
            .endLine();
        // Blank lines after rows 2 and 3 set the computed row apart from its neighbours.
        if (row == 2 || row == 3)
            out.endLine();
    }
    out.endLine();
    out.text(u"Datum:       "_s + regional::shortDate(m_ctx.today())).zone().endLine();
    out.endLine();
    return out;
}

void FrmKMH::Command4_Click()
{
    const QString path = m_ctx.paths.resolve(kPrintText);
    // Saving comes first, because printFile() is handed the path and not the text; when saving
    // fails, the method ends before an older file at that path could be printed.
    if (!savePrintText(printText(), path, m_ctx.dialogs, this))
        return;
    printFile(m_ctx.printer, m_ctx.dialogs, this, path, 8, 10, 60);
}
