#pragma once

#include "dimmerconfig.h"
#include "request.h"
#include "statusinfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// One request of a session's job and how its answer is judged and taken.
struct SessionExchange
{
    Request request;
    bool acknowledged = false; // an acknowledgement, else a data answer
    int pauseBeforeMs = 0;
    int pauseAfterMs = 0; // after an answer as hoped
    QString step;         // its name in a failure report
    QString failureLog;   // the diagnostic word when it fails
    bool login = false;   // a log-in: its failure says whether it was refused
    // Takes the payload of a data answer (and the whole answer's size);
    // false rejects it and fails the job.
    std::function<bool(const QByteArray &payload, int answerSize)> take;
};

// What each job of a DeviceSession asks of the dimmer: its requests in the
// order they leave, the pauses around them, the step names of a failure
// report and where the answers go; and what is wrong with an answer that
// is not the one hoped for.
class ExchangePlan
{
public:
    // The channel states and then the status; `status` gets both.
    static QList<SessionExchange> poll(std::shared_ptr<StatusInfo> status);
    // The general block, the scene blocks, the program and the curves, read
    // into `config`.
    static QList<SessionExchange> download(std::shared_ptr<DimmerConfig> config);
    // The scene blocks, the program, the curves and last the general block of `config`.
    static QList<SessionExchange> upload(const DimmerConfig &config);
    static SessionExchange writeLabel(const QString &label);
    static SessionExchange clearErrors();
    // The log-in with `password` into `exchange`; false, with nothing to
    // send, when the password is no number.
    static bool logIn(const QString &password, SessionExchange &exchange);

    // Why a log-in failed: a refusal (`refused`, a wrong password), silence
    // (`timedOut` with nothing come), or an answer that is neither. `reason`
    // says why the exchange ended without its answer; empty when it came.
    static QString loginFailure(const QByteArray &answer, const QString &reason, bool timedOut,
                                bool &refused);
    // What is wrong with an answer to `exchange` that arrived (`complete`
    // when its length is the one its header announces).
    static QString answerProblem(const SessionExchange &exchange, const QByteArray &answer,
                                 bool complete);

private:
    // A bare frame refusing `command` (or acknowledging nothing).
    static bool isRefusal(const QByteArray &answer, quint8 command);
};
