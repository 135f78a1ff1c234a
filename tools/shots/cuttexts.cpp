/*
 * Measures the texts of a window's visible controls against the room the style leaves them and
 * returns one readable line for each misfit. cutTexts walks all descendants and hands each to the
 * check for its kind, which appends to one shared list. overlaps works per parent instead: it
 * turns each child into the shape of its visible text and intersects the shapes pair by pair.
 * tooLarge looks only at the size of the window. Geometry is read as it stands, so the window must
 * be laid out before a call.
 */
#include "cuttexts.h"

#include "ui/screenfit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace shots {

namespace {

// Gives the text as it appears on a control. "&&" stands for a real ampersand and is parked as
// \x01 while the single ones go, so "Save && &Exit" becomes "Save & Exit". The text itself must
// not contain \x01.
QString withoutMnemonic(QString text)
{
    text.replace(u"&&"_s, u"\x01"_s);
    text.remove(u'&');
    return text.replace(u'\x01', u'&');
}

// Builds the line for one misfit, such as lblLabels(1): "Strecke" needs 120 of 112 pixels wide.
// The dimension ends the line.
QString fault(const QWidget *w, const QString &text, int needed, int room, const char *dimension)
{
    return u"%1: \"%2\" needs %3 of %4 pixels %5"_s.arg(w->objectName(), text)
        .arg(needed)
        .arg(room)
        .arg(QLatin1String(dimension));
}

void checkLabel(const QLabel *l, QStringList &out)
{
    // Font metrics would count the tags of rich text as letters, and a label with a picture shows
    // no text, so neither is measured.
    if (l->text().isEmpty() || !l->pixmap().isNull() || Qt::mightBeRichText(l->text()))
        return;
    const QFontMetrics fm(l->font());
    const QRect room
        = l->contentsRect().marginsRemoved(QMargins(l->margin(), l->margin(), l->margin(), l->margin()));
    // A wrapped label breaks its lines to its own width, so only the height can fall short.
    // heightForWidth includes the margins and is therefore compared with the full height, not with
    // room.
    if (l->wordWrap()) {
        const int height = l->heightForWidth(l->width());
        if (height > l->height())
            out << fault(l, l->text(), height, l->height(), "high");
        return;
    }
    // A label with a buddy shows its "&" as the underline of the next letter.
    const QStringList lines = (l->buddy() ? withoutMnemonic(l->text()) : l->text()).split(u'\n');
    int widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, fm.horizontalAdvance(line));
    if (widest > room.width())
        out << fault(l, l->text(), widest, room.width(), "wide");
    // The gap between lines counts only between them: with ascent 12, descent 3 and line spacing
    // 16, two lines need 15 + 16 = 31 pixels. One pixel too many is tolerated below.
    const int height = fm.ascent() + fm.descent() + (int(lines.size()) - 1) * fm.lineSpacing();
    if (height > room.height() + 1)
        out << fault(l, l->text(), height, room.height(), "high");
}

void checkLineEdit(const QLineEdit *e, QStringList &out)
{
    if (e->text().isEmpty())
        return;
    // QLineEdit's own initStyleOption is protected, so the option is filled by hand. The style
    // works out the contents from the frame width, which must be 0 for a box without a frame.
    QStyleOptionFrame option;
    option.initFrom(e);
    option.rect = e->rect();
    option.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, e) : 0;
    option.state |= QStyle::State_Sunken;
    // The room QLineEdit paints its text in: the style's contents less its own margins of 2.
    const QRect room = e->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, e)
                           .marginsRemoved(e->textMargins())
                           .adjusted(2, 0, -2, 0);
    const QFontMetrics fm(e->font());
    // displayText() is what the box paints, which differs from text() when the echo mode hides the
    // input.
    const int width = fm.horizontalAdvance(e->displayText());
    if (width > room.width())
        out << fault(e, e->text(), width, room.width(), "wide");
    if (fm.ascent() + fm.descent() > room.height() + 1)
        out << fault(e, e->text(), fm.ascent() + fm.descent(), room.height(), "high");
}

// Three cases: check boxes and radio buttons need room beside their indicator, buttons with a
// wrapped caption need height, and other buttons need width for their widest line.
void checkButton(const QAbstractButton *b, QStringList &out)
{
    const QString text = withoutMnemonic(b->text());
    if (text.isEmpty())
        return;
    const QFontMetrics fm(b->font());
    if (qobject_cast<const QCheckBox *>(b) || qobject_cast<const QRadioButton *>(b)) {
        if (b->property("wrappedCaption").toBool())
            return; // painted over several lines where it needs to
        QStyleOptionButton option;
        option.initFrom(b);
        const bool radio = qobject_cast<const QRadioButton *>(b);
        // The contents rectangle of the style already leaves out the indicator and the gap after
        // it.
        const QRect room = b->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, b);
        const int needed = fm.horizontalAdvance(text);
        if (needed > room.width())
            out << fault(b, text, needed, room.width(), "wide");
        return;
    }
    QStyleOptionButton option;
    option.initFrom(b);
    // A style may give the default button a wider frame, which leaves less room for its caption.
    if (auto *push = qobject_cast<const QPushButton *>(b); push && push->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
    if (b->property("wrappedCaption").toBool()) {
        // The caption is broken at the width of room. The result is wider than room only if a
        // single word is too long for a line.
        const QRect used = fm.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, text);
        if (used.height() > room.height() || used.width() > room.width())
            out << fault(b, text, used.height(), room.height(), "high (wrapped)");
        return;
    }
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    if (widest > room.width())
        out << fault(b, text, widest, room.width(), "wide");
}

void checkGroupBox(const QGroupBox *g, QStringList &out)
{
    if (g->title().isEmpty())
        return;
    // As with the line edit, the option is built by hand because initStyleOption is protected. The
    // style places the title from its text, alignment and sub-controls.
    QStyleOptionGroupBox option;
    option.initFrom(g);
    option.text = g->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.textAlignment = g->alignment();
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
    const QFontMetrics fm(g->font());
    const int needed = fm.horizontalAdvance(withoutMnemonic(g->title()));
    // A title is cut when its label runs past the box or is narrower than the text. With a label
    // at 8 that is 120 wide in a box of 100, only 100 - 8 = 92 pixels show, and the smaller value
    // is reported.
    if (label.right() >= g->width() || needed > label.width())
        out << fault(g, g->title(), needed, std::min(label.width(), g->width() - label.left()), "wide");
}

// The cells of a grid: each column's header and the texts of its first rows against the
// width of the column, less the margins the item view paints its text within.
void checkTable(const QTableView *t, QStringList &out)
{
    const QAbstractItemModel *model = t->model();
    if (!model)
        return;
    const QHeaderView *header = t->horizontalHeader();
    // Item views paint a cell's text this far from each edge, so the margin is taken off twice
    // below.
    const int margin = t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
    const QFontMetrics cells(t->font());
    const QFontMetrics heads(header->font());
    // At most 200 rows are measured, which bounds the time a long table takes.
    const int rows = std::min(model->rowCount(), 200);
    for (int c = 0; c < model->columnCount(); ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
            continue;
        const int room = header->sectionSize(c) - 2 * margin;
        // A header of two lines is as wide as its wider line.
        const QString head = model->headerData(c, Qt::Horizontal).toString();
        const QStringList lines = head.split(u'\n');
        int headWidth = 0;
        for (const QString &line : lines)
            headWidth = std::max(headWidth, heads.horizontalAdvance(line));
        // The height is looked at only when the width fits, so a column gets at most one line
        // about its header.
        const int headHeight = heads.height() * int(lines.size());
        if (headWidth > room)
            out << u"%1 column %2 header: \"%3\" needs %4 of %5 pixels wide"_s.arg(t->objectName())
                       .arg(c)
                       .arg(head)
                       .arg(headWidth)
                       .arg(room);
        else if (header->isVisible() && headHeight > header->height())
            out << u"%1 column %2 header: \"%3\" needs %4 of %5 pixels high"_s.arg(t->objectName())
                       .arg(c)
                       .arg(head)
                       .arg(headHeight)
                       .arg(header->height());
        for (int r = 0; r < rows; ++r) {
            const QModelIndex index = model->index(r, c);
            const QString text = index.data().toString();
            const int needed = cells.horizontalAdvance(text);
            // A text the grid breaks into lines fits when its lines fit the row; one cut
            // short with its whole text in its tool tip can be read there.
            const QRect wrapped = cells.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, text);
            if (t->wordWrap() && wrapped.height() <= t->rowHeight(r) && wrapped.width() <= room)
                continue;
            if (t->textElideMode() != Qt::ElideNone && index.data(Qt::ToolTipRole).toString() == text)
                continue;
            if (needed > room) {
                out << u"%1 cell (%2, %3): \"%4\" needs %5 of %6 pixels wide"_s.arg(t->objectName())
                           .arg(r)
                           .arg(c)
                           .arg(text)
                           .arg(needed)
                           .arg(room);
                break; // one cut cell says it for the column
            }
        }
    }
}

// Names a control and its place in its parent, such as cmdOK (40,20 60x20). A control without an
// object name goes by its class.
QString place(const QWidget *w)
{
    const QRect g = w->geometry();
    return u"%1 (%2,%3 %4x%5)"_s
        .arg(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height());
}

// Where a control shows its text, in its parent: the ink of a label's lines as its alignment
// puts them, any other control whole. Frames, pictures, charts and scroll areas lie behind what
// is placed on them and show no text of their own there: empty.
QPainterPath textArea(const QWidget *w)
{
    QPainterPath area;
    if (qobject_cast<const QGroupBox *>(w) || qobject_cast<const QAbstractScrollArea *>(w)
        || w->inherits("QSizeGrip"))
        return area;
    // The exact class name is compared, not the inheritance: a plain QFrame counts as background,
    // while a class derived from it goes on as a control.
    const QByteArray kind = w->metaObject()->className();
    if (kind == "QWidget" || kind == "QFrame" || w->geometry().isEmpty())
        return area;
    const auto *l = qobject_cast<const QLabel *>(w);
    if (!l) {
        area.addRect(QRectF(w->geometry()));
        return area;
    }
    if (!l->pixmap().isNull() || l->text().trimmed().isEmpty())
        return area;
    const QRect room
        = l->contentsRect().marginsRemoved(QMargins(l->margin(), l->margin(), l->margin(), l->margin()));
    // Where the lines of rich or wrapped text fall isn't worked out here, so the whole text
    // rectangle stands for them.
    if (Qt::mightBeRichText(l->text()) || l->wordWrap()) {
        area.addRect(QRectF(QRect(l->mapToParent(room.topLeft()), room.size())));
        return area;
    }
    const QFontMetrics fm(l->font());
    const QStringList lines = (l->buddy() ? withoutMnemonic(l->text()) : l->text()).split(u'\n');
    // Only the top of this block is used, which follows the vertical alignment. The horizontal
    // start is worked out for each line, since lines differ in width.
    const QRect block = fm.boundingRect(room, int(l->alignment()), lines.join(u'\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int width = fm.horizontalAdvance(lines[i]);
        // With room from 10 and 100 wide, a text of 40 starts at 10 on the left, at 109 + 1 - 40 =
        // 70 on the right and at 10 + 30 = 40 in the centre. The + 1 is there because
        // QRect::right() is the last pixel inside.
        int x = room.left();
        if (l->alignment() & Qt::AlignRight)
            x = room.right() + 1 - width;
        else if (l->alignment() & Qt::AlignHCenter)
            x = room.left() + (room.width() - width) / 2;
        // addText wants the baseline, not the top, hence the ascent. The shape is made of letter
        // outlines, so two labels whose boxes overlap count only if their letters' areas meet.
        const QPoint baseline(x, block.top() + fm.ascent() + int(i) * fm.lineSpacing());
        area.addText(QPointF(l->mapToParent(baseline)), l->font(), lines[i]);
    }
    return area;
}

// Whose children are placed by the window (or its layouts) side by side: the window, plain
// containers and what a scroll area holds. A control's own parts (a combo box's list, a
// chart's read-out) lie over it by design.
bool holdsControls(const QWidget *parent, const QWidget *window)
{
    if (parent == window)
        return true;
    // The widget of a scroll area is a child of its viewport, so the scroll area is the
    // grandparent. Either parent may be null.
    if (auto *area = qobject_cast<const QScrollArea *>(
            parent->parentWidget() ? parent->parentWidget()->parentWidget() : nullptr);
        area && area->widget() == parent)
        return true;
    const QByteArray kind = parent->metaObject()->className();
    return kind == "QWidget" || kind == "QFrame" || kind == "QGroupBox";
}

} // namespace

QStringList overlaps(QWidget *window)
{
    QStringList out;
    // findChildren doesn't include the window itself, so it is put first.
    QList<QWidget *> parents {window};
    parents += window->findChildren<QWidget *>();
    for (QWidget *parent : std::as_const(parents)) {
        // isVisibleTo asks whether a widget would show if the window did. The window itself is let
        // through even while it is hidden.
        if (!parent->isVisibleTo(window) && parent != window)
            continue;
        if (!holdsControls(parent, window))
            continue;
        QList<std::pair<QWidget *, QPainterPath>> shown;
        // Dialogs with this parent are windows of their own and don't lie on it. Names starting
        // with "qt_" belong to the inner parts of Qt's widgets.
        for (QWidget *c : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!c->isWindow() && c->isVisibleTo(window) && !c->objectName().startsWith(u"qt_"_s))
                if (QPainterPath area = textArea(c); !area.isEmpty())
                    shown.append({c, area});
        for (qsizetype i = 0; i < shown.size(); ++i)
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                // Boxes of the old designs touch by a pixel or two, as drawn then.
                const QRectF both = shown[i].second.intersected(shown[j].second).boundingRect();
                // The shared area has to exceed 2 pixels in both directions: 2 x 20 passes, 3 x 3
                // is reported.
                if (both.width() > 2 && both.height() > 2)
                    out << u"%1 overlaps %2"_s.arg(place(shown[i].first), place(shown[j].first));
            }
    }
    return out;
}

// Returns an empty string when the window fits, also when it fills the room exactly. The size
// compared is that of the window without its frame.
QString tooLarge(QWidget *window)
{
    const QSize room = screenfit::room(window);
    if (window->width() <= room.width() && window->height() <= room.height())
        return {};
    return u"%1 x %2 is larger than the %3 x %4 its screen has room for"_s.arg(window->width())
        .arg(window->height())
        .arg(room.width())
        .arg(room.height());
}

QStringList cutTexts(QWidget *window, const QStringList &typedBoxes)
{
    QStringList out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Pages behind the current tab and other hidden controls are skipped, so a caller has to
        // bring them to the front and call again.
        if (!w->isVisibleTo(window) || w->objectName().startsWith(u"qt_"_s))
            continue;
        // The first matching branch takes the control. A typed box or the edit field of a combo
        // box fails its condition and matches no later branch, so it isn't checked; tool buttons
        // drop out the same way.
        if (auto *l = qobject_cast<QLabel *>(w))
            checkLabel(l, out);
        else if (auto *e = qobject_cast<QLineEdit *>(w);
                 e && !typedBoxes.contains(e->objectName()) && !e->parent()->inherits("QComboBox"))
            checkLineEdit(e, out);
        else if (auto *b = qobject_cast<QAbstractButton *>(w); b && !b->inherits("QToolButton"))
            checkButton(b, out);
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            checkGroupBox(g, out);
        else if (auto *t = qobject_cast<QTableView *>(w))
            checkTable(t, out);
    }
    return out;
}

} // namespace shots
