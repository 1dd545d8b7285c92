#pragma once

#include "deviceinfo.h"
#include "dimmerconfig.h"

#include <QHostAddress>
#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPointer>
#include <QSignalMapper>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>

class ChannelsWidget;
class QCloseEvent;
class ConnectionManager;
class QListWidgetItem;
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

    // The configuration list, in row order.
    const QList<DimmerConfig> &configurations() const { return m_configs; }

    // Replaces the desktop's URL opener used for the manual (the window takes
    // ownership); for tests.
    void setUrlOpener(UrlOpener *opener);

    // The folders searched for the PDF manual, in order: "manuals" beside the
    // program, then the installed data folders.
    static QStringList manualFolders();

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
    void changeLanguage(int _language);
    void showAbout();
    void showManual();
    void showContact();
    void showAsFullScreen();
    void readConfig();
    void sendConfig();
    void loadConfig();
    void saveConfig();
    void copyConfig();
    void pasteConfig();
    void currentDimmerChanged(int _index);
    void addNewLocalConfig();
    void openConfig();
    void searchDevices();
    void changeDimmerName(QListWidgetItem *item);
    void showNetworkDialog();
    void addDimmerByAddress();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void startConnectionManager();
    void connectWindow();
    void connectNetworkActions();
    // Hands the stored network choices to the manager for every later search.
    void applyDiscoveryScope();

    // The dimmers the channel monitor shows, as item-dialog lines; false (with
    // the "Connection error" box) when there is none.
    bool connectedDeviceLines(QStringList &lines, QList<QHostAddress> &addresses);
    // The file chosen in the open dialog (empty when cancelled); remembers its folder.
    QString askOpenFileName();
    void rememberFolder(const QString &fileName);
    // Index of the entry that is the same as `config` (name, address, ip), or -1.
    int findEntry(const DimmerConfig &config) const;
    static bool sameEntry(const DimmerConfig &a, const DimmerConfig &b);
    // Replaces the entry that is the same as `config` after the "Config"
    // question; true on Yes.
    bool askOverwrite(const DimmerConfig &config);
    // The editor pages stop pointing into the list before it changes.
    void detachEditors();
    // Rebuilds every row from the list, makes `current` the current row and
    // hands the current entry to the editors.
    void rebuildRows(int current);
    // Sorts the list by name; returns the new index of entry `current`.
    int sortByName(int current);
    void relabelRow(int row);
    void refreshEditors();
    bool loadIntoCurrent(const QString &fileName);
    bool writeConfigFile(const QString &fileName, const DimmerConfig &config);

    Ui::MainWindow *ui;
    QSignalMapper m_languageMapper;
    QList<DimmerConfig> m_configs;
    DimmerConfig m_configClipboard;
    QThread m_workerThread;
    ConnectionManager *m_manager = nullptr;
    QPointer<WaitDialog> m_waitDialog;
    ChannelsWidget *m_channelsWidget = nullptr;
    std::unique_ptr<UrlOpener> m_urlOpener;
};
