#include "calc/calcshared.h"

#include "core/printtext.h"
#include "ui/twips.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStringDecoder>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace calc {

QFont designFont(double pointSize, bool bold)
{
    QFont font(u"MS Sans Serif"_s);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QByteArray fixedField(const QString &text, int width)
{
    QByteArray bytes = PrintText::toWindows1252(text.left(width));
    if (bytes.size() < width)
        bytes.append(width - bytes.size(), ' ');
    return bytes;
}

QString fieldText(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1252");
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QMenuBar *buildMenu(QWidget *window, const QString &menuName, const QString &caption,
    const QList<MenuItemDef> &items, QHash<QString, QAction *> &actions)
{
    auto *bar = new QMenuBar(window);
    bar->setObjectName(u"menuBar"_s);
    QMenu *menu = bar->addMenu(caption);
    menu->setObjectName(menuName);
    for (const MenuItemDef &item : items) {
        if (item.name.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(item.caption);
        action->setObjectName(item.name);
        actions.insert(item.name, action);
    }
    return bar;
}

void placeMenuAbove(QWidget *window, QMenuBar *menu, QWidget *client, bool fixedSize)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menu);
    layout->addWidget(client, 0, Qt::AlignLeft | Qt::AlignTop);
    if (fixedSize)
        layout->setSizeConstraint(QLayout::SetFixedSize);
}

void setAutoSizedText(QLabel *label, const QString &text, int designHeightTwips)
{
    label->setText(text);
    const int height = text.isEmpty() ? twips(designHeightTwips) : label->heightForWidth(label->width());
    if (height > 0)
        label->resize(label->width(), height);
}

} // namespace calc
