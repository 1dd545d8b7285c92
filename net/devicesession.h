#pragma once

#include "dimmerconfig.h"
#include "exchangeplan.h"
#include "lateanswerdrain.h"
#include "request.h"
#include "sessionlink.h"
#include "statusinfo.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class QTcpSocket;

// One connection to one dimmer: its socket, the queue of exchanges waiting
// for it, the one-second answer budget and the pauses between blocks. Nothing
// here blocks: answers, time-outs and pauses all arrive through the event
// loop of the thread the session lives on, so a rig of many dimmers is served
// at once and a silent dimmer holds up only its own queue.
//
// On the connection the exchanges stay strictly one after another, in the
// order they were asked for: a job (a poll, a download, an upload, ...) runs
// when the one before it has ended, and its requests leave one by one, each
// after the answer to the one before. A protected dimmer that has lost its
// log-in (a new connection after a loss) is logged in again before the next
// job's first request.
//
// A job belongs to the connection its first request went out on. When that
// connection ends before the job's last answer, the job fails with the step
// it was at: a dimmer that restarted has lost what it was given, or holds
// another configuration, so going on over the next connection would mix the
// two. The reconnection serves the jobs that start afterwards.
class DeviceSession : public QObject
{
    Q_OBJECT

public:
    // While a dimmer restarts on its new address, a connection attempt is
    // refused at once; it is repeated after this pause.
    static constexpr int RestartPollMs = SessionLink::RestartPollMs;
    // Before a download is tried again: the line must have been quiet this
    // long (one answer budget), and the wait ends after DrainLimitMs at most.
    static constexpr int DrainQuietMs = LateAnswerDrain::QuietMs;
    static constexpr int DrainLimitMs = LateAnswerDrain::LimitMs;
    // Pauses of a download (before each request) and of an upload (after
    // each block taken).
    static constexpr int ScenePauseMs = 200;
    static constexpr int BlockPauseMs = 100;

    using Outcome = SessionOutcome;
    struct Result
    {
        Outcome outcome = Outcome::Failed;
        QString failedStep; // the step that failed ("curve 3", "log-in", ...)
        QString reason;     // why it failed ("no answer within 1 s", ...), for the user
        // A log-in that failed was answered with a refusal: the password is wrong.
        // Silence or an answer of no meaning is no verdict on the password.
        bool loginRefused = false;
        int written = 0; // requests answered as hoped, a log-in not counted
        bool ok() const { return outcome == Outcome::Done; }
        bool cancelled() const { return outcome == Outcome::Cancelled; }
    };
    using Finished = std::function<void(const Result &)>;

    DeviceSession(const QHostAddress &address, bool loginRequired, const QString &password,
                  QObject *parent);
    ~DeviceSession() override;

    QTcpSocket *socket() const { return m_link->socket(); }
    // Where the connection is made to.
    QHostAddress address() const { return m_link->address(); }
    void setAddress(const QHostAddress &address) { m_link->setAddress(address); }
    bool loginRequired() const { return m_link->loginRequired(); }
    // The dimmer now asks for `password` (or for none): later log-ins use it,
    // and the next job logs in afresh.
    void setLogin(bool required, const QString &password);

    // Connected (and, where asked for, logged in) once: a dimmer of the rig.
    bool isEstablished() const { return m_established; }
    void setEstablished() { m_established = true; }
    // Its configuration has been asked for by a download round (and did not
    // fail): a later round leaves it alone.
    bool configTaken() const { return m_configTaken; }
    void setConfigTaken(bool taken) { m_configTaken = taken; }
    bool isConnected() const;
    // A job runs or waits.
    bool isBusy() const { return !m_jobs.isEmpty(); }
    bool isClosed() const { return m_closed; }

    // Opens the connection. Without `keepTrying` a refusal ends the attempt;
    // with it the dimmer is asked again every RestartPollMs (it is restarting)
    // until `timeoutMs` have passed. `done` gets Done when connected, Failed
    // with the reason when not, Cancelled when the session was closed first.
    using Opened = SessionLink::Opened;
    void open(int timeoutMs, bool keepTrying, Opened done);

    // Reconnection after a loss: the attempt starts after `delayMs` (0: now)
    // unless one is already waiting. The attempts since the last good
    // exchange are counted here.
    bool reconnectPending() const { return m_link->reconnectPending(); }
    int takeRetryAttempt() { return m_link->takeRetryAttempt(); }
    void reconnectAfter(int delayMs);

    // The jobs. `finished` runs on this session's thread when the job is over;
    // a job of a closed session ends as Cancelled.
    void logIn(const QString &password, Finished finished);
    void poll(std::function<void(const Result &, const StatusInfo &)> finished);
    void download(std::shared_ptr<DimmerConfig> config, Finished finished);
    void upload(const DimmerConfig &config, Finished finished);
    void writeLabel(const QString &label, Finished finished);
    void clearErrors(Finished finished);
    // Waits until answers that came too late have stopped arriving, and drops them.
    void drainLateAnswers(Finished finished);

    // Ends the connection: the jobs still waiting end as Cancelled (their
    // callbacks run from the event loop, not from within this call), and
    // nothing the socket does afterwards reaches anyone.
    void close();

signals:
    // The socket reported an error (refused, closed, ...).
    void socketError(QAbstractSocket::SocketError error);
    // An answer did not come within its budget.
    void answerTimedOut();
    // The dimmer refused the log-in of a connection that needed one again.
    void loginRefused();

private:
    using Exchange = SessionExchange;
    struct Job
    {
        QList<Exchange> exchanges;
        Finished finished;
        bool logInFirst = true; // log in first where the dimmer asks for it again
        bool drain = false;
        int next = 0;
        bool paused = false;
        bool loginTried = false;
        int written = 0;
        bool started = false;   // a request has gone out
        quint64 connection = 0; // the connection it went out on
    };

    void enqueue(Job job);
    void schedule(int delayMs);
    void proceed();
    void send(const Request &request);
    void answerArrived();
    // `reason` says why an exchange ended without its answer (a time-out, the
    // connection's end); empty when the answer arrived and is to be judged.
    void exchangeEnded(bool complete, const QString &reason = QString());
    void startJob(Job &job);
    void finishJob(Outcome outcome, const QString &failedStep = QString(),
                   const QString &reason = QString(), bool loginRefused = false);
    // The connection has ended (closed, reset, broken off): the job that was
    // using it fails now, also when it was between two of its exchanges.
    void connectionEnded(QAbstractSocket::SocketError error);
    QString currentStep(const Job &job) const;
    void onSocketError(QAbstractSocket::SocketError error);
    void onConnected();
    void onDisconnected();
    void takeLastWords();
    // The late answers have stopped arriving: the drain job is done.
    void endDrain();

    // The connection: its socket, log-in, opening and getting it back.
    SessionLink *m_link;
    bool m_established = false;
    bool m_configTaken = false;
    bool m_closed = false;

    QList<Job> m_jobs;
    QTimer m_stepTimer;   // pauses, and the start of the next step
    QTimer m_writeTimer;  // the request must leave within the write budget
    QTimer m_answerTimer; // the answer budget
    enum class Phase { Idle, Writing, Answering, Draining } m_phase = Phase::Idle;
    bool m_inLogin = false;  // the request on its way is a log-in
    bool m_timedOut = false; // the exchange ended because its answer budget ran out
    QByteArray m_answer;
    LateAnswerDrain *m_drain; // the late answers dropped before a download is tried again
};
