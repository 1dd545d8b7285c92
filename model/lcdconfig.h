#pragma once

#include <QObject>

// Display settings of the dimmer's LCD.
class LcdConfig
{
    Q_GADGET
public:
    // Values are the device's screen numbers, hence not consecutive.
    enum ResumeScreen { Info = 2, Login = 3, Menu = 9, Programming = 21, Settings = 8, Start = 0 };
    Q_ENUM(ResumeScreen)

    bool active = false;
    quint8 saverMin = 5;
    int screen = Start;

    bool operator==(const LcdConfig &other) const
    {
        return active == other.active && saverMin == other.saverMin && screen == other.screen;
    }
    bool operator!=(const LcdConfig &other) const { return !(*this == other); }
};
