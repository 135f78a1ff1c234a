#pragma once
// Which of a window's own texts do not fit their control: captions of labels, buttons,
// frames, option and check boxes, the texts of display boxes and the cells of grids.
// Texts a user typed into a box scroll there and are not counted.

#include <QStringList>

class QWidget;

namespace shots {

// "lblLabels(1): "Strecke" needs 120 of 112 pixels", one line per cut text; empty when all fit.
// `typedBoxes` names the boxes whose text the user types (left out).
QStringList cutTexts(QWidget *window, const QStringList &typedBoxes = {});

// "cmdOK overlaps lblHinweis: 40,20 60x20 and 90,30 80x16", one line for each two controls
// of one parent whose visible areas meet; empty when none does.
QStringList overlaps(QWidget *window);

// "930 x 1028 is larger than the 600 x 452 its screen has room for"; empty when it fits.
QString tooLarge(QWidget *window);

} // namespace shots
