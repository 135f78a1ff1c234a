#pragma once
// What changed in the diary, for windows that show figures worked out from it (form,
// calendar, the overview's status line) and stay open while other windows write.
// Whoever stores, changes or deletes emits the matching signal after the commit.

#include <QObject>

class DiaryEvents : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void ridesChanged(); // a ride of "Rad Training" (or its recording) stored, changed or deleted
    void racesChanged(); // "NeuRennen"
    void testsChanged(); // "ErgoTest"
    void settingsChanged(); // the settings table (heart-rate values, goals)
    void materialChanged(); // bikes and parts
};
