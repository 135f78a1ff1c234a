#pragma once
// The second stage of every printout: a print text file printed line by line
// with left and right borders in millimetres and a fixed number of lines per page.

#include <QString>
#include <functional>

class Dialogs;
class Printer;
class PrintText;
class QWidget;

struct PrintGeometry
{
    qint16 paperWidthMm = 0; // w
    qint16 startX = 0; // x, in the units of the scale
    qint16 scaleWidth = 0; // units across the printable width
};

// The arithmetic of the borders: w from the page width in twips, x and the scale.
PrintGeometry printGeometry(
    double pageWidthTwips, double printableWidthMm, qint16 leftBorder, qint16 rightBorder);

// Prints the file and ends the job. `lastStep` runs after the last line, before
// the job ends (a picture), with the job's geometry. Failures are told in German;
// the program goes on.
bool printFile(Printer &printer, Dialogs &dialogs, QWidget *parent, const QString &dateiname,
    qint16 leftBorder, qint16 rightBorder, qint16 lines,
    const std::function<void(Printer &, const PrintGeometry &)> &lastStep = {});

// Writes a print text, telling the user when its file cannot be written.
bool savePrintText(const PrintText &text, const QString &path, Dialogs &dialogs, QWidget *parent);
