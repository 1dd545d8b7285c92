#pragma once

#include "discoveryscope.h"
#include "hostnetwork.h"

#include <QDialog>
#include <QList>
#include <QStringList>

namespace Ui {
class NetworkDialog;
}

// Devices > Network...: where Discover asks. A tick box per IPv4 interface of
// the host (all ticked unless left out before) and a list of extra addresses
// and subnets, each checked as it is typed. Says so when the environment
// variable of the connection manager overrides the choices.
class NetworkDialog : public QDialog
{
    Q_OBJECT

public:
    // The settings keys of the choices (string lists).
    static constexpr const char *ExcludedInterfacesKey = "discoveryExcludedInterfaces";
    static constexpr const char *ExtraAddressesKey = "discoveryExtraAddresses";

    NetworkDialog(const DiscoveryScope &scope, const HostNetwork &network,
                  QWidget *parent = nullptr);
    ~NetworkDialog() override;

    // The choices as the dialog shows them now. Interfaces left out earlier
    // that are not on the host at the moment stay left out.
    DiscoveryScope scope() const;

    // The choices kept in the per-user settings store, and storing them.
    static DiscoveryScope storedScope();
    static void storeScope(const DiscoveryScope &scope);

private slots:
    void addAddress();
    void removeAddress();
    void updateAddressField();

private:
    void fillInterfaces(const QList<HostInterface> &interfaces);
    void appendEntry(const QString &text);
    void showOverride();

    Ui::NetworkDialog *ui;
    DiscoveryScope m_original;
    QStringList m_shownInterfaces;
};
