#pragma once
// "Geräte und Ordner": the folders watched for new rides, and whether devices plugged in are
// looked at. Kept in the diary's settings (DeviceWatch::foldersKey, devicesKey).

#include <QDialog>

struct AppContext;
class QCheckBox;
class QListWidget;

class FrmGeraete : public QDialog
{
    Q_OBJECT
public:
    FrmGeraete(AppContext &ctx, QWidget *parent = nullptr);

    // The settings as stored: the folders, and whether devices are looked for (on when never set).
    static QStringList folders(AppContext &ctx);
    static bool devices(AppContext &ctx);

    void cmdOrdnerNeu_Click();
    void cmdOrdnerWeg_Click();
    void cmdOK_Click();

private:
    AppContext &m_ctx;
    QListWidget *m_lstOrdner;
    QCheckBox *m_chkGeraete;
};
