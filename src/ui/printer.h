#pragma once
// The operations a line printer needs: a millimetre unit, a horizontal scale,
// a print position, one line at a time, new pages and a picture.

#include <QImage>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QPrinter;
class QPainter;

class Printer
{
public:
    virtual ~Printer() = default;

    // Starts a job for the print text at this path (a PDF beside it when there is no printer).
    virtual void beginJob(const QString &printTextPath) = 0;
    virtual void setScaleModeMillimetre() = 0;
    virtual double pageWidthTwips() const = 0;
    // In the current unit: millimetres, or the units of the last setScaleWidth().
    virtual double printableWidth() const = 0;
    // The printable width spans this many horizontal units from now on.
    virtual void setScaleWidth(double units) = 0;
    virtual void setCurrentX(double x) = 0;
    virtual void printLine(const QString &line) = 0;
    virtual void newPage() = 0;
    // x in horizontal units, y in millimetres, sizes likewise.
    virtual void paintPicture(const QImage &picture, double x, double y, double width, double height) = 0;
    // Whole A4 sheets drawn by the caller (the reports): the painter's origin is the
    // sheet's top-left corner, with `unitsPerPoint` device units per point. A sheet
    // follows the last one of the job; setLandscape after beginJob turns the job's sheets.
    using SheetPainter = std::function<void(QPainter &painter, double unitsPerPoint)>;
    virtual void setLandscape(bool landscape) = 0;
    virtual void paintSheet(const SheetPainter &paint) = 0;
    // Ends the job; false when nothing could be printed.
    virtual bool endDoc() = 0;
    // The PDF written by the last job when no printer was there; empty otherwise.
    virtual QString pdfWritten() const { return {}; }
    virtual QPrinter *qprinter() { return nullptr; }
};

// Prints on the printer chosen in the printer setup, else the system's default
// printer; without any printer it writes a PDF beside the print text.
class QtPrinter : public Printer
{
public:
    QtPrinter();
    ~QtPrinter() override;

    void beginJob(const QString &printTextPath) override;
    void setScaleModeMillimetre() override;
    double pageWidthTwips() const override;
    double printableWidth() const override;
    void setScaleWidth(double units) override;
    void setCurrentX(double x) override;
    void printLine(const QString &line) override;
    void newPage() override;
    void paintPicture(const QImage &picture, double x, double y, double width, double height) override;
    void setLandscape(bool landscape) override { m_landscape = landscape; }
    void paintSheet(const SheetPainter &paint) override;
    bool endDoc() override;
    QString pdfWritten() const override { return m_pdfWritten; }
    QPrinter *qprinter() override { return m_printer.get(); }

    // Forces PDF output, as on a machine without printers.
    void setForcePdf(bool force) { m_forcePdf = force; }

private:
    bool ensurePainter(bool sheets = false);
    double printableMm() const;
    double toDeviceX(double units) const;
    double toDeviceY(double mm) const;
    void flushPendingPage();

    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    QString m_pdfWritten;
    QString m_pdfTarget;
    double m_unitMm = 1.0; // millimetres per horizontal unit
    double m_x = 0; // units
    double m_y = 0; // millimetres
    bool m_scaled = false;
    bool m_forcePdf = false;
    bool m_failed = false;
    bool m_pagePending = false;
    bool m_landscape = false;
    bool m_sheets = false; // the job draws whole sheets: its layout is put back at its end
    QPageLayout m_savedLayout;
    bool m_savedFullPage = false;
};
