#pragma once

// What a dimmer refuses of a configuration, checked before anything is sent:
// a dimmer takes an upload block by block and refuses only the bad one, so an
// upload that is not checked first leaves the dimmer with part of the new
// configuration.

#include "dimmerconfig.h"

#include <QHostAddress>
#include <QString>

// Highest value of a password (admin, expert, user) a dimmer accepts.
constexpr uint MaxPassword = 10000;

// An IPv4 address a dimmer can take as its own: not null, not 0.0.0.0, not a
// broadcast, multicast or loopback address.
bool isUsableHostAddress(const QHostAddress &address);
// An IPv4 network mask: one or more leading one bits, then only zero bits.
bool isValidNetmask(const QHostAddress &mask);
// A password text a dimmer accepts: plain decimal digits, 0..MaxPassword. An
// empty text is sent as 0 and accepted as such.
bool isValidPassword(const QString &text);

// Empty when `config` may be sent to a dimmer; otherwise a translated message
// (context "QObject") naming the first field that a dimmer would refuse, e.g.
// "ip: 0.0.0.0 is not a usable device address". `device` is the address the
// dimmer is reached at now: a dimmer simulated on this computer (reached at a
// loopback address) may keep a loopback address.
QString uploadProblem(const DimmerConfig &config, const QHostAddress &device = QHostAddress());
