#pragma once

#include <QHostAddress>
#include <QString>

// The file name under which a dimmer's configuration is kept when a whole rig
// is saved into one folder: the dimmer's address, then the words of its
// label, then ".cfg707" ("192.168.0.20_Stage_left.cfg707"). The name is
// printable ASCII, holds none of / \ : * ? " < > | and never starts with '.',
// '-' or a space, so it is safe on every file system and in a shell; letters
// with accents lose them, other characters only separate words. Two dimmers
// never share a name, since their addresses differ.
QString configFileName(const QString &label, const QHostAddress &address);
