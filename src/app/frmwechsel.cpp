/*
 * Asks for the day of a swap, checks it and has both changed parts stored. The constructor copies
 * the part and proposes today. cmdOK_Click turns the typed text into a pair of parts, hands them
 * to the store and accepts only when both steps succeed. After a failure the dialog stays open, so
 * the day can be corrected and OK pressed again.
 */
#include "app/frmwechsel.h"

#include "app/materialtext.h"
#include "core/regional.h"
#include "data/database.h"
#include "data/materialstore.h"
#include "ui/appcontext.h"
#include "ui/editdialog.h"
#include "ui/failuretext.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

FrmWechsel::FrmWechsel(AppContext &ctx, const material::Part &part, QWidget *owner)
    : QDialog(owner)
    , m_ctx(ctx)
    , m_part(part)
    , m_txtGewechselt(editdialog::named(
          new QLineEdit(editdialog::dayText(ctx.today()), this), u"txtGewechselt"_s, u"z. B. 01.01.20"_s))
{
    setObjectName(u"frmWechsel"_s);
    setWindowTitle(u"Teil wechseln"_s);

    // The three texts go in with one arg call, so a "%2" inside a part's name stays as it is.
    // Without a limit the third text is empty and the sentence closes up.
    auto *what = new QLabel(
        u"„%1“, montiert am %2, wird an diesem Tag entfernt; ein neues Teil gleichen Namens%3 wird montiert."_s
            .arg(part.name, regional::shortDate(part.montiert),
                part.limitKm ? u" und mit dem Limit %1 km"_s.arg(regional::generalNumber(*part.limitKm))
                             : QString()),
        this);
    what->setObjectName(u"lblWechsel"_s);
    what->setWordWrap(true);
    auto *form = new QFormLayout;
    form->addRow(u"&Gewechselt am:"_s, m_txtGewechselt);

    const editdialog::Buttons buttons = editdialog::buttonRow(
        this, u"OK"_s, u"cmdOK"_s, [this] { cmdOK_Click(); }, u"Abbrechen"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(what);
    layout->addLayout(form);
    layout->addStretch();
    layout->addWidget(buttons.box);
    m_txtGewechselt->selectAll();
    // At least 45 average characters wide; the height of 0 leaves the hinted height alone.
    resize(sizeHint().expandedTo(QSize(fontMetrics().averageCharWidth() * 45, 0)));
}

void FrmWechsel::cmdOK_Click()
{
    // Gives either both parts or the fault with its box; m_part itself stays unchanged for another
    // try.
    const auto both = material::replacedOn(m_part, m_txtGewechselt->text(), m_ctx.today());
    if (!both) {
        editdialog::tell(
            m_ctx.dialogs, this, materialtext::replaceFault(both.error(), m_part), m_txtGewechselt);
        return;
    }
    const Result<qint64> fresh = MaterialStore(m_ctx.database).replacePart(both->first, both->second);
    if (!fresh) {
        editdialog::tell(m_ctx.dialogs, this,
            u"Das Teil wurde nicht gewechselt.\r\n"_s
                + diary::failureText(fresh.error(), m_ctx.database.path()));
        return;
    }
    // Set before accept(), so that fresh() holds the new id once exec() returns; until then it is
    // 0.
    m_fresh = *fresh;
    accept();
}
