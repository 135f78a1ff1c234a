/*
 * Runs the entry window for a ride. Activation resets the weekday and speed displays, reloads the
 * route and kind lists and applies a preset date; after that, focus and selection events do the
 * work. fillRouteList keeps kind and km per route in m_routeFacts, where Combo1_Click looks them
 * up. m_routeArt and m_routeKm remember what that lookup wrote, and an edit by the user empties
 * them, which protects his value from the next route.
 */
#include "records/frmneute.h"

#include "core/regional.h"
#include "core/speed.h"
#include "data/database.h"
#include "data/materialstore.h"
#include "data/stores.h"
#include "records/frmneutepictures.h"
#include "records/records_rides.h"
#include "ui/controls.h"
#include "ui/failuretext.h"
#include "ui/twips.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The record stores a number box with "," or "." as decimal mark; the speed reads it the same way.
std::optional<double> boxNumber(const QString &text)
{
    const auto value = RecordSource::storedValue(text, FieldKind::Number);
    if (!value || value->isNull())
        return std::nullopt;
    return value->toDouble();
}

} // namespace

std::optional<QString> speedText(const QString &km, const QString &minutes)
{
    const auto distance = boxNumber(km);
    const auto time = boxNumber(minutes);
    if (!distance || !time || *time == 0)
        return std::nullopt;
    // Kept in single precision, as the speed always was.
    const float speed = float(kmPerHour(*distance, *time));
    // A result too large for single precision turns infinite and must not reach the formatter. An
    // ordinary pair such as 30 km and 90 minutes gives 20 km/h.
    if (!std::isfinite(speed))
        return std::nullopt;
    return regional::formatNumber(speed, u"##.0"_s) + u" km/h"_s;
}

QStringList routeList(const QStringList &names)
{
    QStringList list;
    // Trimming serves only the test. The name itself goes in unchanged, because Combo1_Click looks
    // the chosen entry up in m_routeFacts by its exact spelling.
    for (const QString &name : names)
        if (!name.trimmed().isEmpty())
            list << name;
    std::stable_sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        // Names with equal keys fall back to the plain comparison, so two that differ only in case
        // still have a fixed order: "Alb" comes before "alb".
        const QString ka = regional::sortKey(a), kb = regional::sortKey(b);
        return ka != kb ? ka < kb : a < b;
    });
    return list;
}

QList<ControlDef> FrmNeuTE::controls()
{
    // Text1 and Label1 start hidden and are bound to no column: they show the weekday and the
    // speed, which are derived from other boxes and not stored.
    return {
        {u"cmdAktDatum"_s, Ctl::Button, 240, 360, 1452, 372, u"&Aktuelles Datum"_s,
            u"klicken um aktuelles Datum einzufügen"_s, DefaultButton},
        {u"txtDatum(0)"_s, Ctl::TextBox, 1920, 360, 972, 288, {}, u"Datum eintippen z.B.: 08.09.99"_s,
            WhiteBack, 30},
        {u"Text1"_s, Ctl::TextBox, 2880, 360, 972, 288, {}, {}, WhiteBack | Locked | Hidden},
        {u"lblLabels(1)"_s, Ctl::Label, 120, 984, 1692, 252, u"Strecke"_s, {}, Bordered},
        {u"Combo1"_s, Ctl::Combo, 1920, 960, 1812, 288, {}, u"Stecke auswählen"_s, Editable | Sorted},
        {u"lblLabels(2)"_s, Ctl::Label, 120, 1320, 1692, 252, u"Art"_s, {}, Bordered},
        {u"cboArt"_s, Ctl::Combo, 1920, 1320, 972, 288, {}, u"RR oder MTB?"_s, Editable, 0,
            {u"RR"_s, u"MTB"_s}},
        {u"lblLabels(3)"_s, Ctl::Label, 120, 1740, 1692, 252, u"KM"_s, {}, Bordered},
        {u"txtFields(3)"_s, Ctl::TextBox, 1920, 1716, 972, 288, {}, u"KM eingeben"_s},
        {u"Label1"_s, Ctl::Label, 3000, 1800, 804, 228, {}, {}, Hidden},
        {u"lblLabels(4)"_s, Ctl::Label, 120, 2064, 1692, 252, u"MIN"_s, {}, Bordered},
        {u"txtFields(4)"_s, Ctl::TextBox, 1920, 2040, 972, 288, {}, u"Minuten eingeben"_s},
        {u"lblLabels(5)"_s, Ctl::Label, 120, 2376, 1692, 252, u"PulsMax"_s, {}, Bordered},
        {u"txtFields(5)"_s, Ctl::TextBox, 1920, 2364, 972, 288, {}, u"maximaler Puls"_s},
        {u"lblLabels(6)"_s, Ctl::Label, 120, 2940, 1692, 252, u"Notizen"_s, {}, Bordered},
        {u"txtFields(6)"_s, Ctl::MultiLine, 1920, 2916, 3612, 576, {}, u"ev. Notizen eingeben"_s, 0, 50},
        {u"Picture1"_s, Ctl::Picture, 3960, 120, 1572, 2652},
        {u"cmdClose"_s, Ctl::Button, 4560, 3840, 975, 300, u"&Beenden"_s, u"verlassen / bestätigen"_s},
    };
}

RecordWindowDef FrmNeuTE::definition()
{
    RecordWindowDef d;
    d.name = u"frmNeuTE"_s;
    d.caption = u"Neues Rad Training"_s;
    d.width = 5628;
    d.height = 4428;
    d.entry = true;
    d.source = {&schema::rides(), {}};
    d.designCaption = u"Rad Training"_s;
    d.captionPrefix = u"Training Nr.: "_s;
    d.bindings = {{u"txtDatum(0)"_s, u"Datum"_s}, {u"Combo1"_s, u"Strecke"_s}, {u"cboArt"_s, u"Art"_s},
        {u"txtFields(3)"_s, u"KM"_s}, {u"txtFields(4)"_s, u"MIN"_s}, {u"txtFields(5)"_s, u"PulsMax"_s},
        {u"txtFields(6)"_s, u"Notizen"_s}};
    // Only km and minutes are demanded, the two figures the speed is computed from.
    d.required = {{u"txtFields(3)"_s, u"Bitte KM eingeben"_s, RequiredBox::Focus::Before},
        {u"txtFields(4)"_s, u"Bitte MIN eingeben"_s, RequiredBox::Focus::Before}};
    d.background = designGrey();
    return d;
}

FrmNeuTE::FrmNeuTE(AppContext &ctx, QWidget *owner)
    : RecordWindow(ctx, definition(), controls(), owner)
{
    connect(
        control<QPushButton>(u"cmdAktDatum"_s), &QPushButton::clicked, this, &FrmNeuTE::cmdAktDatum_Click);
    // The weekday is worked out on entering the route box, when the date beside it has been typed,
    // not at each keystroke in the date.
    onGotFocus(control(u"Combo1"_s), [this] { Combo1_GotFocus(); });
    // textActivated reports only a choice by the user, so refilling the list in fillRouteList does
    // not run Combo1_Click.
    connect(control<QComboBox>(u"Combo1"_s), &QComboBox::textActivated, this, &FrmNeuTE::Combo1_Click);
    for (int index : {3, 4, 5})
        installNumKeyFilter(control(arrayName(u"txtFields"_s, index)));
    // Index 6, the notes, takes free text and is therefore missing from the number filter above.
    // All four boxes report here, but txtFields_LostFocus acts on 4 alone.
    for (int index : {3, 4, 5, 6})
        onLostFocus(control(arrayName(u"txtFields"_s, index)), [this, index] { txtFields_LostFocus(index); });
    // A value the user typed or chose himself is his, not the route list's any more.
    auto *art = control<QComboBox>(u"cboArt"_s);
    // textEdited and activated stay silent when code sets the text. Combo1_Click can therefore
    // write into these boxes without wiping the memory it has just set; textChanged would break
    // that.
    connect(art->lineEdit(), &QLineEdit::textEdited, this, [this] { m_routeArt.clear(); });
    connect(art, &QComboBox::activated, this, [this] { m_routeArt.clear(); });
    connect(
        control<QLineEdit>(u"txtFields(3)"_s), &QLineEdit::textEdited, this, [this] { m_routeKm.clear(); });
    control<QPlainTextEdit>(u"txtFields(6)"_s)->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *picture = control<QLabel>(u"Picture1"_s);
    // Ratio 2 paints twice as many pixels each way while the picture keeps the label's size. It is
    // painted once, for the size the base constructor gave the label.
    picture->setPixmap(ridePictures::roadIntoHills(picture->size(), 2));
}

void FrmNeuTE::Form_Activate()
{
    control<QLabel>(u"Label1"_s)->clear();
    auto *weekday = control<QLineEdit>(u"Text1"_s);
    weekday->clear();
    weekday->hide();
    // A value remembered from an earlier showing could equal what the user types now, and the next
    // route would then overwrite it.
    m_routeArt.clear();
    m_routeKm.clear();
    RecordWindow::Form_Activate();
    fillRouteList();
    fillArtList();
    if (m_presetDate.isValid()) {
        // The date must be in its box before Combo1_GotFocus runs, since that method reads the box
        // and not m_presetDate.
        control<QLineEdit>(u"txtDatum(0)"_s)->setText(regional::shortDate(m_presetDate));
        // A preset holds for one showing; the next activation without a new one skips this block.
        m_presetDate = {};
        // Called directly, because setFocus sends no focus event if the route box already has the
        // focus, and the weekday would then stay hidden.
        Combo1_GotFocus();
        control(u"Combo1"_s)->setFocus(Qt::OtherFocusReason);
    }
}

void FrmNeuTE::fillArtList()
{
    // "RR" and "MTB", then the kinds of the bikes in use, so that a ride is easily given to
    // a bike of its own kind; what was typed stays.
    auto *art = control<QComboBox>(u"cboArt"_s);
    QStringList kinds {u"RR"_s, u"MTB"_s};
    // If the kinds cannot be read, the two fixed ones remain and nothing is reported.
    if (const Result<QStringList> more = MaterialStore(m_ctx.database).kindsInUse(m_ctx.today()))
        kinds += *more;
    // An unchanged list is left alone, so the usual activation touches neither the selection nor
    // the text.
    if (kinds.size() == art->count()) {
        bool same = true;
        for (int i = 0; i < kinds.size(); ++i)
            same = same && art->itemText(i) == kinds[i];
        if (same)
            return;
    }
    // The text has to be saved before clear(), which empties the edit field as well.
    const QString typed = art->currentText();
    const QSignalBlocker block(art);
    art->clear();
    art->addItems(kinds);
    // Filling an empty combo box selects its first entry, here "RR". Index -1 takes that back
    // before the typed text returns, so no kind is chosen on the user's behalf.
    art->setCurrentIndex(-1);
    art->setEditText(typed);
}

bool FrmNeuTE::routesInDiary() const
{
    // A "spur.mdb" beside the program names the route catalogue; otherwise the diary holds it.
    return QDir(m_ctx.paths.programDir()).entryList({u"spur.mdb"_s}, QDir::Files).isEmpty();
}

bool FrmNeuTE::fillRouteList()
{
    // A diary that cannot be read is told; the list keeps its former entries and the route may be typed.
    QString path = m_ctx.database.path();
    Result<QList<Route>> routes;
    if (routesInDiary()) {
        routes = RouteStore(m_ctx.database).all();
    } else {
        // The name filter ignores case, so "SPUR.MDB" matches too. Taking the name from the
        // listing gives its real spelling, which a case-sensitive file system needs.
        path = m_ctx.paths.programFile(
            QDir(m_ctx.paths.programDir()).entryList({u"spur.mdb"_s}, QDir::Files).first());
        // A file there that is no diary leaves the list as it is, without a word.
        if (Database::stateOf(path) != Database::State::Ok)
            return false;
        routes = RouteStore::allInFile(path);
    }
    if (!routes) {
        // path was switched together with the source, so the message is built for the file that
        // was actually read.
        m_ctx.dialogs.message(this, diary::failureText(routes.error(), path), Dialogs::appTitle(),
            MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    QStringList names;
    QHash<QString, std::pair<QString, QVariant>> facts;
    for (const Route &route : *routes) {
        names << route.strecke;
        // With duplicate names the first route wins; a plain insert would let the last one replace
        // it. A missing km is kept as a null QVariant, distinct from a stored 0.
        if (!facts.contains(route.strecke))
            facts.insert(route.strecke, {route.art, route.km ? QVariant(*route.km) : QVariant()});
    }
    // Replaced only after a successful read. On the early returns above, the old facts stay
    // together with the old list entries, so the two keep matching.
    m_routeFacts = facts;
    auto *combo = control<QComboBox>(u"Combo1"_s);
    combo->clear();
    combo->addItems(routeList(names));
    // Undoes the automatic choice of the first entry. Unlike the kind in fillArtList, the route
    // text is not carried over.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    return true;
}

void FrmNeuTE::cmdAktDatum_Click()
{
    control<QLineEdit>(u"txtDatum(0)"_s)->setText(regional::shortDate(m_ctx.today()));
}

void FrmNeuTE::Combo1_GotFocus()
{
    const auto date = regional::readDate(control<QLineEdit>(u"txtDatum(0)"_s)->text(), m_ctx.today());
    if (!date)
        return;
    auto *weekday = control<QLineEdit>(u"Text1"_s);
    showWhole(weekday, regional::weekdayName(regional::weekday(*date)), control(u"Picture1"_s)->x() - 2);
    // With no weekday name the box stays hidden rather than standing empty beside the date.
    weekday->setVisible(!weekday->text().isEmpty());
}

void FrmNeuTE::Combo1_Click(const QString &route)
{
    const auto facts = m_routeFacts.constFind(route);
    // A name without an entry in the facts changes nothing in the other boxes.
    if (facts == m_routeFacts.cend())
        return;
    // What the user typed stays: only empty boxes and those the route list filled take the
    // catalogue's values, so the route chosen last decides them.
    auto *art = control<QComboBox>(u"cboArt"_s);
    // Say route A (RR, 40) fills both empty boxes. Choosing B (MTB, 25) replaces both, as they
    // still show A's values. Had the user typed 42 as km, textEdited would have emptied m_routeKm,
    // and B would change only the kind.
    if (art->currentText().trimmed().isEmpty()
        || (!m_routeArt.isEmpty() && art->currentText() == m_routeArt)) {
        m_routeArt = facts->first;
        art->setEditText(m_routeArt);
    }
    auto *km = control<QLineEdit>(u"txtFields(3)"_s);
    if (km->text().trimmed().isEmpty() || (!m_routeKm.isEmpty() && km->text() == m_routeKm)) {
        // A route without km blanks the box, so neither a 0 nor the former route's figure is left.
        // The next route finds it empty and fills it.
        m_routeKm = facts->second.isNull() ? QString() : regional::generalNumber(facts->second.toDouble());
        km->setText(m_routeKm);
    }
}

void FrmNeuTE::txtFields_LostFocus(int index)
{
    // Index 4 is the minutes box, the later of the two figures in the window's order; km is read
    // afresh at that moment.
    if (index != 4)
        return;
    const auto speed = speedText(
        control<QLineEdit>(u"txtFields(3)"_s)->text(), control<QLineEdit>(u"txtFields(4)"_s)->text());
    if (!speed)
        return;
    auto *label = control<QLabel>(u"Label1"_s);
    // The limit handed over lies just left of Picture1, as for the weekday, because both texts
    // stand beside the picture.
    showWhole(label, *speed, control(u"Picture1"_s)->x() - 2);
    label->show();
}

RecordWindow *createFrmNeuTE(AppContext &ctx, QWidget *owner)
{
    return new FrmNeuTE(ctx, owner);
}
