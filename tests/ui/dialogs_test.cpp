// The scripted dialogs the tests rely on, and the Qt message box with its German
// buttons, answered by clicking them.

#include "common/recordingprinter.h"
#include "common/scripteddialogs.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/printer.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// The first two tests need no window: ScriptedDialogs hands out queued answers and records the
// calls. The tests with a real message box must plan the click or key press before they open it,
// because message() blocks until the box is closed.
class DialogsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scriptedAnswersInOrder()
    {
        ScriptedDialogs d;
        // Default arguments are taken from the static type of the object, so calls through this
        // reference use those declared in Dialogs, here for the icon that is left out.
        Dialogs &base = d; // the defaults of the interface
        // Answers are used up in the order they were queued: Yes goes to the first box, Ok to the
        // second.
        d.answer(MsgAnswer::Yes);
        d.answer(MsgAnswer::Ok);
        QStringList seen;
        // Called for answered and unanswered boxes alike, which is why all five texts are expected
        // in `seen`.
        d.onMessage = [&](const ScriptedDialogs::Call &c) { seen << c.text; };
        QCOMPARE(
            d.message(nullptr, u"Eins"_s, u"Frage"_s, MsgButtons::YesNo, MsgIcon::Question), MsgAnswer::Yes);
        QCOMPARE(base.message(nullptr, u"Zwei"_s, QString(), MsgButtons::OkCancel), MsgAnswer::Ok);
        QCOMPARE(d.unanswered, 0);
        // Nothing queued: the last button of the box.
        QCOMPARE(base.message(nullptr, u"Drei"_s, QString(), MsgButtons::YesNo), MsgAnswer::No);
        QCOMPARE(base.message(nullptr, u"Vier"_s, QString(), MsgButtons::OkCancel), MsgAnswer::Cancel);
        QCOMPARE(base.message(nullptr, u"Fünf"_s, QString(), MsgButtons::Ok), MsgAnswer::Ok);
        // Counts the boxes that found the queue empty: Drei, Vier and Fünf.
        QCOMPARE(d.unanswered, 3);
        QCOMPARE(seen, (QStringList {"Eins", "Zwei", "Drei", "Vier", u"Fünf"_qs}));

        const QList<ScriptedDialogs::Call> calls = d.messages();
        QCOMPARE(calls.size(), 5);
        QCOMPARE(calls[0].title, u"Frage"_s);
        QCOMPARE(calls[0].buttons, MsgButtons::YesNo);
        QCOMPARE(calls[0].icon, MsgIcon::Question);
        QCOMPARE(calls[1].title, u"Spurwerk"_s); // a box without a title
        QCOMPARE(d.lastMessage().text, u"Fünf"_qs);
    }

    void scriptedFilesAndSetup()
    {
        ScriptedDialogs d;
        RecordingPrinter printer;
        // A single file name is queued. The open dialog uses it up, so the save dialog after it
        // returns an empty string, as if cancelled; the printer setup works the same way with its
        // one true.
        d.answerFile(u"/tmp/a.bmi"_s);
        d.answerPrinterSetup(true);
        FileDialogRequest request {u"Öffnen"_s, u"Gewicht (*.bmi)|*.bmi"_s, {}, 4};
        QCOMPARE(d.openFileName(nullptr, request), u"/tmp/a.bmi"_s);
        QCOMPARE(d.saveFileName(nullptr, request), QString()); // cancelled
        QVERIFY(d.printerSetup(nullptr, printer));
        QVERIFY(!d.printerSetup(nullptr, printer));
        // Cancelled dialogs are recorded too, in call order: open, save and the two printer
        // setups.
        QCOMPARE(d.calls.size(), 4);
        QCOMPARE(d.calls[0].kind, ScriptedDialogs::Kind::Open);
        QCOMPARE(d.calls[0].request.filter, request.filter);
        QCOMPARE(d.calls[0].request.flags, 4);
        QCOMPARE(d.calls[1].kind, ScriptedDialogs::Kind::Save);
        QCOMPARE(d.calls[3].kind, ScriptedDialogs::Kind::PrinterSetup);
        // messages() picks the message boxes out of `calls`, and none of the four calls was one.
        QVERIFY(d.messages().isEmpty());
        d.clear();
        QVERIFY(d.calls.isEmpty());
    }

    void qtFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qt");
        // The input alternates label and patterns, separated by |. A label that already ends with
        // its patterns in brackets is not given them twice.
        QTest::newRow("labels with patterns") << "Gewichtsdateien (*.bmi)|*.bmi|Alle Dateien (*.*)|*.*"
                                              << "Gewichtsdateien (*.bmi);;Alle Dateien (*.*)";
        QTest::newRow("label without pattern") << "Text|*.txt"
                                               << "Text (*.txt)";
        // Qt separates the patterns of one filter by spaces, so the semicolon has to go.
        QTest::newRow("several patterns") << "Bilder|*.bmp;*.jpg"
                                          << "Bilder (*.bmp *.jpg)";
        // Rest has no pattern after it and is left out, while the complete pair before it stays.
        QTest::newRow("unpaired label dropped") << "Text|*.txt|Rest"
                                                << "Text (*.txt)";
        QTest::newRow("empty") << ""
                               << "";
    }
    void qtFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QString, qt);
        QCOMPARE(QtDialogs::qtFilter(filter), qt);
    }

    void qtMessageBox_data()
    {
        QTest::addColumn<int>("buttons");
        // Listed in sorted order, because the test sorts the captions it finds; the order of the
        // buttons in the box is not checked.
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QString>("click"); // empty: Esc
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("ok") << int(MsgButtons::Ok) << QStringList {"OK"} << "OK" << MsgAnswer::Ok;
        QTest::newRow("ok cancel: cancel") << int(MsgButtons::OkCancel) << QStringList {"Abbrechen", "OK"}
                                           << "Abbrechen" << MsgAnswer::Cancel;
        QTest::newRow("yes no: yes") << int(MsgButtons::YesNo) << QStringList {"Ja", "Nein"} << "Ja"
                                     << MsgAnswer::Yes;
        // No caption equals the empty string, so no button is found and Esc is pressed; in a box
        // without a cancel button that must answer No.
        QTest::newRow("yes no: esc") << int(MsgButtons::YesNo) << QStringList {"Ja", "Nein"} << ""
                                     << MsgAnswer::No;
    }
    void qtMessageBox()
    {
        QFETCH(int, buttons);
        QFETCH(QStringList, captions);
        QFETCH(QString, click);
        QFETCH(MsgAnswer, answer);
        QStringList seen;
        QString title, text;
        // Fires inside the event loop of the box that message() opens below. The captured locals
        // outlive it, since message() returns only after the box is closed.
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            QPushButton *target = nullptr;
            // Goes through all buttons before clicking, so that `seen` holds every caption; the
            // click closes the box.
            for (QAbstractButton *b : box->buttons()) {
                seen << b->text();
                if (b->text() == click)
                    target = static_cast<QPushButton *>(b);
            }
            if (target)
                QTest::mouseClick(target, Qt::LeftButton);
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        QtDialogs dialogs;
        QCOMPARE(dialogs.message(
                     nullptr, u"Zeile 1\r\nZeile 2"_s, QString(), MsgButtons(buttons), MsgIcon::Question),
            answer);
        seen.sort();
        QCOMPARE(seen, captions);
        QCOMPARE(title, u"Spurwerk"_s);
        // The CR LF of the message text must arrive in the box as a plain line feed.
        QCOMPARE(text, u"Zeile 1\nZeile 2"_s);
    }

    // What Qt draws itself speaks German too: its file dialog and a text box's context menu.
    void qtTextsGerman()
    {
        // Comes before the dialog and the menu are built, so that their texts are looked up with
        // the German translation in place.
        QVERIFY(installQtGerman());
        QFileDialog dialog(nullptr, u"Öffnen"_s);
        // A native file dialog is drawn by the platform and has no Qt child widgets, so the label
        // and the button box could not be found in it.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        QCOMPARE(dialog.findChild<QLabel *>(u"lookInLabel"_s)->text(), u"Suchen in:"_s);
        QStringList buttons;
        for (QAbstractButton *b : dialog.findChild<QDialogButtonBox *>()->buttons())
            buttons << b->text();
        // The & sorts before letters, which puts &Öffnen ahead of Abbrechen.
        buttons.sort();
        QCOMPARE(buttons, (QStringList {u"&Öffnen"_s, u"Abbrechen"_s}));

        QLineEdit box;
        // The caller owns this menu. Declared after the line edit, it is destroyed before it.
        const std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
        QStringList entries;
        // An action's text may carry its shortcut after a tab; only the part before the tab is
        // compared.
        for (const QAction *a : menu->actions())
            if (!a->isSeparator())
                entries << a->text().section(u'\t', 0, 0);
        QVERIFY2(entries.contains(u"&Kopieren"_s), qPrintable(entries.join(u',')));
        QVERIFY2(entries.contains(u"&Rückgängig"_s), qPrintable(entries.join(u',')));
        QVERIFY2(entries.contains(u"Alles auswählen"_s), qPrintable(entries.join(u',')));
    }

    // Menus and message boxes in the same type family as the windows.
    void oneTypeFamily()
    {
        installFontSubstitutions();
        // QFontInfo gives the family really used after substitution, whereas QFont::family() would
        // return just the requested name.
        const QString windows = QFontInfo(QFont(u"MS Sans Serif"_s, 8)).family();
        QMenu menu;
        QCOMPARE(QFontInfo(menu.font()).family(), windows);
        QString boxFamily;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            boxFamily = QFontInfo(box->findChild<QLabel *>(u"qt_msgbox_label"_s)->font()).family();
            // Return presses the OK button; without it the box would stay open and message() would
            // never return.
            QTest::keyClick(box, Qt::Key_Return);
        });
        QtDialogs dialogs;
        dialogs.message(nullptr, u"Text"_s, QString(), MsgButtons::Ok, MsgIcon::None);
        // Compared after the box is closed. If the lambda found no box, boxFamily is still empty
        // and the test fails here as well.
        QCOMPARE(boxFamily, windows);
    }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
