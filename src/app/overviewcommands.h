#pragma once
// The overview's commands in one table: which window each opens and how.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <variant>

struct AppContext;
class QWidget;

enum class ShowMode { Modal, Modeless, ModalWithoutOwner };

using WindowFactory = std::function<QWidget *(AppContext &, QWidget *owner)>;

// One row per window, written with designated initializers: what is not named is false.
struct WindowCommand
{
    QString id; // the window's object name
    ShowMode show = ShowMode::Modal;
    bool busy = false; // hourglass while the window is opened
    bool refreshFirst = false; // browsers: refresh and move to the last record first
    bool flag = false; // sets DBOpened
    bool needsDiary = false; // the window reads or writes the diary
    WindowFactory create = {};
};
struct ReportCommand
{
    QString templateName;
    QString title;
};

namespace overview {
// What the overview does itself.
enum class Action { Quit, Import, Devices, About, Backup, Restore };
// A row of reportCommands().
struct Report
{
    int index = 0;
};
// A command of a menu item or button: nothing (a separator), a window by its id (a row of
// windowCommands()), a report or an action of the overview.
using Command = std::variant<std::monostate, QString, Report, Action>;
} // namespace overview

struct MenuEntry
{
    QString name; // object name of the menu item or button
    QString caption; // "&Neue TE..."; "-" is a separator
    overview::Command command = {};
};

struct MenuDef
{
    QString name;
    QString caption;
    QList<MenuEntry> items;
};

// A further part of the overview's status line (form, worn parts): its text for today,
// empty when it has nothing to say.
using StatusPart = std::function<QString(AppContext &, const QDate &today)>;

namespace overview {
const QList<WindowCommand> &windowCommands();
const WindowCommand *windowCommand(const QString &id);
const QList<ReportCommand> &reportCommands();
const QList<MenuDef> &menus();
// The parts of the status line after the week, in order.
const QList<StatusPart> &statusParts();
} // namespace overview
