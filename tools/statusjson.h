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
