#pragma once

// The configuration payloads exchanged with a dimmer: general block, scene
// blocks, program block and curve blocks, all little-endian.

#include "dimmerconfig.h"

#include <QByteArray>
#include <QList>

namespace ConfigCodec {
constexpr int GeneralBlockSize = 524;
constexpr int ChannelEntrySize = 19;
constexpr int SceneEntrySize = 28;
constexpr int ScenesPerBlock = 32;
constexpr int SceneReplySize = ScenesPerBlock * SceneEntrySize; // 896
constexpr int SceneBlockSize = 1 + SceneReplySize;              // 897
constexpr int ProgramBlockSize = 65;
constexpr int CurveSetpointCount = 13;
constexpr int CurveReplySize = 2 * 256 + 4 * CurveSetpointCount; // 564
} // namespace ConfigCodec

QByteArray encodeGeneralBlock(const DimmerConfig &config);
// False, with `config` untouched, unless `bytes` is exactly 524 bytes long.
bool decodeGeneralBlock(const QByteArray &bytes, DimmerConfig &config);

QList<QByteArray> encodeSceneBlocks(const DimmerConfig &config);
// `bytes`: the four scene replies concatenated in request order. A reply
// shorter than its layout is refused (false, `config` untouched): reading the
// missing bytes as zeros would blank scenes that a later upload then erases.
bool decodeScenes(const QByteArray &bytes, DimmerConfig &config);

QByteArray encodeProgramBlock(const DimmerConfig &config);
// Refused when empty or shorter than 1 + its step count.
bool decodeProgramBlock(const QByteArray &bytes, DimmerConfig &config);

// Empty when `index` names no curve of `config`.
QByteArray encodeCurveBlock(const DimmerConfig &config, int index);
// Refused when shorter than 564 bytes or `index` is outside 0..9.
bool decodeCurveBlock(const QByteArray &bytes, int index, DimmerConfig &config);

// The 32-byte Latin-1, NUL-padded text field shared by the general block and the label command.
QByteArray encodeNameField(const QString &text);
// Decimal password text to its wire value; 0 and false when it is not a decimal
// number of 0..65535.
bool passwordValue(const QString &text, quint16 &value);
