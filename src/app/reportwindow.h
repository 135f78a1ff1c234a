#pragma once
// The report window: modeless, a page preview with zoom and page navigation,
// printing and saving as PDF.

#include "report/reportengine.h"
#include "ui/appcontext.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;

class ReportWindow : public QWidget
{
    Q_OBJECT
public:
    ReportWindow(AppContext &ctx, std::unique_ptr<report::Document> doc, const QString &title,
        QWidget *owner = nullptr);
    ~ReportWindow() override;

    const report::Document &document() const { return *m_doc; }
    int currentPage() const { return m_page; }
    void showPage(int page);
    // Pixels per point of the preview.
    double previewScale() const;

    void cmdDrucken_Click();
    void cmdPDF_Click();
    void cmdSchliessen_Click() { close(); }
    void cboZoom_Click();

    // Paints the pages (from..to, 1-based, 0 for all) on a printer or PDF writer.
    static bool printPages(const report::Document &doc, QPrinter &printer, int from = 0, int to = 0);
    static bool writePdf(const report::Document &doc, const QString &path, const QString &title);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void renderPreview();
    void printThroughInterface();
    QString proposedPdfName() const;

    AppContext &m_ctx;
    std::unique_ptr<report::Document> m_doc;
    int m_page = 0;
    QScrollArea *m_scroll;
    QLabel *m_picture;
    QLabel *m_pageLabel;
    QComboBox *m_zoom;
    QPushButton *m_first, *m_previous, *m_next, *m_last;
};
