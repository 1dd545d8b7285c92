/*
 * Returns one fully populated DimmerConfig for the codec tests to encode, decode and compare.
 * Scene, channel and curve values are computed from their indices, so an entry written to the
 * wrong slot shows up as a mismatch.
 */
#pragma once

// A record that differs from the defaults in every field, with every list at
// its fixed count and every value inside its wire width.

#include "dimmerconfig.h"

inline DimmerConfig sampleConfig()
{
    DimmerConfig c;
    c.address = QHostAddress(QStringLiteral("10.1.2.3"));
    // The accented letter lies inside Latin-1, so the general block carries it as the single byte
    // E9.
    c.name = QStringLiteral("Stage left \u00e9");
    c.passwords = true;
    c.admin = QStringLiteral("1234");
    c.expert = QStringLiteral("42");
    // 65535 is the largest value two bytes can hold.
    c.user = QStringLiteral("65535");
    // The general block writes the reserved bytes as zeros, so round trips expect {0, 0, 0} here,
    // not these values.
    c.reserved = {7, 8, 9};
    c.ip = QHostAddress(QStringLiteral("10.1.2.3"));
    c.netmask = QHostAddress(QStringLiteral("255.255.0.0"));
    c.gateway = QHostAddress(QStringLiteral("10.1.0.1"));
    c.fancfg = FanConfig{1, 10, 40};
    for (int s = 0; s < DimmerConfig::SceneCount; ++s) {
        SceneConfig &scene = c.scenes[s];
        for (int l = 0; l < SceneConfig::LevelCount; ++l)
            scene.channels[l] = quint8(s * 7 + l + 1);
        // In-times run from 1 to 100 and their second field from 0 to 59; durations run from 200
        // down to 73 as s grows to 127.
        scene.intime = SceneTime{quint8(s % 100 + 1), quint8(s % 60)};
        scene.durtime = SceneTime{quint8(200 - s), quint8((s + 30) % 60)};
    }
    c.lcdcfg.active = true;
    c.lcdcfg.saverMin = 17;
    c.lcdcfg.screen = LcdConfig::Programming;
    // Includes the lowest and highest scene indices, 0 and 127.
    c.programscenes = {5, 0, 127, 64};
    c.nosignalaction = 4;
    c.nosignalscene = 99;
    c.artnet = {ArtnetConfig{1, 2}, ArtnetConfig{3, 4}, ArtnetConfig{15, 15}};
    for (int i = 0; i < DimmerConfig::ChannelCount; ++i) {
        ChannelConfig &ch = c.channels[i];
        ch.merge = ChannelConfig::MERGE_ISB_SMOOTH + i % 5;
        ch.curve = ChannelConfig::CurveUser1 + i % 5;
        for (int k = 0; k < ChannelConfig::OffsetCount; ++k)
            ch.offsets[k] = quint16(i * 100 + k + 300);
        ch.preheat = 1 + i % 9;
        ch.maxcurrent = quint8(1 + i % 15);
        ch.maxvoltage = quint8(30 + i);
        ch.dmxlimit = quint8(200 + i);
        ch.precision = 1;
    }
    for (int k = 0; k < DimmerConfig::CurveCount; ++k) {
        CurveConfig &curve = c.curves[k];
        for (int i = 0; i < CurveConfig::ValueCount; ++i)
            curve.values[i] = quint16((k * 37 + i * 3 + 1) % 1001);
        for (int j = 0; j < curve.setpoints.size(); ++j)
            curve.setpoints[j] = CurvePoint{quint16(j * 20 + 1), quint16((k + j * 7 + 1) % 101)};
    }
    return c;
}
