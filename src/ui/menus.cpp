/*
 * Builds menus from nested tables and sets a menu bar above a plain widget. addItems() calls
 * itself for submenus and fills one shared hash of actions, so names have to be unique across all
 * menus that use it: a later entry replaces an earlier one.
 */
#include "ui/menus.h"

#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace menus {

namespace {

void addItems(QMenu *menu, const QList<Item> &items, QHash<QString, QAction *> &actions)
{
    for (const Item &item : items) {
        QAction *action = nullptr;
        // Checked first, so "-" is a separator even if it has entries; an empty entry list makes a
        // plain action.
        if (item.caption == u"-"_s) {
            action = menu->addSeparator();
        } else if (!item.items.isEmpty()) {
            QMenu *sub = menu->addMenu(item.caption);
            sub->setObjectName(item.name);
            addItems(sub, item.items, actions);
            action = sub->menuAction();
        } else {
            action = menu->addAction(item.caption);
        }
        if (item.name.isEmpty())
            continue;
        action->setObjectName(item.name);
        actions.insert(item.name, action);
    }
}

} // namespace

QMenu *add(QMenuBar *bar, const QString &name, const QString &caption, const QList<Item> &items,
    QHash<QString, QAction *> &actions)
{
    QMenu *menu = bar->addMenu(caption);
    menu->setObjectName(name);
    addItems(menu, items, actions);
    return menu;
}

void placeAbove(
    QWidget *window, QMenuBar *bar, QWidget *client, bool fixedSize, Qt::Alignment clientAlignment)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(bar);
    layout->addWidget(client, 0, clientAlignment);
    // The window then follows the layout's size hint and cannot be resized by the user.
    if (fixedSize)
        layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace menus
