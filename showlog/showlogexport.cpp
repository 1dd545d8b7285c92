/*
 * Writes events and measurement samples as CSV. Each builds one text row per record, and
 * writeLines encodes the header and rows as UTF-8 with a CRLF after each. Quoting and time text
 * come from ShowEventText. The write goes through QSaveFile, and its error text is reported when
 * error is non-null.
 */
#include "showlogexport.h"

#include "ipv4address.h"

#include <QSaveFile>
#include <QStringList>

namespace {

// RFC 4180 ends every record, the last one too, with CRLF.
const QByteArray LineEnd = QByteArrayLiteral("\r\n");

bool writeLines(const QString &fileName, const QString &header, const QStringList &rows,
                QString *error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The whole file is built in memory and written in one call.
    QByteArray data = header.toUtf8() + LineEnd;
    for (const QString &row : rows)
        data += row.toUtf8() + LineEnd;
    // On a short write or a failed commit, the error text is taken and cancelWriting discards the
    // new file, so any earlier file stays.
    if (file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

// A measured value as a spreadsheet reads it: a dot for the decimals,
// whatever the desktop's language.
QString number(double v)
{
    // QString::number always uses a dot and gives up to 10 significant digits, so 230.5 becomes
    // "230.5".
    return QString::number(v, 'g', 10);
}

} // namespace

bool ShowLogExport::writeEvents(const QString &fileName, const QList<ShowEvent> &events,
                                QString *error)
{
    QStringList rows;
    rows.reserve(events.size());
    for (const ShowEvent &e : events)
        rows.append(ShowEventText::csvRow(e));
    return writeLines(fileName, ShowEventText::csvHeader(), rows, error);
}

bool ShowLogExport::writeMeasurements(const QString &fileName,
                                      const QList<MeasurementSample> &samples, QString *error)
{
    QStringList header = {QStringLiteral("time"), QStringLiteral("address"),
                          QStringLiteral("name")};
    header += MeasurementSample::valueNames();
    QStringList rows;
    rows.reserve(samples.size());
    for (const MeasurementSample &s : samples) {
        QStringList fields = {ShowEventText::csvField(ShowEventText::isoTime(s.time)),
                              ShowEventText::csvField(dottedIPv4(s.address)),
                              ShowEventText::csvField(s.name)};
        // The value columns follow MeasurementSample's own order, ValueCount of them, unquoted,
        // matching valueNames in the header.
        for (int i = 0; i < MeasurementSample::ValueCount; ++i)
            fields.append(number(s.value(i)));
        rows.append(fields.join(QLatin1Char(',')));
    }
    return writeLines(fileName, header.join(QLatin1Char(',')), rows, error);
}
