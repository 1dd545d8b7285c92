/*
 * Prints the show log through a HistoryReader, either its events or, with measurements, its
 * samples, as CSV or as JSON lines. runLogCommand opens the log (the default store path unless a
 * file is named), then builds one Printer that collects lines and writes them in chunks. Since,
 * until and target addresses limit both kinds of output; times are turned to UTC before they are
 * handed to the reader. An unreadable log is reported on the error stream with exit status 1;
 * otherwise the status is 0.
 */
#include "ctllog.h"

#include "ctltext.h"
#include "historyreader.h"
#include "historystore.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

QString addressText(const QHostAddress &address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : address.toString();
}

QString value(double v)
{
    // Ten significant digits in the shortest form: 230.5 stays "230.5", while a very small value
    // such as 0.000000000001 prints as "1e-12".
    return QString::number(v, 'g', 10);
}

// Printed in pieces, so that a long log does not wait in memory.
class Printer
{
public:
    // Writes whatever lies below the threshold when the printer leaves scope, so the last lines
    // reach the output at the end of runLogCommand.
    ~Printer() { flush(); }
    explicit Printer(FILE *out, bool csv) : m_out(out), m_end(csv ? "\r\n" : "\n") {}
    void line(const QString &text)
    {
        m_text += text;
        m_text += QLatin1String(m_end);
        // Flushes once the buffer passes 64 Ki characters, so memory holds at most one chunk plus
        // one line.
        if (m_text.size() > 64 * 1024)
            flush();
    }
    void flush()
    {
        // UTF-8 whatever the terminal's locale: the output is for programs.
        const QByteArray bytes = m_text.toUtf8();
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_out);
        std::fflush(m_out);
        m_text.clear();
    }

private:
    FILE *m_out;
    const char *m_end; // CSV records end in CRLF (RFC 4180)
    QString m_text;
};

void printMeasurements(const HistoryReader &reader, const CtlCommand &command, Printer &printer)
{
    QList<MeasurementSample> samples;
    for (const auto &dimmer : reader.dimmers()) {
        // With no targets every dimmer is read; otherwise a dimmer is skipped unless its IPv4
        // value equals that of one target.
        if (!command.targets.isEmpty() &&
            std::none_of(command.targets.cbegin(), command.targets.cend(),
                         [&dimmer](const QHostAddress &t) {
                             return t.toIPv4Address() == dimmer.first.toIPv4Address();
                         }))
            continue;
        samples += reader.measurements(dimmer.first, command.since.toUTC(), command.until.toUTC());
    }
    // Samples arrive dimmer by dimmer; the sort merges them by time, and being stable it keeps the
    // order in which the dimmers were read for equal times.
    std::stable_sort(
        samples.begin(), samples.end(),
        [](const MeasurementSample &a, const MeasurementSample &b) { return a.time < b.time; });
    const QStringList names = MeasurementSample::valueNames();
    // Only CSV gets a header row; each JSON line names its own fields.
    if (!command.jsonl)
        printer.line(QStringLiteral("time,address,name,") + names.join(QLatin1Char(',')));
    for (const MeasurementSample &s : qAsConst(samples)) {
        if (command.jsonl) {
            QJsonObject o;
            o.insert(QStringLiteral("time"), ShowEventText::isoTime(s.time));
            o.insert(QStringLiteral("address"), addressText(s.address));
            o.insert(QStringLiteral("name"), s.name);
            for (int i = 0; i < MeasurementSample::ValueCount; ++i)
                o.insert(names.at(i), s.value(i));
            printer.line(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
            continue;
        }
        QStringList fields = {ShowEventText::isoTime(s.time), addressText(s.address),
                              ShowEventText::csvField(s.name)};
        for (int i = 0; i < MeasurementSample::ValueCount; ++i)
            fields.append(value(s.value(i)));
        printer.line(fields.join(QLatin1Char(',')));
    }
}

} // namespace

int runLogCommand(const CtlCommand &command, FILE *out, FILE *err)
{
    const QString path = command.dbFile.isEmpty() ? HistoryStore::defaultPath() : command.dbFile;
    HistoryReader reader;
    QString error;
    if (!reader.open(path, &error)) {
        writeTo(err,
                QStringLiteral("zq707ctl: cannot read the show log %1: %2\n").arg(path, error));
        return 1;
    }
    // The CSV flag is the inverse of jsonl, so CSV records end in CRLF and JSON lines in a bare
    // LF.
    Printer printer(out, !command.jsonl);
    if (command.measurements) {
        printMeasurements(reader, command, printer);
        return 0;
    }
    EventFilter filter;
    filter.from = command.since.toUTC();
    filter.until = command.until.toUTC();
    filter.addresses = command.targets;
    filter.events = command.events;
    if (!command.jsonl)
        printer.line(ShowEventText::csvHeader());
    for (const ShowEvent &e : reader.eventsInOrder(filter))
        printer.line(command.jsonl ? ShowEventText::jsonLine(e) : ShowEventText::csvRow(e));
    return 0;
}
