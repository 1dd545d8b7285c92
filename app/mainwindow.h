#pragma once

#include "configlist.h"
#include "deviceinfo.h"
#include "dimmerconfig.h"
#include "helpcommands.h"

#include <QHostAddress>
#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>

class ChannelsWidget;
class ConfigHistory;
class EditorPages;
class FileCommands;
class GraphicPreviewWidget;
class ListCommands;
class TransferCommands;
class QCloseEvent;
class ConnectionManager;
class DiscoveryCommands;
class UrlOpener;
class WaitDialog;

namespace Ui {
class MainWindow;
}

// The program's one window: the Summary tab with the live preview and the
// Devices tab with the configuration list and its editors. Talks to the
// dimmers only through queued signals to the connection manager, which runs
// on a worker thread owned by the window.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // Opens `fileName` as a new entry of the configuration list, as "Open"
    // does after its file dialog (same messages). False when nothing was
    // added (unreadable or invalid file, or an existing entry not overwritten).
    bool openConfigFile(const QString &fileName);

    // The configuration list's records, in row order.
    QList<DimmerConfig> configurations() const { return m_list->records(); }
    // The configuration list itself.
    ConfigList *configList() const { return m_list; }
    // The undo histories of its entries.
    ConfigHistory *history() const { return m_history; }

    // Replaces the desktop's URL opener used for the manual (the window takes
    // ownership); for tests.
    void setUrlOpener(UrlOpener *opener);

    // The folders searched for the PDF manual, in order: "manuals" beside the
    // program, then the installed data folders.
    static QStringList manualFolders() { return HelpCommands::manualFolders(); }

signals:
    void connectTo(QList<QPair<DeviceInfo, QString>> _devs, bool getConfigs);
    void searchDevs();
    void downloadConfig(QHostAddress addr);
    void sendDimmerConfig(QHostAddress addr, DimmerConfig config);
    void searchAddress(QHostAddress addr);

public slots:
    void showError(QString error);
    void showWait(QString _text, int _mstimeout);
    void devicesFound(QList<DeviceInfo> _devs, bool wrongPasswds);
    void appendDeviceConfig(DimmerConfig config);
    QString prepareDimmerName(QHostAddress address, QString name);
    // The answers of a search of one address (Add dimmer by address).
    void addressSearched(QHostAddress addr, QList<DeviceInfo> _devs);

private slots:
    void showAsFullScreen();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void startConnectionManager();
    void buildConfigList();
    void connectListCommands();
    void connectFileCommands();
    void connectTransferCommands();
    void connectDiscovery();
    void connectHelp();
    void connectViews();

    Ui::MainWindow *ui;
    ConfigList *m_list = nullptr;
    ConfigHistory *m_history = nullptr;
    EditorPages *m_editors = nullptr;
    ListCommands *m_listCommands = nullptr;
    FileCommands *m_files = nullptr;
    TransferCommands *m_transfers = nullptr;
    DiscoveryCommands *m_discovery = nullptr;
    QThread m_workerThread;
    ConnectionManager *m_manager = nullptr;
    QPointer<WaitDialog> m_waitDialog;
    GraphicPreviewWidget *m_preview = nullptr;
    ChannelsWidget *m_channelsWidget = nullptr;
    HelpCommands *m_help = nullptr;
};
