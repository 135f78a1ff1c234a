#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <Qt>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// Menus are tables, as controls are: object name, caption and, for a submenu, its entries.
namespace menus {

struct Item
{
    QString name; // object name of the action or submenu; may be empty for a separator
    QString caption; // "-" is a separator
    QList<Item> items = {}; // a submenu's entries
};

// Adds the menu `caption` with its entries to `bar`. Every action, those of submenus
// included, is recorded in `actions` under its object name.
QMenu *add(QMenuBar *bar, const QString &name, const QString &caption, const QList<Item> &items,
    QHash<QString, QAction *> &actions);

// A menu bar above a window's client area, for windows that are no QMainWindow.
// `fixedSize`: the window keeps the size of the bar and the client. A client placed with
// no alignment fills the window.
void placeAbove(QWidget *window, QMenuBar *bar, QWidget *client, bool fixedSize,
    Qt::Alignment clientAlignment = Qt::AlignLeft | Qt::AlignTop);

} // namespace menus
