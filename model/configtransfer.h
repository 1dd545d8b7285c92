#pragma once

#include "dimmerconfig.h"

#include <QFlags>
#include <QList>

// Copies chosen parts of one dimmer's configuration into others, as "Apply
// to other entries…" does: the settings that make a rig behave alike, never
// what tells its dimmers apart. Patch numbers, the name, the addresses (IP,
// mask, gateway, where the record was reached) and the passwords are part of
// no choice and stay as the target has them.
class ConfigTransfer
{
public:
    enum Part {
        // Merge, curve, preheat, limits and double precision of the chosen
        // channels (same channel numbers on the target).
        ChannelSettings = 0x01,
        // The no-signal action and its scene.
        NoSignal = 0x02,
        Fan = 0x04,
        Lcd = 0x08,
        // The Art-Net universes (subnet and port of each input).
        ArtnetInputs = 0x10,
        // All ten curves, the user curves' set points included.
        Curves = 0x20,
        // The 128 scenes with their times, and the program.
        ScenesAndProgram = 0x40,
    };
    Q_DECLARE_FLAGS(Parts, Part)
    static constexpr Parts AllParts = Parts(0x7f);

    // Copies `parts` of `source`; `channels` (0-based) are the channels whose
    // settings ChannelSettings copies.
    ConfigTransfer(const DimmerConfig &source, Parts parts, const QList<int> &channels);

    Parts parts() const { return m_parts; }
    const QList<int> &channels() const { return m_channels; }

    // `target` with the chosen parts of the source.
    DimmerConfig appliedTo(const DimmerConfig &target) const;

private:
    DimmerConfig m_source;
    Parts m_parts;
    QList<int> m_channels;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ConfigTransfer::Parts)
