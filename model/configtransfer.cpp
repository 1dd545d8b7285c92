/*
 * Copies selected parts of a stored source configuration onto targets. The constructor reduces the
 * requested channel list to valid, unique, sorted indexes once, so appliedTo can index the source
 * directly. appliedTo works on a copy of the target and overwrites only the flagged groups.
 */
#include "configtransfer.h"

#include <algorithm>

ConfigTransfer::ConfigTransfer(const DimmerConfig &source, Parts parts, const QList<int> &channels)
    : m_source(source), m_parts(parts)
{
    // Each channel once, in channel order, and only channels the source has.
    for (int channel : channels) {
        // Negative, out-of-range and repeated indexes are dropped: with 24 source channels, {5, 2,
        // 5, 30, -1} keeps {5, 2}, which the sort turns into {2, 5}.
        if (channel >= 0 && channel < source.channels.size() && !m_channels.contains(channel))
            m_channels.append(channel);
    }
    std::sort(m_channels.begin(), m_channels.end());
}

DimmerConfig ConfigTransfer::appliedTo(const DimmerConfig &target) const
{
    DimmerConfig result = target;
    if (m_parts & ChannelSettings) {
        for (int index : m_channels) {
            // The target may hold fewer channels than the source; those indexes are skipped rather
            // than added.
            if (index >= result.channels.size())
                continue;
            // at() stays in range because the constructor kept only indexes below the source's
            // channel count.
            const ChannelConfig &from = m_source.channels.at(index);
            ChannelConfig &to = result.channels[index];
            // The patch numbers (offsets) stay: they are what sets one dimmer
            // of the rig apart from the next.
            to.merge = from.merge;
            to.curve = from.curve;
            to.preheat = from.preheat;
            to.maxcurrent = from.maxcurrent;
            to.maxvoltage = from.maxvoltage;
            to.dmxlimit = from.dmxlimit;
            to.precision = from.precision;
        }
    }
    if (m_parts & NoSignal) {
        result.nosignalaction = m_source.nosignalaction;
        result.nosignalscene = m_source.nosignalscene;
    }
    if (m_parts & Fan)
        result.fancfg = m_source.fancfg;
    if (m_parts & Lcd)
        result.lcdcfg = m_source.lcdcfg;
    if (m_parts & ArtnetInputs)
        result.artnet = m_source.artnet;
    // The whole list is replaced, so the target ends up with as many curves as the source.
    if (m_parts & Curves)
        result.curves = m_source.curves;
    if (m_parts & ScenesAndProgram) {
        // Scenes and program are copied together because one flag covers both.
        result.scenes = m_source.scenes;
        result.programscenes = m_source.programscenes;
    }
    return result;
}
