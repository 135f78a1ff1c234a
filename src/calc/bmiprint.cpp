// The printout of the body-weight window: the values as the print text gewicht.txt,
// then printed with the borders 10 and 10.

#include "calc/frmbmi.h"
#include "core/printtext.h"
#include "ui/printfile.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>

PrintText FrmBMI::printText() const
{
    PrintText out;
    out.text(QStringLiteral("Datum:         ")).zone().text(box("txtDatum")->text()).endLine();
    out.endLine();
    out.text(label("Label1")->text() + u':').zone().text(box("txtCM")->text()).zone().endLine();
    out.text(label("Label2")->text() + u':').zone().text(box("txtKG")->text()).endLine();
    out.text(label("Label3")->text()).zone().endLine();
    out.text(label("lblErgebnis")->text()).endLine();
    out.endLine();
    out.text(QDir::toNativeSeparators(m_lastOpened)); // the last line has no line end
    return out;
}

void FrmBMI::mnu_DDrucken_Click()
{
    const QString path = m_ctx.paths.resolve(QStringLiteral("C:\\spur\\gewicht.txt"));
    if (!savePrintText(printText(), path, m_ctx.dialogs, this))
        return;
    printFile(m_ctx.printer, m_ctx.dialogs, this, path, 10, 10, 60);
}
