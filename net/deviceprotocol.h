#pragma once

// Blocking request/answer exchanges with a dimmer. Every routine writes one
// request and reads one whole answer frame within the fixed time budget
// (600 ms to write, 1000 ms for the answer); failures are a false result only.
// For the worker thread: never call these on the user-interface thread.

#include "request.h"

#include <QByteArray>
#include <QString>

class QTcpSocket;

namespace DeviceProtocol {
constexpr int WriteTimeoutMs = 600;
constexpr int AnswerTimeoutMs = 1000;
} // namespace DeviceProtocol

// The checks of a whole answer frame, shared by the blocking routines below
// and the connection sessions that wait for answers without blocking.
// An acknowledgement: exactly 01 xx 04 00, xx != 1.
bool isAcknowledgement(const QByteArray &answer);
// A data answer to `command`: that command, not refused, exactly the announced length.
bool isDataAnswer(const QByteArray &answer, quint8 command);
// A request and the payload of a log-in with `password`; false (nothing to
// send) when the text is not a decimal number.
bool logInRequest(const QString &password, Request &request);

// Succeeds only on an acknowledgement (01 xx 04 00, xx != 1).
bool writeWithAck(QTcpSocket *socket, const Request &request);
// Succeeds on a data answer of the request's command; `payload` gets the answer
// without its header and is empty after a failure.
bool readData(QTcpSocket *socket, const Request &request, QByteArray &payload);
// As readData; `answerSize` gets the total answer size, header included.
bool readDataWithSize(QTcpSocket *socket, const Request &request, QByteArray &payload,
                      int &answerSize);
// Command 3 with the password as a 16-bit number; fails without sending when
// the text is not a decimal number.
bool logIn(QTcpSocket *socket, const QString &password);

// The 32-byte payload of the write-label command.
QByteArray labelPayload(const QString &label);
