#pragma once
// The navigation bar of a record source: first, previous, next, last and a caption.

#include <QWidget>

class QLabel;
class QToolButton;
class RecordSource;

class DataControl : public QWidget
{
    Q_OBJECT
public:
    DataControl(RecordSource &source, QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const;

    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RecordSource &m_source;
    QLabel *m_caption;
};
