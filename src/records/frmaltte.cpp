/*
 * Browses the rides and adds three things to the bound fields: a long date, an average speed and a
 * button for the ride's recording. Data1_Reposition() renews them together for the current record,
 * so none may be left over from the ride before. The recording button starts disabled and is
 * enabled there after a look-up in the database; its click handler checks that state again before
 * it navigates.
 */
#include "records/frmaltte.h"

#include "core/regional.h"
#include "data/recordingstore.h"
#include "records/frmneute.h"
#include "records/frmneutepictures.h"
#include "records/records_rides.h"
#include "ui/controls.h"
#include "ui/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Label1 starts hidden and without text; it has no binding and is filled with the speed. Text1
// shows the date in place of the hidden txtFields(0), which stays in the list as the bound box.
QList<ControlDef> FrmAltTE::controls()
{
    return {
        {u"lblLabels(0)"_s, Ctl::Label, 120, 300, 1572, 252, u"Datum"_s, {}, Bordered},
        {u"Text1"_s, Ctl::TextBox, 1920, 240, 2412, 288},
        {u"txtFields(0)"_s, Ctl::TextBox, 4200, 240, 1092, 285, {}, {}, Hidden, 30},
        {u"lblLabels(1)"_s, Ctl::Label, 120, 624, 1572, 252, u"Strecke"_s, {}, Bordered},
        {u"txtFields(1)"_s, Ctl::TextBox, 1920, 600, 3372, 285, {}, {}, 0, 30},
        {u"lblLabels(2)"_s, Ctl::Label, 120, 936, 1572, 252, u"Art"_s, {}, Bordered},
        {u"txtFields(2)"_s, Ctl::TextBox, 1920, 924, 852, 288, {}, {}, 0, 10},
        {u"lblLabels(3)"_s, Ctl::Label, 120, 1260, 1572, 252, u"KM"_s, {}, Bordered},
        {u"txtFields(3)"_s, Ctl::TextBox, 1920, 1236, 852, 288, {}, {}, 0, 5},
        {u"Label1"_s, Ctl::Label, 2880, 1320, 732, 252, {}, {}, Hidden},
        {u"lblLabels(4)"_s, Ctl::Label, 120, 1584, 1572, 252, u"MIN"_s, {}, Bordered},
        {u"txtFields(4)"_s, Ctl::TextBox, 1920, 1560, 852, 288, {}, {}, 0, 5},
        {u"lblLabels(5)"_s, Ctl::Label, 120, 1896, 1572, 252, u"PulsMax"_s, {}, Bordered},
        {u"txtFields(5)"_s, Ctl::TextBox, 1920, 1920, 852, 288, {}, {}, 0, 5},
        {u"lblLabels(6)"_s, Ctl::Label, 120, 2820, 1572, 252, u"Notizen"_s, {}, Bordered},
        {u"txtFields(6)"_s, Ctl::MultiLine, 1920, 2760, 3372, 612, {}, {}, 0, 50},
        {u"Picture1"_s, Ctl::Picture, 3720, 960, 1572, 1692},
        {u"cmdDelete"_s, Ctl::Button, 240, 3960, 1092, 372, u"&TE löschen"_s,
            u"Diese Trainingseinheit löschen"_s},
        {u"cmdAufzeichnung"_s, Ctl::Button, 1440, 3960, 1572, 372, u"&Aufzeichnung..."_s,
            u"Strecke, Profil und Puls dieser Fahrt zeigen"_s},
        {u"cmdClose"_s, Ctl::Button, 4440, 4080, 975, 300, u"&Beenden"_s, u"Verlassen"_s, DefaultButton},
    };
}

RecordWindowDef FrmAltTE::definition()
{
    RecordWindowDef d;
    d.name = u"frmAltTE"_s;
    d.caption = u"Rad Training"_s;
    d.width = 5616;
    d.height = 4908;
    d.source = {&schema::rides(), u"Datum"_s};
    d.designCaption = u"Rad Training"_s;
    d.captionPrefix = u"Training Nr.: "_s;
    d.dataToolTip = u"klicken zum Blättern durch Trainingseinheiten"_s;
    d.bindings = {{u"txtFields(0)"_s, u"Datum"_s}, {u"txtFields(1)"_s, u"Strecke"_s},
        {u"txtFields(2)"_s, u"Art"_s}, {u"txtFields(3)"_s, u"KM"_s}, {u"txtFields(4)"_s, u"MIN"_s},
        {u"txtFields(5)"_s, u"PulsMax"_s}, {u"txtFields(6)"_s, u"Notizen"_s}};
    d.deleteTitle = u"Trainingseinheit löschen?"_s;
    d.deleteQuestion = u"Diese Trainingseinheit wirklich löschen?"_s;
    return d;
}

// The picture is drawn to the label's size, so this has to come after the base constructor has
// placed the controls. The recording button stays off until a ride is known to have a recording.
FrmAltTE::FrmAltTE(AppContext &ctx, QWidget *owner)
    : RecordWindow(ctx, definition(), controls(), owner)
{
    control<QPlainTextEdit>(u"txtFields(6)"_s)->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *picture = control<QLabel>(u"Picture1"_s);
    picture->setPixmap(ridePictures::bicycle(picture->size(), 2));
    auto *recording = control<QPushButton>(u"cmdAufzeichnung"_s);
    recording->setEnabled(false);
    connect(recording, &QPushButton::clicked, this, &FrmAltTE::cmdAufzeichnung_Click);
}

// Being public, this can be called without a click, so it repeats both conditions. A negative key
// means there is no current ride.
void FrmAltTE::cmdAufzeichnung_Click()
{
    const qint64 ride = data().currentKey();
    if (ride >= 0 && control(u"cmdAufzeichnung"_s)->isEnabled())
        m_ctx.navigate.openRecording(ride, this);
}

void FrmAltTE::Data1_Reposition()
{
    // A record that cannot give a speed or a date empties the box, so nothing of another ride stays.
    auto *speed = control<QLabel>(u"Label1"_s);
    // The speed comes from the texts in the KM and MIN boxes, unlike the date below, so the boxes
    // must already hold the new record when this runs.
    const auto text = speedText(
        control<QLineEdit>(u"txtFields(3)"_s)->text(), control<QLineEdit>(u"txtFields(4)"_s)->text());
    // The limit is 2 pixels left of the picture, so a long speed text cannot run into it.
    showWhole(speed, text.value_or(QString()), control(u"Picture1"_s)->x() - 2);
    // The first ride with a speed makes the label visible. It is not hidden again afterwards; a
    // ride without a speed leaves it visible but empty.
    if (text)
        speed->show();
    // The stored date, not the box's two-digit year, so a ride of 1948 is not read as 2048.
    const auto date = RecordSource::dateOf(data().value(u"Datum"_s));
    showWhole(control(u"Text1"_s), date ? regional::longDate(*date) : QString(), width() - twips(120));
    // One indexed look-up per move; a diary that cannot say leaves the button off.
    const qint64 ride = data().currentKey();
    // Without a current ride the store is not asked at all. The result has two layers: whether the
    // look-up worked, and its answer.
    const Result<bool> recorded = ride >= 0 ? RecordingStore(m_ctx.database).has(ride) : Result<bool>(false);
    // Both layers must be true. Testing the first alone would enable the button for a ride whose
    // look-up worked but found no recording.
    control(u"cmdAufzeichnung"_s)->setEnabled(recorded && *recorded);
}

RecordWindow *createFrmAltTE(AppContext &ctx, QWidget *owner)
{
    return new FrmAltTE(ctx, owner);
}
