#pragma once

#include "configlist.h"
#include "deviceinfo.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

class ChannelsWidget;
class ConnectionManager;
class FileCommands;
class GraphicPreviewWidget;
class QWidget;

// Finding dimmers: Discover (after the question that clears the current
// connections), the choice of the found dimmers and their passwords, the
// networks Discover asks and a dimmer added by its address. Its boxes open
// over `window`; the requests go out through `Requests`.
class DiscoveryCommands : public QObject
{
    // Its texts are the window's own, translated in the window's context.
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    struct Requests
    {
        // Asks the manager for a search of every network in the scope.
        std::function<void()> search;
        // Asks the manager to log in to the chosen dimmers (and to download
        // their configurations when the flag is set).
        std::function<void(const QList<QPair<DeviceInfo, QString>> &, bool)> connectTo;
        // Asks the manager for a search of one address.
        std::function<void(const QHostAddress &)> searchAddress;
        // Closes the wait box when it is open.
        std::function<void()> closeWaitBox;
    };

    DiscoveryCommands(QWidget *window, ConfigList *list, ConnectionManager *manager,
                      ChannelsWidget *channels, GraphicPreviewWidget *preview, FileCommands *files,
                      Requests requests);

    void searchDevices();
    // The answers of a search (or of a log-in that some passwords failed).
    void devicesFound(const QList<DeviceInfo> &_devs, bool wrongPasswds);
    void showNetworkDialog();
    void addDimmerByAddress();
    // The answers of a search of one address (Add dimmer by address).
    void addressSearched(const QHostAddress &addr, const QList<DeviceInfo> &_devs);
    // Hands the stored network choices to the manager for every later search.
    void applyDiscoveryScope();

private:
    using EntryId = ConfigList::Id;

    QWidget *m_window;
    ConfigList *m_list;
    ConnectionManager *m_manager;
    ChannelsWidget *m_channels;
    GraphicPreviewWidget *m_preview;
    FileCommands *m_files;
    Requests m_requests;
};
