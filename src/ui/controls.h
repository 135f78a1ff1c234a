#pragma once
// Small pieces the windows share: key filters that see only keys typing a
// character, focus handlers that ignore the window losing activation, and a
// several-line box with a character limit.

#include <QFont>
#include <QPlainTextEdit>
#include <QWidget>
#include <functional>

// Called with the character code of a typed key (8 for Backspace); returns the
// code to keep, or 0 to discard the key. Keys without a character and pasted text pass.
using KeyPressHandler = std::function<int(int keyAscii)>;
void onKeyPress(QWidget *box, KeyPressHandler handler);

// The decimal mode of NumKeyFilter on a box.
void installNumKeyFilter(QWidget *box);

// Focus moving between controls, not the window losing activation to a message box.
void onGotFocus(QWidget *box, std::function<void()> handler);
void onLostFocus(QWidget *box, std::function<void()> handler);

// The font a little smaller, half a point at a time down to 6.5 points, until `text`
// plus `margins` fits into `width`: for display boxes whose design was measured for a
// narrower type.
QFont fontToFit(QFont font, const QString &text, int width, int margins);

// The designs were measured for a narrower font than ours: a display box (weekday, long
// date, speed) widens to show its whole text, up to `right` (pixels), and returns to its
// designed width when that suffices.
void showWhole(QWidget *box, const QString &text, int right);

// A box of several lines that accepts at most maxLength characters (0: no limit).
class MultiLineBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit MultiLineBox(QWidget *parent = nullptr);
    void setMaxLength(int length)
    {
        m_maxLength = length;
        showLength();
    }
    int maxLength() const { return m_maxLength; }
    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // Characters a typed or pasted text may add: up to the limit, and for a text already
    // longer than the limit (an old diary's note) as many as the selection it replaces.
    int room() const;
    // A text longer than the limit says so in the tool tip.
    void showLength();
    int m_maxLength = 0;
    QString m_ownToolTip; // the tool tip without the length
    QString m_shownToolTip;
};

// The text of a line box, combo box or several-line box; empty for other widgets.
QString boxText(const QWidget *box);
void setBoxText(QWidget *box, const QString &text);
