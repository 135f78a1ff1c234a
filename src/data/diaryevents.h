#pragma once
// What changed in the diary, for windows that show figures worked out from it (form,
// calendar, the overview's status line) and stay open while other windows write.
// Whoever stores, changes or deletes emits the matching signal after the commit.

#include <QDate>
#include <QList>
#include <QObject>

class DiaryEvents : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // A ride of "Rad Training" (or its recording) stored, changed or deleted. `days` are the
    // days it touched (a changed ride's old and new day), for listeners that keep figures per
    // day; empty when not known, and an invalid day stands for a ride without a readable one:
    // then everything may have changed.
    void ridesChanged(const QList<QDate> &days = {});
    void racesChanged(); // "NeuRennen"
    void testsChanged(); // "ErgoTest"
    void settingsChanged(); // the settings table (heart-rate values, goals)
    void materialChanged(); // bikes and parts
};
