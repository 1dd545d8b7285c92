#pragma once

#include "statusinfo.h"

#include <QJsonObject>
#include <QString>

// The status records as JSON objects whose keys are their field names, and
// as a short text for people.
QJsonObject channelInfoToJson(const ChannelInfo &channel);
QJsonObject errorFlagsToJson(const ErrorFlags &flags);
QJsonObject statusInfoToJson(const StatusInfo &status);
QString statusInfoToText(const StatusInfo &status);
// The status on one line of tab-separated fields, without line break:
// name, frequency, phase voltages, temperatures, current, fans, alarms and
// the 24 output levels.
QString statusInfoToLine(const StatusInfo &status);
