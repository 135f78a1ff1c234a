#pragma once
// A printer for the tests: every operation recorded, the lines kept per page.

#include "ui/printer.h"

#include <QImage>
#include <QStringList>

// Records every operation, for the tests.
class RecordingPrinter : public Printer
{
public:
    double pageTwips = 210.0 / 25.4 * 1440.0; // A4
    double printableMm = 203.0;

    void beginJob(const QString &printTextPath) override;
    void setScaleModeMillimetre() override;
    double pageWidthTwips() const override { return pageTwips; }
    double printableWidth() const override { return m_scaleWidth > 0 ? m_scaleWidth : printableMm; }
    void setScaleWidth(double units) override;
    void setCurrentX(double x) override;
    void printLine(const QString &line) override;
    void newPage() override;
    void paintPicture(const QImage &picture, double x, double y, double width, double height) override;
    void setLandscape(bool landscape) override;
    void paintSheet(const SheetPainter &paint) override;
    bool endDoc() override;

    QStringList log;
    QList<QStringList> pages {QStringList()}; // lines per page
    QImage lastPicture;
    QImage lastSheet; // at one pixel per point
    int sheets = 0;
    int jobs = 0;

private:
    double m_scaleWidth = 0;
    bool m_pagePending = false;
    bool m_landscape = false;
};
