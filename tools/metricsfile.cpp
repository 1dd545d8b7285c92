/*
 * Renders a list of dimmers as Prometheus text gauges and writes that text to a file. render walks
 * the fixed family table and emits HELP and TYPE lines for each family. It then adds samples for
 * every dimmer, one per phase, sensor, fan, channel or alarm, each labelled with the dimmer's
 * address and escaped name. write replaces the target file in a single commit.
 */
#include "metricsfile.h"

#include <QSaveFile>

namespace {

struct Family
{
    const char *name;
    const char *help;
};

// The order of this table is the order of families in the output. render picks samples by
// comparing these names, so renaming an entry here alone leaves its family with headers but no
// samples.
const Family Families[] = {
    {"zq707_up", "1 while the dimmer answers its status polls."},
    {"zq707_phase_voltage_volts", "Mains voltage of each phase."},
    {"zq707_current_amperes", "Load current of the dimmer."},
    {"zq707_frequency_hertz", "Mains frequency."},
    {"zq707_temperature_celsius", "Temperature of each sensor."},
    {"zq707_fan_running", "1 while the fan runs."},
    {"zq707_channel_output_ratio", "Output level of each channel, 0 to 1."},
    {"zq707_alarm_active", "1 for each alarm active now."},
};

QString number(double value)
{
    // Ten significant digits, in the shorter of fixed or exponential notation; 50.3 prints as
    // "50.3".
    return QString::number(value, 'g', 10);
}

QString addressText(const QHostAddress &address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : address.toString();
}

} // namespace

QString MetricsFile::escapeLabel(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('"'))
            out += QLatin1String("\\\"");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else
            out += c;
    }
    return out;
}

QString MetricsFile::render(const QList<Dimmer> &dimmers)
{
    QString text;
    for (const Family &family : Families) {
        const QString name = QLatin1String(family.name);
        text +=
            QStringLiteral("# HELP %1 %2\n# TYPE %1 gauge\n").arg(name, QLatin1String(family.help));
        for (const Dimmer &d : dimmers) {
            const QString base = QStringLiteral("address=\"%1\",name=\"%2\"")
                                     .arg(addressText(d.address), escapeLabel(d.name));
            // Appends one sample line, built from the family name, the dimmer's base labels, any
            // extra labels and the formatted value.
            const auto line = [&text, &name, &base](const QString &labels, double value) {
                text += name + QLatin1Char('{') + base + labels + QLatin1String("} ") +
                        number(value) + QLatin1Char('\n');
            };
            if (name == QLatin1String("zq707_up")) {
                line(QString(), d.up ? 1 : 0);
                continue;
            }
            // A down dimmer yields only its up sample of 0, and no series in any other family.
            if (!d.up)
                continue; // no reading is better than a stale one
            const StatusInfo &s = d.status;
            if (name == QLatin1String("zq707_phase_voltage_volts")) {
                // Labels count phases from 1; voltages are written as stored, without scaling.
                for (int p = 0; p < s.phaseVoltages.size(); ++p)
                    line(QStringLiteral(",phase=\"%1\"").arg(p + 1), s.phaseVoltages.at(p));
            } else if (name == QLatin1String("zq707_current_amperes")) {
                // Current, frequency and temperatures are held in tenths, so a stored 503 is
                // written as 50.3.
                line(QString(), s.current / 10.0);
            } else if (name == QLatin1String("zq707_frequency_hertz")) {
                line(QString(), s.frequency / 10.0);
            } else if (name == QLatin1String("zq707_temperature_celsius")) {
                for (int i = 0; i < s.temperatures.size(); ++i)
                    line(QStringLiteral(",sensor=\"%1\"").arg(i + 1), s.temperatures.at(i) / 10.0);
            } else if (name == QLatin1String("zq707_fan_running")) {
                for (int i = 0; i < s.fans.size(); ++i)
                    line(QStringLiteral(",fan=\"%1\"").arg(i + 1), s.fans.at(i) != 0 ? 1 : 0);
            } else if (name == QLatin1String("zq707_channel_output_ratio")) {
                for (int c = 0; c < s.channels.size(); ++c)
                    line(QStringLiteral(",channel=\"%1\"").arg(c + 1),
                         qBound(0, int(s.channels.at(c).output), 1000) / 1000.0);
            } else if (name == QLatin1String("zq707_alarm_active")) {
                // Each active alarm gives one sample of 1, with its event and place escaped like
                // the name.
                for (const ShowEvent &alarm : d.alarms)
                    line(QStringLiteral(",event=\"%1\",place=\"%2\"")
                             .arg(escapeLabel(alarm.event), escapeLabel(alarm.place)),
                         1);
            }
        }
    }
    return text;
}

bool MetricsFile::write(const QString &path, const QString &text, QString *error)
{
    // QSaveFile writes a temporary file beside `path` and renames it over
    // `path` on commit, so a collector never reads half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // error may be null, in which case only the false return reports the failure.
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(text.toUtf8());
    // QSaveFile remembers an earlier write failure and then fails the commit, so a short write
    // shows up here and leaves the old file in place.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
