#pragma once

#include "channelconfig.h"
#include "configrecords.h"
#include "lcdconfig.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

// The complete configuration of one 24-channel dimmer. A plain value type:
// every list has its fixed count whenever a record leaves the constructor or
// one of the codecs.
class DimmerConfig
{
public:
    static constexpr int ChannelCount = 24;
    static constexpr int SceneCount = 128;
    static constexpr int CurveCount = 10;
    static constexpr int ArtnetCount = 3;
    static constexpr int ReservedCount = 3;
    static constexpr int MaxProgramSteps = 64;
    static constexpr int NameBytes = 32;

    DimmerConfig();

    QHostAddress address;
    QString name;
    bool passwords = false;
    QString admin;
    QString expert;
    QString user;
    QList<quint8> reserved;
    QHostAddress ip;
    QHostAddress netmask;
    QHostAddress gateway;
    FanConfig fancfg;
    QList<SceneConfig> scenes;
    LcdConfig lcdcfg;
    QList<quint8> programscenes;
    quint8 nosignalaction = 1;
    quint8 nosignalscene = 1;
    QList<ArtnetConfig> artnet;
    QList<ChannelConfig> channels;
    QList<CurveConfig> curves;

    // Replaces levels and times of scene `index` (0-based); other indexes are ignored.
    void setScene(int index, const SceneConfig &scene);

    // The file document (.cfg707). Cannot fail.
    QByteArray toJson() const;
    // Fills the record from a file document. On failure `error` holds the
    // reason and the record is unchanged; on success `error` is untouched.
    bool fromJson(const QByteArray &bytes, QString &error);

    static CurveConfig defaultCurve(int type);
    // Display name -> ChannelConfig::Merge value (MERGE_ANALOG has no name).
    static QMap<QString, int> mergeModeNames();
    // Key name -> LcdConfig::ResumeScreen value, from the enumeration's meta data.
    static QMap<QString, int> resumeScreenNames();

    bool operator==(const DimmerConfig &other) const;
    bool operator!=(const DimmerConfig &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(DimmerConfig)

// Registers DimmerConfig for queued signals; safe to call more than once.
void registerConfigMetaTypes();
