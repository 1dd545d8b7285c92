#pragma once

#include "showevent.h"
#include "statusinfo.h"

#include <QHostAddress>
#include <QList>
#include <QString>

// The rig's state in the Prometheus text exposition format, as the node
// exporter's textfile collector reads it: gauges labelled with each dimmer's
// address and name.
class MetricsFile
{
public:
    struct Dimmer
    {
        QHostAddress address;
        QString name;
        bool up = false;
        StatusInfo status;       // the last status (read only while up)
        QList<ShowEvent> alarms; // the alarms active now
    };

    static QString render(const QList<Dimmer> &dimmers);
    // `text` into `path` atomically: a temporary file in the same folder,
    // then a rename. False with the reason in `error`.
    static bool write(const QString &path, const QString &text, QString *error);
    // A label value with backslash, double quote and line feed escaped.
    static QString escapeLabel(const QString &value);
};
