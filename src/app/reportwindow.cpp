#include "app/reportwindow.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

enum class Tool { Button, Combo, Label, Stretch };

struct ToolDef
{
    QString name;
    Tool kind;
    QString text;
    QString toolTip = {};
};

// The tool bar along the top, left to right.
const QList<ToolDef> &tools()
{
    static const QList<ToolDef> all = {
        {QStringLiteral("cmdDrucken"), Tool::Button, QStringLiteral("&Drucken"),
            QStringLiteral("Bericht drucken")},
        {QStringLiteral("cmdPDF"), Tool::Button, QStringLiteral("Als &PDF speichern..."),
            QStringLiteral("Bericht als PDF-Datei speichern")},
        {QStringLiteral("sep1"), Tool::Stretch, {}},
        {QStringLiteral("cmdErste"), Tool::Button, QStringLiteral("|<"), QStringLiteral("Erste Seite")},
        {QStringLiteral("cmdZurueck"), Tool::Button, QStringLiteral("<"),
            QStringLiteral("Vorige Seite (Bild auf)")},
        {QStringLiteral("lblSeite"), Tool::Label, {}},
        {QStringLiteral("cmdWeiter"), Tool::Button, QStringLiteral(">"),
            QStringLiteral("Nächste Seite (Bild ab)")},
        {QStringLiteral("cmdLetzte"), Tool::Button, QStringLiteral(">|"), QStringLiteral("Letzte Seite")},
        {QStringLiteral("cboZoom"), Tool::Combo, {}, QStringLiteral("Vergrößerung")},
        {QStringLiteral("sep2"), Tool::Stretch, {}},
        {QStringLiteral("cmdSchliessen"), Tool::Button, QStringLiteral("&Schließen"), {}},
    };
    return all;
}

// Zoom steps; 0 fits the page width, -1 the whole page.
const QList<std::pair<QString, double>> &zoomSteps()
{
    static const QList<std::pair<QString, double>> all = {
        {QStringLiteral("Seitenbreite"), 0},
        {QStringLiteral("Ganze Seite"), -1},
        {QStringLiteral("50 %"), 0.5},
        {QStringLiteral("75 %"), 0.75},
        {QStringLiteral("100 %"), 1.0},
        {QStringLiteral("125 %"), 1.25},
        {QStringLiteral("150 %"), 1.5},
        {QStringLiteral("200 %"), 2.0},
    };
    return all;
}

} // namespace

ReportWindow::ReportWindow(
    AppContext &ctx, std::unique_ptr<report::Document> doc, const QString &title, QWidget *owner)
    : QWidget(owner, Qt::Window)
    , m_ctx(ctx)
    , m_doc(std::move(doc))
{
    setObjectName(QStringLiteral("frmBericht"));
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto *bar = new QHBoxLayout;
    layout->addLayout(bar);
    QHash<QString, QWidget *> made;
    for (const ToolDef &t : tools()) {
        QWidget *w = nullptr;
        switch (t.kind) {
        case Tool::Button:
            w = new QPushButton(t.text, this);
            break;
        case Tool::Combo: {
            auto *combo = new QComboBox(this);
            for (const auto &step : zoomSteps())
                combo->addItem(step.first);
            w = combo;
            break;
        }
        case Tool::Label:
            w = new QLabel(this);
            break;
        case Tool::Stretch:
            bar->addStretch(1);
            continue;
        }
        w->setObjectName(t.name);
        w->setToolTip(t.toolTip);
        bar->addWidget(w);
        made.insert(t.name, w);
    }
    m_first = qobject_cast<QPushButton *>(made.value(QStringLiteral("cmdErste")));
    m_previous = qobject_cast<QPushButton *>(made.value(QStringLiteral("cmdZurueck")));
    m_next = qobject_cast<QPushButton *>(made.value(QStringLiteral("cmdWeiter")));
    m_last = qobject_cast<QPushButton *>(made.value(QStringLiteral("cmdLetzte")));
    m_pageLabel = qobject_cast<QLabel *>(made.value(QStringLiteral("lblSeite")));
    m_zoom = qobject_cast<QComboBox *>(made.value(QStringLiteral("cboZoom")));
    m_pageLabel->setMinimumWidth(110);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    for (QPushButton *b : {m_first, m_previous, m_next, m_last})
        b->setMaximumWidth(36);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("picVorschau"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("picSeite"));
    m_picture->setContentsMargins(12, 12, 12, 12);
    m_scroll->setWidget(m_picture);
    m_scroll->setWidgetResizable(false);
    // A fixed scroll bar keeps "Seitenbreite" from switching it on and off as the page is fitted.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->viewport()->installEventFilter(this);
    layout->addWidget(m_scroll, 1);

    connect(qobject_cast<QPushButton *>(made.value(QStringLiteral("cmdDrucken"))), &QPushButton::clicked,
        this, &ReportWindow::cmdDrucken_Click);
    connect(qobject_cast<QPushButton *>(made.value(QStringLiteral("cmdPDF"))), &QPushButton::clicked, this,
        &ReportWindow::cmdPDF_Click);
    connect(qobject_cast<QPushButton *>(made.value(QStringLiteral("cmdSchliessen"))), &QPushButton::clicked,
        this, &ReportWindow::cmdSchliessen_Click);
    connect(m_first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { showPage(m_doc->pageCount() - 1); });
    connect(m_zoom, &QComboBox::currentIndexChanged, this, &ReportWindow::cboZoom_Click);

    const bool landscape = m_doc->pageSize.width() > m_doc->pageSize.height();
    resize(landscape ? 1100 : 860, 900);
    showPage(0);
}

ReportWindow::~ReportWindow() = default;

double ReportWindow::previewScale() const
{
    const double step = zoomSteps().value(m_zoom->currentIndex()).second;
    const QSizeF page = m_doc->pageSize;
    // 100 % shows the page at its printed size on a 96 dpi screen.
    if (step > 0)
        return step * 96.0 / 72.0;
    const QSize room = m_scroll->viewport()->size() - QSize(24 + 4, 24 + 4);
    const double byWidth = room.width() / page.width();
    const double byHeight = room.height() / page.height();
    return std::max(0.2, step == 0 ? byWidth : std::min(byWidth, byHeight));
}

void ReportWindow::showPage(int page)
{
    m_page = std::clamp(page, 0, std::max(0, m_doc->pageCount() - 1));
    m_pageLabel->setText(QStringLiteral("Seite %1 von %2").arg(m_page + 1).arg(m_doc->pageCount()));
    m_first->setEnabled(m_page > 0);
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < m_doc->pageCount());
    m_last->setEnabled(m_page + 1 < m_doc->pageCount());
    renderPreview();
    m_scroll->verticalScrollBar()->setValue(0);
}

void ReportWindow::renderPreview()
{
    const double ratio = devicePixelRatioF();
    const double scale = previewScale();
    const QSize size(int(std::ceil(m_doc->pageSize.width() * scale * ratio)),
        int(std::ceil(m_doc->pageSize.height() * scale * ratio)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        report::paintPage(p, *m_doc, m_page, scale * ratio);
        p.setPen(QColor(0x80, 0x80, 0x80));
        p.drawRect(QRect(QPoint(0, 0), size - QSize(1, 1)));
    }
    image.setDevicePixelRatio(ratio);
    m_picture->setPixmap(QPixmap::fromImage(image));
    m_picture->adjustSize();
}

void ReportWindow::cboZoom_Click()
{
    renderPreview();
}

bool ReportWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The fitted zooms follow the size of the preview area.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize
        && zoomSteps().value(m_zoom->currentIndex()).second <= 0)
        renderPreview();
    return QWidget::eventFilter(watched, event);
}

void ReportWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        showPage(m_page + 1);
        break;
    case Qt::Key_PageUp:
        showPage(m_page - 1);
        break;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier)
            showPage(0);
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier)
            showPage(m_doc->pageCount() - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
}

bool ReportWindow::printPages(const report::Document &doc, QPrinter &printer, int from, int to)
{
    const int first = from > 0 ? from - 1 : 0;
    const int last = to > 0 ? std::min(to, doc.pageCount()) - 1 : doc.pageCount() - 1;
    // The printer is shared with the other printouts: its layout is put back afterwards.
    const QPageLayout saved = printer.pageLayout();
    const bool fullPage = printer.fullPage();
    printer.setFullPage(true);
    printer.setPageOrientation(
        doc.pageSize.width() > doc.pageSize.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    bool ok = false;
    {
        QPainter painter;
        if (painter.begin(&printer)) {
            const double scale = printer.resolution() / 72.0;
            for (int page = first; page <= last; ++page) {
                if (page > first && !printer.newPage())
                    break;
                report::paintPage(painter, doc, page, scale);
            }
            ok = painter.end();
        }
    }
    printer.setFullPage(fullPage);
    printer.setPageLayout(saved);
    return ok;
}

bool ReportWindow::writePdf(const report::Document &doc, const QString &path, const QString &title)
{
    QPdfWriter writer(path);
    writer.setTitle(title.trimmed());
    writer.setCreator(QStringLiteral("Spurwerk"));
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
        doc.pageSize.width() > doc.pageSize.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const double scale = writer.resolution() / 72.0;
    for (int page = 0; page < doc.pageCount(); ++page) {
        if (page > 0 && !writer.newPage())
            return false;
        report::paintPage(painter, doc, page, scale);
    }
    return painter.end();
}

void ReportWindow::cmdDrucken_Click()
{
    QPrinter *printer = m_ctx.printer.qprinter();
    if (!printer) {
        if (m_ctx.dialogs.printerSetup(this, m_ctx.printer))
            printThroughInterface();
        return;
    }
    QPrintDialog dialog(printer, this);
    dialog.setWindowTitle(QStringLiteral("Drucken"));
    dialog.setMinMax(1, m_doc->pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const bool range = printer->printRange() == QPrinter::PageRange;
    if (!printPages(*m_doc, *printer, range ? printer->fromPage() : 0, range ? printer->toPage() : 0))
        m_ctx.dialogs.message(this, QStringLiteral("Der Bericht konnte nicht gedruckt werden."),
            windowTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
}

// A printer without a QPrinter behind it gets each page as a picture.
void ReportWindow::printThroughInterface()
{
    Printer &printer = m_ctx.printer;
    printer.beginJob(m_ctx.paths.resolve(QStringLiteral("C:\\Spur\\bericht.txt")));
    printer.setScaleModeMillimetre();
    const double mmPerPoint = 25.4 / 72.0;
    const double scale = 150.0 / 72.0;
    for (int page = 0; page < m_doc->pageCount(); ++page) {
        if (page > 0)
            printer.newPage();
        QImage image(int(m_doc->pageSize.width() * scale), int(m_doc->pageSize.height() * scale),
            QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            report::paintPage(p, *m_doc, page, scale);
        }
        printer.paintPicture(
            image, 0, 0, m_doc->pageSize.width() * mmPerPoint, m_doc->pageSize.height() * mmPerPoint);
    }
    if (!printer.endDoc())
        m_ctx.dialogs.message(this, QStringLiteral("Der Bericht konnte nicht gedruckt werden."),
            windowTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
}

QString ReportWindow::proposedPdfName() const
{
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|]+"));
    QString name = windowTitle();
    name.replace(unsafe, QStringLiteral("-"))
        .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    name = name.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Bericht");
    return QDir(m_ctx.paths.dataDir()).filePath(name + QStringLiteral(".pdf"));
}

void ReportWindow::cmdPDF_Click()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Als PDF speichern");
    request.filter = QStringLiteral("PDF-Dateien (*.pdf)|*.pdf|Alle Dateien (*.*)|*.*");
    request.fileName = proposedPdfName();
    QString path = m_ctx.dialogs.saveFileName(this, request);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    if (!writePdf(*m_doc, path, windowTitle()))
        m_ctx.dialogs.message(this,
            QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.")
                .arg(QDir::toNativeSeparators(path)),
            windowTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
}
