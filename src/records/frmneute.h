#pragma once
// New training unit: adds one ride at a time to "Rad Training", with today's
// date on a button, the weekday beside the date, the route list from the route
// catalogue and the average speed once the minutes are typed.

#include "records/recordwindow.h"

#include <QHash>
#include <optional>

// Average speed of km in minutes, "##.0" followed by " km/h"; nothing when the
// boxes cannot give it (empty, not a number, 0 minutes).
std::optional<QString> speedText(const QString &km, const QString &minutes);

// The route names as the list shows them: empty names left out, alphabetical
// order without regard to case or umlauts.
QStringList routeList(const QStringList &names);

class FrmNeuTE : public RecordWindow
{
    Q_OBJECT
public:
    FrmNeuTE(AppContext &ctx, QWidget *owner);

    static QList<ControlDef> controls();
    static RecordWindowDef definition();

    // The next showing starts with this day in the date box, its weekday beside it and the
    // focus in the route box, ready for typing.
    void presetDate(const QDate &day) { m_presetDate = day; }

    void cmdAktDatum_Click();
    void Combo1_GotFocus();
    // A route chosen from the list fills kind and km from the catalogue into empty boxes.
    void Combo1_Click(const QString &route);
    void txtFields_LostFocus(int index);

protected:
    void Form_Activate() override;

private:
    bool fillRouteList();
    void fillArtList();
    bool routesInDiary() const;

    QDate m_presetDate;
    QHash<QString, std::pair<QString, QVariant>> m_routeFacts; // route name: its Art and KM
    // What the route list put into the kind and km boxes; a box still showing it follows the next route.
    QString m_routeArt;
    QString m_routeKm;
};
