#pragma once

#include "configlist.h"
#include "deviceinfo.h"
#include "dimmerconfig.h"
#include "sendflow.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class ChannelsWidget;
class ConnectionManager;
class FileCommands;
class QMainWindow;

// The commands between the list and the connected dimmers: read a dimmer's
// configuration, send the current entry, send every changed entry, with the
// checks before a send (values a dimmer refuses, an IP another dimmer
// uses) and the "Compare before sending" choice. Its boxes open over
// `window`; the requests go out through `Requests`.
class TransferCommands : public QObject
{
    // Its texts are the window's own, translated in the window's context.
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    using EntryId = ConfigList::Id;

    struct Requests
    {
        // Asks the manager for the configuration of the dimmer at an address.
        std::function<void(const QHostAddress &)> download;
        // Asks the manager to upload a configuration to the dimmer at an address.
        std::function<void(const QHostAddress &, const DimmerConfig &)> upload;
        // Shows an error box.
        std::function<void(const QString &)> showError;
    };

    TransferCommands(QMainWindow *window, ConfigList *list, ConnectionManager *manager,
                     ChannelsWidget *channels, FileCommands *files, Requests requests);

    void readConfig();
    void sendConfig();
    void sendAllChanged();

    // "Compare before sending", as stored (on by default).
    static bool storedCompareBeforeSending();
    void setCompareBeforeSending(bool on);

private:
    QList<DeviceInfo> connectedDevices() const;
    // The dimmers the channel monitor shows, as item-dialog lines; false (with
    // the "Connection error" box) when there is none.
    bool connectedDeviceLines(QStringList &lines, QList<QHostAddress> &addresses);
    // Why `config` must not go to the dimmer at `target`, or empty: a value
    // the dimmer refuses, or an IP another connected dimmer already uses.
    QString sendProblem(const DimmerConfig &config, const QHostAddress &target) const;
    // Emits the upload of entry `id` to `target` and records what was sent.
    void sendEntry(EntryId id, const QHostAddress &target, bool takeOwnAddress);
    // Sends `items` through a SendFlow (with the comparison and the check
    // when "Compare before sending" is on).
    void startSend(const QList<SendFlow::Item> &items, bool many,
                   const QStringList &leftAlone = QStringList());
    void showError(const QString &error) { m_requests.showError(error); }

    QMainWindow *m_window;
    ConfigList *m_list;
    ConnectionManager *m_manager;
    ChannelsWidget *m_channels;
    FileCommands *m_files;
    Requests m_requests;
    bool m_compare = true;
};
