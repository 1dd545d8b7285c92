#pragma once

// What differs between two configurations of one dimmer, field by field, in
// the words and the order of the editor: the Devices list (the name), then the
// Channels, Programming and Settings pages. Runs of the same change (a changed
// default over all 128 scenes, a patch renumbered over a block of channels)
// are folded into one line.

#include "dimmerconfig.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

// One of the payloads a configuration travels in: an upload that a dimmer did
// not take whole is named by the part that differs afterwards.
struct ConfigPart
{
    enum Kind { SceneBlock, Program, Curve, General }; // in the order of an upload

    Kind kind = General;
    int index = 0; // scene block 0..3 or curve 0..9; 0 for the others

    // "general settings", "scene block 2 (scenes 33–64)", "program", "curve User1"
    QString text() const;

    bool operator==(const ConfigPart &o) const { return kind == o.kind && index == o.index; }
    bool operator!=(const ConfigPart &o) const { return !(*this == o); }
    bool operator<(const ConfigPart &o) const
    {
        return kind != o.kind ? kind < o.kind : index < o.index;
    }
};

// One changed field, or one folded run of the same change.
struct ConfigDifference
{
    enum Page { Devices, Channels, Programming, Settings }; // the order of the window

    Page page = Settings;
    QString place;    // "channel 5", "scenes 1–128", "curve User1, point 7"; may be empty
    QString field;    // "DMX1 address", "fade time"; may be empty (scene levels)
    QString oldValue; // as the editor shows it: "5", "0 %", "00:02", "192.168.0.20"
    QString newValue;
    QList<ConfigPart> parts; // the payloads that carry the field, sorted

    // "Channels, channel 5: DMX1 address 5 → 105", translated.
    QString text() const;
    static QString pageName(Page page);
};

// The differences from `before` to `after`. Two comparisons are offered:
//
// - AllFields: every setting of the records, as the editor and the file hold
//   them. For two configuration files, or before a send.
// - WireFields: only what a dimmer can store and give back, so that a
//   configuration read back after a send shows no difference where the
//   dimmer was given all it can hold. Both sides are first brought to
//   wireForm(): the name as its 32 Latin-1 bytes, passwords as their 16-bit
//   numbers, addresses as IPv4 values, enumerations in their 8 bits, at most
//   64 program steps, 13 set points of a user curve and none of a built-in
//   curve (a dimmer keeps those fixed).
//
// Neither looks at `address` (where the record was reached or is to be sent,
// which is no setting of the dimmer: a local entry carries 127.0.0.1) nor at
// `reserved` (bytes a dimmer gives, never takes).
class ConfigComparison
{
    Q_DECLARE_TR_FUNCTIONS(ConfigComparison)

public:
    enum Mode { AllFields, WireFields };

    ConfigComparison(const DimmerConfig &before, const DimmerConfig &after, Mode mode = AllFields);

    const QList<ConfigDifference> &differences() const { return m_differences; }
    bool isEmpty() const { return m_differences.isEmpty(); }
    // One translated line per difference, in page order.
    QStringList lines() const;
    // The payloads that hold at least one difference, in upload order.
    QList<ConfigPart> parts() const;

    // `config` as a dimmer holds it after taking it whole: what a read-back
    // gives when nothing was lost on the way.
    static DimmerConfig wireForm(const DimmerConfig &config);

private:
    QList<ConfigDifference> m_differences;
};
