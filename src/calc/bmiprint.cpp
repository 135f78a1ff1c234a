// The printout of the body-weight window: the values as the print text gewicht.txt,
// then printed with the borders 10 and 10.

#include "calc/frmbmi.h"
#include "core/printtext.h"
#include "ui/printfile.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

PrintText FrmBMI::printText() const
{
    PrintText out;
    out.text(u"Datum:         "_s).zone().text(box(u"txtDatum"_s)->text()).endLine();
    out.endLine();
    out.text(label(u"Label1"_s)->text() + u':').zone().text(box(u"txtCM"_s)->text()).zone().endLine();
    out.text(label(u"Label2"_s)->text() + u':').zone().text(box(u"txtKG"_s)->text()).endLine();
    out.text(label(u"Label3"_s)->text()).zone().endLine();
    out.text(label(u"lblErgebnis"_s)->text()).endLine();
    out.endLine();
    out.text(QDir::toNativeSeparators(m_lastOpened)); // the last line has no line end
    return out;
}

void FrmBMI::mnu_DDrucken_Click()
{
    const QString path = m_ctx.paths.resolve(u"C:\\spur\\gewicht.txt"_s);
    if (!savePrintText(printText(), path, m_ctx.dialogs, this))
        return;
    printFile(m_ctx.printer, m_ctx.dialogs, this, path, 10, 10, 60);
}
