/*
 * Backs HostNetwork::system() with the operating system's own interface list, copying each
 * interface's name, address entries and loopback flag.
 */
#include "hostnetwork.h"

#include <QNetworkInterface>

namespace {

class SystemHostNetwork : public HostNetwork
{
public:
    QList<HostInterface> interfaces() const override
    {
        QList<HostInterface> result;
        const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
        for (const QNetworkInterface &iface : all)
            result.append({iface.name(), iface.addressEntries(),
                           iface.flags().testFlag(QNetworkInterface::IsLoopBack)});
        return result;
    }
};

} // namespace

const HostNetwork &HostNetwork::system()
{
    // Built once on the first call (a function-local static is initialised thread-safely) and kept
    // until the program ends.
    static const SystemHostNetwork network;
    return network;
}
