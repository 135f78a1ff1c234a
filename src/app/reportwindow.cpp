/*
 * Shows a finished report page by page, and prints it or saves it as PDF. The preview, the printer
 * and the PDF all go through report::paintPage and differ in the scale they pass, so a page has
 * one layout everywhere. The constructor builds the tool bar from a table, and the buttons and
 * keys meet in showPage, which sets the page and calls renderPreview. The fitted zooms depend on
 * the size of the scroll area, so the event filter draws again when that changes. printPages and
 * writePdf take the document as an argument and leave the preview's page and zoom alone.
 */
#include "app/reportwindow.h"

#include "ui/screenfit.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

enum class Tool { Button, Combo, Label, Stretch };

// One element of the tool bar. The name becomes the object name and is the key by which the
// constructor finds the widget again.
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
        {u"cmdDrucken"_s, Tool::Button, u"&Drucken"_s, u"Bericht drucken"_s},
        {u"cmdPDF"_s, Tool::Button, u"Als &PDF speichern..."_s, u"Bericht als PDF-Datei speichern"_s},
        {u"sep1"_s, Tool::Stretch, {}},
        {u"cmdErste"_s, Tool::Button, u"|<"_s, u"Erste Seite"_s},
        {u"cmdZurueck"_s, Tool::Button, u"<"_s, u"Vorige Seite (Bild auf)"_s},
        {u"lblSeite"_s, Tool::Label, {}},
        {u"cmdWeiter"_s, Tool::Button, u">"_s, u"Nächste Seite (Bild ab)"_s},
        {u"cmdLetzte"_s, Tool::Button, u">|"_s, u"Letzte Seite"_s},
        {u"cboZoom"_s, Tool::Combo, {}, u"Vergrößerung"_s},
        {u"sep2"_s, Tool::Stretch, {}},
        {u"cmdSchliessen"_s, Tool::Button, u"&Schließen"_s, {}},
    };
    return all;
}

// Zoom steps; 0 fits the page width, -1 the whole page.
const QList<std::pair<QString, double>> &zoomSteps()
{
    // The combo box is filled in this order and its index is used to look up the factor here, so
    // both must keep the same rows. The first row is the zoom a new window starts with.
    static const QList<std::pair<QString, double>> all = {
        {u"Seitenbreite"_s, 0},
        {u"Ganze Seite"_s, -1},
        {u"50 %"_s, 0.5},
        {u"75 %"_s, 0.75},
        {u"100 %"_s, 1.0},
        {u"125 %"_s, 1.25},
        {u"150 %"_s, 1.5},
        {u"200 %"_s, 2.0},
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
    setObjectName(u"frmBericht"_s);
    setWindowTitle(title);
    // The window deletes itself when closed, so it has to be created with new, and the document
    // goes with it.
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
            // A stretch is no widget: it gets no name and no entry in the map, hence the jump past
            // the lines below.
            bar->addStretch(1);
            continue;
        }
        w->setObjectName(t.name);
        w->setToolTip(t.toolTip);
        bar->addWidget(w);
        made.insert(t.name, w);
    }
    // A name that does not match tools() would give a null pointer here, and the calls below use
    // the pointers without a test.
    m_first = qobject_cast<QPushButton *>(made.value(u"cmdErste"_s));
    m_previous = qobject_cast<QPushButton *>(made.value(u"cmdZurueck"_s));
    m_next = qobject_cast<QPushButton *>(made.value(u"cmdWeiter"_s));
    m_last = qobject_cast<QPushButton *>(made.value(u"cmdLetzte"_s));
    m_pageLabel = qobject_cast<QLabel *>(made.value(u"lblSeite"_s));
    m_zoom = qobject_cast<QComboBox *>(made.value(u"cboZoom"_s));
    m_pageLabel->setMinimumWidth(110);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    for (QPushButton *b : {m_first, m_previous, m_next, m_last})
        b->setMaximumWidth(36);
    // A screen too narrow for one row (640 pixels at scale 2 on 1280 x 1024) gets the page
    // buttons and the zoom in a second row, so that every button stays on the screen.
    if (QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen(); screen
        && bar->minimumSize().width() + 2 * 6 + screenfit::frameAllowance().width()
            > screen->availableGeometry().width()) {
        auto *pages = new QHBoxLayout;
        pages->addStretch(1);
        // The casts give the list one common type; the pointers are of three different classes.
        for (QWidget *w : {static_cast<QWidget *>(m_first), static_cast<QWidget *>(m_previous),
                 static_cast<QWidget *>(m_pageLabel), static_cast<QWidget *>(m_next),
                 static_cast<QWidget *>(m_last), static_cast<QWidget *>(m_zoom)}) {
            // Leaves the layout but stays a child of the window, so the widget lives on until it
            // joins the second row.
            bar->removeWidget(w);
            pages->addWidget(w);
        }
        pages->addStretch(1);
        layout->addLayout(pages);
    }

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"picVorschau"_s);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_picture = new QLabel;
    m_picture->setObjectName(u"picSeite"_s);
    m_picture->setContentsMargins(12, 12, 12, 12);
    m_scroll->setWidget(m_picture);
    // The label keeps the size of its page instead of being stretched to the area; renderPreview
    // sets that size through adjustSize.
    m_scroll->setWidgetResizable(false);
    // A fixed scroll bar keeps "Seitenbreite" from switching it on and off as the page is fitted.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->viewport()->installEventFilter(this);
    layout->addWidget(m_scroll, 1);

    connect(qobject_cast<QPushButton *>(made.value(u"cmdDrucken"_s)), &QPushButton::clicked, this,
        &ReportWindow::cmdDrucken_Click);
    connect(qobject_cast<QPushButton *>(made.value(u"cmdPDF"_s)), &QPushButton::clicked, this,
        &ReportWindow::cmdPDF_Click);
    connect(qobject_cast<QPushButton *>(made.value(u"cmdSchliessen"_s)), &QPushButton::clicked, this,
        &ReportWindow::cmdSchliessen_Click);
    connect(m_first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { showPage(m_doc->pageCount() - 1); });
    // Connected after the items were added: the first item changes the current index, which would
    // otherwise draw before the label for the page exists.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, &ReportWindow::cboZoom_Click);

    const bool landscape = m_doc->pageSize.width() > m_doc->pageSize.height();
    fitToScreen(QSize(landscape ? 1100 : 860, 900));
    // Draws at once with the size known so far; a fitted zoom is drawn again when the viewport is
    // resized.
    showPage(0);
}

ReportWindow::~ReportWindow() = default;

// The wished size where the screen has room for it, else the screen's free area; the
// window lies wholly on the screen, over its owner where it can.
void ReportWindow::fitToScreen(const QSize &wanted)
{
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        resize(wanted);
        return;
    }
    const QRect free = screen->availableGeometry();
    const QSize frame = screenfit::frameAllowance();
    // The wish is cut to the free area less the frame, then raised to the minimum size, which is
    // cut the same way, so the result cannot exceed the room.
    const QSize size
        = wanted.boundedTo(free.size() - frame).expandedTo(minimumSizeHint().boundedTo(free.size() - frame));
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(parentWidget() ? parentWidget()->frameGeometry().center() : free.center());
    // Leaves the side border free on three sides and the title bar on top. With a frame allowance
    // of 16 x 39 that is 8 at the left, right and bottom and 39 - 8 = 31 at the top.
    const QRect inner = free.adjusted(
        frame.width() / 2, frame.height() - frame.width() / 2, -frame.width() / 2, -frame.width() / 2);
    // QRect::right() is the last pixel inside, hence the + 1: with inner from 8 to 1911 and a
    // width of 860, left may lie between 8 and 1052. The max keeps the upper bound from falling
    // below the lower one, which std::clamp does not allow.
    placed.moveLeft(
        std::clamp(placed.left(), inner.left(), std::max(inner.left(), inner.right() - size.width() + 1)));
    placed.moveTop(
        std::clamp(placed.top(), inner.top(), std::max(inner.top(), inner.bottom() - size.height() + 1)));
    setGeometry(placed);
}

// Pixels per point before the screen's pixel ratio. At 100 % that is 96 / 72 = 1.33, so a page 595
// points wide takes about 793 pixels.
double ReportWindow::previewScale() const
{
    const double step = zoomSteps().value(m_zoom->currentIndex()).second;
    const QSizeF page = m_doc->pageSize;
    // 100 % shows the page at its printed size on a 96 dpi screen.
    if (step > 0)
        return step * 96.0 / 72.0;
    // 24 are the label's margins of 12 on both sides, and 4 pixels stay spare.
    const QSize room = m_scroll->viewport()->size() - QSize(24 + 4, 24 + 4);
    const double byWidth = room.width() / page.width();
    const double byHeight = room.height() / page.height();
    // In a room of 700 x 800 a page of 595 x 842 gets 1.18 by width and 0.95 by height; "Ganze
    // Seite" takes the smaller. The floor of 0.2 keeps the size positive when the area is tiny or
    // not laid out yet.
    return std::max(0.2, step == 0 ? byWidth : std::min(byWidth, byHeight));
}

void ReportWindow::showPage(int page)
{
    // Callers may pass a page before the first or past the last: of 5 pages, -1 becomes 0 and 5
    // becomes 4. The inner max keeps the bounds in order for a document without pages.
    m_page = std::clamp(page, 0, std::max(0, m_doc->pageCount() - 1));
    m_pageLabel->setText(u"Seite %1 von %2"_s.arg(m_page + 1).arg(m_doc->pageCount()));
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
    // Counted in device pixels, so the page stays sharp on a scaled screen: 595 points at 1.33 and
    // ratio 2 give 1587 pixels. Rounding up keeps the edge of the page in the picture.
    const QSize size(int(std::ceil(m_doc->pageSize.width() * scale * ratio)),
        int(std::ceil(m_doc->pageSize.height() * scale * ratio)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is turned into a pixmap.
        QPainter p(&image);
        report::paintPage(p, *m_doc, m_page, scale * ratio);
        p.setPen(QColor(0x80, 0x80, 0x80));
        // One less each way, because a rectangle drawn with a thin pen reaches one pixel beyond
        // its size.
        p.drawRect(QRect(QPoint(0, 0), size - QSize(1, 1)));
    }
    // Set after painting: set earlier, the painter would apply the ratio a second time. From here
    // on the label takes the picture at its logical size.
    image.setDevicePixelRatio(ratio);
    m_picture->setPixmap(QPixmap::fromImage(image));
    m_picture->adjustSize();
}

void ReportWindow::cboZoom_Click()
{
    // Draws the same page again without showPage, which would jump back to the top.
    renderPreview();
}

bool ReportWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The fitted zooms follow the size of the preview area.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize
        && zoomSteps().value(m_zoom->currentIndex()).second <= 0)
        renderPreview();
    // The resize is watched, not consumed, so the scroll area still handles it.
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
        // Home and End turn pages with Ctrl; without it they do nothing here and are not passed
        // on.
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

bool ReportWindow::printPages(
    const report::Document &doc, Printer &printer, const QString &jobPath, PageRange range)
{
    // The range counts from 1, and 0 leaves an end open. For a document of 5 pages, 2 to 9 gives
    // first = 1 and last = 4, so pages 2 to 5 are printed.
    const int first = range.from > 0 ? range.from - 1 : 0;
    const int last = range.to > 0 ? std::min(range.to, doc.pageCount()) - 1 : doc.pageCount() - 1;
    printer.beginJob(jobPath);
    printer.setLandscape(doc.pageSize.width() > doc.pageSize.height());
    for (int page = first; page <= last; ++page)
        printer.paintSheet([&doc, page](QPainter &painter, double unitsPerPoint) {
            report::paintPage(painter, doc, page, unitsPerPoint);
        });
    return printer.endDoc();
}

bool ReportWindow::writePdf(const report::Document &doc, const QString &path, const QString &title)
{
    QPdfWriter writer(path);
    writer.setTitle(title.trimmed());
    writer.setCreator(u"Spurwerk"_s);
    writer.setResolution(600);
    // Set before the painter begins, so that the first page already has the right direction.
    // Without margins the origin is the corner of the sheet, as in the preview.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
        doc.pageSize.width() > doc.pageSize.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    // Dots per point: 600 / 72 = 8.33.
    const double scale = writer.resolution() / 72.0;
    for (int page = 0; page < doc.pageCount(); ++page) {
        // begin() has already opened the first page, so a new one is asked for from the second on;
        // otherwise the file would start with a blank sheet.
        if (page > 0 && !writer.newPage())
            return false;
        report::paintPage(painter, doc, page, scale);
    }
    return painter.end();
}

void ReportWindow::cmdDrucken_Click()
{
    PageRange range;
    if (!m_ctx.dialogs.printPages(this, m_ctx.printer, m_doc->pageCount(), range))
        return;
    Printer &printer = m_ctx.printer;
    // The PDF is mentioned after a successful job alone: a path there means the printer wrote a
    // file in place of paper, and the rider is told where it lies.
    if (!printPages(*m_doc, printer, m_ctx.paths.resolve(u"C:\\Spur\\bericht.txt"_s), range))
        m_ctx.dialogs.message(this, u"Der Bericht konnte nicht gedruckt werden."_s, windowTitle(),
            MsgButtons::Ok, MsgIcon::Exclamation);
    else if (!printer.pdfWritten().isEmpty())
        m_ctx.dialogs.message(this,
            u"Es ist kein Drucker eingerichtet.\r\nDer Bericht wurde als PDF gespeichert:\r\n%1"_s.arg(
                QDir::toNativeSeparators(printer.pdfWritten())),
            windowTitle(), MsgButtons::Ok, MsgIcon::Information);
}

QString ReportWindow::proposedPdfName() const
{
    // Replaces each run of characters that Windows forbids in file names by one dash: "KM -
    // Bericht / Grafik" becomes "KM - Bericht - Grafik.pdf". The trim afterwards removes blanks
    // such as the one ending "Strecken - Bericht ".
    static const QRegularExpression unsafe(u"[\\\\/:*?\"<>|]+"_s);
    QString name = windowTitle();
    name.replace(unsafe, u"-"_s).replace(QRegularExpression(u"\\s+"_s), u" "_s);
    name = name.trimmed();
    if (name.isEmpty())
        name = u"Bericht"_s;
    return QDir(m_ctx.paths.dataDir()).filePath(name + u".pdf"_s);
}

void ReportWindow::cmdPDF_Click()
{
    FileDialogRequest request;
    request.title = u"Als PDF speichern"_s;
    request.filter = u"PDF-Dateien (*.pdf)|*.pdf|Alle Dateien (*.*)|*.*"_s;
    request.fileName = proposedPdfName();
    QString path = m_ctx.dialogs.saveFileName(this, request);
    if (path.isEmpty())
        return;
    // A typed ending is kept, even another one; just a name without any gets .pdf.
    if (QFileInfo(path).suffix().isEmpty())
        path += u".pdf"_s;
    if (!writePdf(*m_doc, path, windowTitle()))
        m_ctx.dialogs.message(this,
            u"Die Datei %1 konnte nicht geschrieben werden."_s.arg(QDir::toNativeSeparators(path)),
            windowTitle(), MsgButtons::Ok, MsgIcon::Exclamation);
}
