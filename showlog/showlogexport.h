#pragma once

#include "measurementsample.h"
#include "showevent.h"

#include <QList>
#include <QString>

// The show log's CSV files for a report: RFC 4180, UTF-8, a header row,
// times in ISO 8601 with their offset. Written through QSaveFile, so that a
// failed export never leaves half a file in place of an earlier one.
class ShowLogExport
{
public:
    // time,address,name,event,place,state,duration_s
    static bool writeEvents(const QString &fileName, const QList<ShowEvent> &events,
                            QString *error);
    // time,address,name, then one column per measured value.
    static bool writeMeasurements(const QString &fileName, const QList<MeasurementSample> &samples,
                                  QString *error);
};
