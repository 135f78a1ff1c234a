// Checks that hold across every window of the program, so a slip in one table shows: no two
// controls of a window, and no two entries of one of its menus, answer to the same Alt key;
// every report template is offered by a command of the overview.

#include "app/frmimport.h"
#include "app/frmrad.h"
#include "app/frmsikzurueck.h"
#include "app/frmteil.h"
#include "app/frmuebersicht.h"
#include "app/overviewcommands.h"
#include "common/sourcepath.h"
#include "common/testcontext.h"
#include "ride/frmfahrt.h"
#include "training/frmziele.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The letter "&" marks in a caption, lower case; none for "&&" or no mark.
QChar mnemonicOf(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return caption.at(i + 1).isLetterOrNumber() ? caption.at(i + 1).toLower() : QChar();
    }
    return {};
}

// The captions that share a letter, "a: &Alte TE... / &Auswertung"; empty when none do.
QStringList clashes(const QList<std::pair<QString, QString>> &captions)
{
    QMap<QChar, QStringList> byLetter;
    for (const auto &[name, caption] : captions)
        if (const QChar letter = mnemonicOf(caption); !letter.isNull())
            byLetter[letter] << name + u" \""_s + caption + u'"';
    QStringList out;
    for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it)
        if (it->size() > 1)
            out << QString(it.key()) + u": "_s + it->join(u" / "_s);
    return out;
}

// The captions a user reaches with Alt in a window: its buttons, labels, frames and the
// titles of its menu bar (the entries of each menu are checked menu by menu).
QList<std::pair<QString, QString>> windowCaptions(QWidget *window)
{
    QList<std::pair<QString, QString>> out;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        out.append({b->objectName(), b->text()});
    for (QLabel *l : window->findChildren<QLabel *>())
        if (l->textFormat() != Qt::RichText)
            out.append({l->objectName(), l->text()});
    for (QGroupBox *g : window->findChildren<QGroupBox *>())
        out.append({g->objectName(), g->title()});
    for (QMenuBar *bar : window->findChildren<QMenuBar *>())
        for (QAction *a : bar->actions())
            out.append({a->objectName(), a->text()});
    return out;
}

// Letters that a window's design gives twice, as it was drawn ("window or menu|letter"): the
// calculators' and ergometer test's "...&berechnen" beside "&Beenden", the printing menus'
// "&Drucken" beside "&Druckereinrichtung...". Alt then moves between the two.
// frmMaterial's and frmFahrt's two pairs each are texts of their own that no design gives;
// they stand here until their captions are chosen again; so does the training menu's
// "Alle &Fahrten auf der Karte..." beside "&Form...".
const QSet<QString> &givenTwice()
{
    static const QSet<QString> given {u"frmKMH|b"_s, u"frmErgoTest|b"_s, u"frmBMI|b"_s, u"Bio|b"_s,
        u"mnuDatei|d"_s, u"mnu_D|d"_s, u"mnu_Datei|d"_s, u"frmMaterial|n"_s, u"frmMaterial|s"_s,
        u"frmFahrt|g"_s, u"frmFahrt|s"_s, u"mnuTraining|f"_s};
    return given;
}

QStringList unexpected(const QString &window, const QStringList &found)
{
    QStringList out;
    for (const QString &clash : found)
        if (!givenTwice().contains(window + u'|' + clash.left(1)))
            out << clash;
    return out;
}

// The windows the overview's command table does not open itself, made as their callers make them.
const QMap<QString, std::function<QWidget *(AppContext &)>> &furtherWindows()
{
    static const QMap<QString, std::function<QWidget *(AppContext &)>> windows {
        {u"frmÜbersicht"_s, [](AppContext &ctx) { return new FrmUebersicht(ctx); }},
        {u"frmZiele"_s, [](AppContext &ctx) { return new FrmZiele(ctx, 2026); }},
        {u"frmRad"_s, [](AppContext &ctx) { return new FrmRad(ctx, material::Bike {}, nullptr); }},
        {u"frmTeil"_s, [](AppContext &ctx) { return new FrmTeil(ctx, material::Part {}, nullptr); }},
        {u"frmSikZurueck"_s, [](AppContext &ctx) { return new FrmSikZurueck(ctx, nullptr); }},
        {u"frmImport"_s, [](AppContext &ctx) { return new FrmImport(ctx, {}, nullptr); }},
        {u"frmFahrt"_s, [](AppContext &ctx) { return new FrmFahrt(ctx, 1, nullptr); }},
    };
    return windows;
}

} // namespace

class PropertiesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mnemonicsOfEveryWindow_data()
    {
        QTest::addColumn<QString>("id");
        for (const WindowCommand &c : overview::windowCommands())
            if (c.create)
                QTest::newRow(qPrintable(c.id)) << c.id;
        for (const QString &id : furtherWindows().keys())
            QTest::newRow(qPrintable(id)) << id;
    }
    void mnemonicsOfEveryWindow()
    {
        QFETCH(QString, id);
        TestContext t;
        std::unique_ptr<QWidget> window;
        if (const WindowCommand *c = overview::windowCommand(id))
            window.reset(c->create(*t.ctx, nullptr));
        else
            window.reset(furtherWindows().value(id)(*t.ctx));
        QVERIFY(window);
        QStringList found = unexpected(id, clashes(windowCaptions(window.get())));
        // Each menu and submenu on its own: its entries answer to the letter while it is open.
        for (QMenu *menu : window->findChildren<QMenu *>()) {
            QList<std::pair<QString, QString>> captions;
            for (QAction *a : menu->actions())
                if (!a->isSeparator())
                    captions.append({a->objectName(), a->text()});
            for (const QString &clash : unexpected(menu->objectName(), clashes(captions)))
                found << menu->objectName() + u": "_s + clash;
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u"; "_s)));
    }

    void everyTemplateIsOffered()
    {
        QSet<QString> offered;
        for (const ReportCommand &r : overview::reportCommands())
            offered.insert(r.templateName.toLower());
        const QStringList templates
            = QDir(sourcePath(u"reports"_s)).entryList({u"*.rpt"_s}, QDir::Files, QDir::Name);
        QVERIFY(!templates.isEmpty());
        QStringList idle;
        for (const QString &name : templates)
            if (!offered.contains(name.toLower()))
                idle << name;
        QVERIFY2(idle.isEmpty(), qPrintable(u"no command offers "_s + idle.join(u", "_s)));
    }
};

QTEST_MAIN(PropertiesTest)
#include "properties_test.moc"
