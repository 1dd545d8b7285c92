#include "devicesession.h"

#include "configcodec.h"
#include "deviceprotocol.h"

#include <QTcpSocket>
#include <QtDebug>

DeviceSession::DeviceSession(const QHostAddress &address, bool loginRequired,
                             const QString &password, QObject *parent)
    : QObject(parent)
    , m_link(new SessionLink(address, loginRequired, password, this))
    , m_drain(new LateAnswerDrain(m_link->socket(), this))
{
    for (QTimer *timer : {&m_stepTimer, &m_writeTimer, &m_answerTimer})
        timer->setSingleShot(true);

    connect(&m_stepTimer, &QTimer::timeout, this, &DeviceSession::proceed);
    connect(&m_writeTimer, &QTimer::timeout, this, [this] {
        if (m_phase != Phase::Writing)
            return;
        emit answerTimedOut();
        if (!m_closed)
            exchangeEnded(false, tr("the request could not be sent within %1 ms")
                                     .arg(DeviceProtocol::WriteTimeoutMs));
    });
    connect(&m_answerTimer, &QTimer::timeout, this, [this] {
        if (m_phase != Phase::Answering)
            return;
        emit answerTimedOut();
        if (m_closed)
            return;
        const int seconds = DeviceProtocol::AnswerTimeoutMs / 1000;
        m_timedOut = true;
        exchangeEnded(false, m_answer.isEmpty() ? tr("no answer within %1 s").arg(seconds)
                                                : tr("no whole answer within %1 s").arg(seconds));
    });
    connect(m_drain, &LateAnswerDrain::quiet, this, &DeviceSession::endDrain);

    QTcpSocket *const sock = socket();
    connect(sock, &QAbstractSocket::connected, this, &DeviceSession::onConnected);
    connect(sock, &QAbstractSocket::disconnected, this, &DeviceSession::onDisconnected);
    connect(sock, &QAbstractSocket::errorOccurred, this, &DeviceSession::onSocketError);
    connect(sock, &QIODevice::readyRead, this, &DeviceSession::answerArrived);
    connect(sock, &QIODevice::bytesWritten, this, [this] {
        if (m_phase != Phase::Writing || socket()->bytesToWrite() > 0)
            return;
        // The answer budget runs from the moment the request has left.
        m_writeTimer.stop();
        m_phase = Phase::Answering;
        m_answerTimer.start(DeviceProtocol::AnswerTimeoutMs);
        if (socket()->bytesAvailable() > 0)
            answerArrived();
    });
}

DeviceSession::~DeviceSession() = default;

void DeviceSession::setLogin(bool required, const QString &password)
{
    m_link->setLogin(required, password);
}

bool DeviceSession::isConnected() const
{
    return m_link->isConnected();
}

// ---------------------------------------------------------------------------
// Opening and reconnecting

void DeviceSession::open(int timeoutMs, bool keepTrying, Opened done)
{
    m_link->open(timeoutMs, keepTrying, std::move(done));
}

void DeviceSession::reconnectAfter(int delayMs)
{
    m_link->reconnectAfter(delayMs);
}

void DeviceSession::onConnected()
{
    if (m_link->connectionMade())
        return;
    // Back after a loss. A protected dimmer treats the new connection as a
    // stranger until it logs in; do it before anything else is asked of it.
    m_link->setLoggedIn(false);
    if (m_phase == Phase::Draining)
        m_drain->reconnected();
    if (m_link->loginRequired()) {
        Job job;
        enqueue(job);
    }
}

void DeviceSession::takeLastWords()
{
    // An answer and the end of the connection often arrive together (a
    // dimmer that restarts after taking a block): the answer still counts.
    if ((m_phase == Phase::Writing || m_phase == Phase::Answering) &&
        socket()->bytesAvailable() > 0)
        answerArrived();
}

void DeviceSession::onDisconnected()
{
    m_link->setLoggedIn(false);
    takeLastWords();
    if (m_closed)
        return;
    connectionEnded(QAbstractSocket::RemoteHostClosedError);
}

void DeviceSession::connectionEnded(QAbstractSocket::SocketError error)
{
    // The error and the disconnection of one loss both come here; so do the
    // refusals of the attempts to get it back, which end no connection.
    if (!m_link->countEnd())
        return;
    const QString reason = SessionLink::lossReason(error);
    if (m_phase == Phase::Writing || m_phase == Phase::Answering) {
        exchangeEnded(false, reason);
        return;
    }
    if (m_phase != Phase::Idle || m_jobs.isEmpty())
        return;
    const Job &job = m_jobs.first();
    if (!job.started || job.drain)
        return;
    // Between two exchanges (a pause): what the dimmer was given so far, or
    // what was read from it, belongs to a connection that is no more.
    m_stepTimer.stop();
    finishJob(Outcome::Failed, currentStep(job), reason);
}

QString DeviceSession::currentStep(const Job &job) const
{
    if (job.exchanges.isEmpty())
        return QStringLiteral("log-in");
    return job.exchanges.at(qMin(job.next, job.exchanges.size() - 1)).step;
}

void DeviceSession::onSocketError(QAbstractSocket::SocketError error)
{
    if (m_link->isOpening()) {
        // Not connected yet: the caller of open() learns of it, nobody else.
        m_link->openAttemptFailed(error);
        return;
    }
    takeLastWords();
    if (m_closed)
        return;
    emit socketError(error);
    if (m_closed)
        return;
    if (!isConnected())
        connectionEnded(error);
}

// ---------------------------------------------------------------------------
// Jobs

void DeviceSession::enqueue(Job job)
{
    if (m_closed) {
        // Ends as every job of a closed session does: later, as Cancelled.
        Finished finished = job.finished;
        if (finished)
            QTimer::singleShot(0, parent() ? parent() : this, [finished] {
                Result result;
                result.outcome = Outcome::Cancelled;
                finished(result);
            });
        return;
    }
    const bool idle = m_jobs.isEmpty();
    m_jobs.append(std::move(job));
    if (idle)
        schedule(0);
}

void DeviceSession::schedule(int delayMs)
{
    m_stepTimer.start(delayMs);
}

void DeviceSession::proceed()
{
    if (m_closed || m_jobs.isEmpty() || m_phase != Phase::Idle)
        return;
    Job &job = m_jobs.first();
    if (job.drain) {
        m_phase = Phase::Draining;
        m_drain->start();
        return;
    }
    if (job.started && job.connection != m_link->connectionId()) {
        // Its connection has ended since its last exchange.
        finishJob(Outcome::Failed, currentStep(job), tr("the connection was lost"));
        return;
    }
    if (job.logInFirst && m_link->loginRequired() && !m_link->isLoggedIn() && !job.loginTried) {
        job.loginTried = true;
        if (!isConnected()) {
            finishJob(Outcome::Failed, QStringLiteral("log-in"), tr("not connected"));
            return;
        }
        qDebug() << "Log in again" << address();
        Request request;
        if (!logInRequest(m_link->password(), request)) {
            // Not a number: nothing is sent, the log-in is refused as such.
            if (job.logInFirst) {
                emit loginRefused();
                if (m_closed)
                    return;
            }
            finishJob(Outcome::Failed, QStringLiteral("log-in"), tr("wrong password"), true);
            return;
        }
        startJob(job);
        m_inLogin = true;
        send(request);
        return;
    }
    if (job.next >= job.exchanges.size()) {
        finishJob(Outcome::Done);
        return;
    }
    const Exchange &exchange = job.exchanges.at(job.next);
    if (exchange.pauseBeforeMs > 0 && !job.paused) {
        job.paused = true;
        schedule(exchange.pauseBeforeMs);
        return;
    }
    job.paused = false;
    m_inLogin = false;
    startJob(job);
    send(exchange.request);
}

void DeviceSession::send(const Request &request)
{
    // Bytes still waiting belong to an earlier exchange that gave up (a late
    // answer, or the rest of one); they must not be taken for this answer.
    socket()->readAll();
    m_answer.clear();
    m_timedOut = false;
    const QByteArray frame = request.encode();
    if (!isConnected()) {
        exchangeEnded(false, tr("not connected"));
        return;
    }
    if (socket()->write(frame) != frame.size()) {
        exchangeEnded(false, tr("the request could not be sent"));
        return;
    }
    m_phase = Phase::Writing;
    m_writeTimer.start(DeviceProtocol::WriteTimeoutMs);
}

void DeviceSession::answerArrived()
{
    if (m_phase == Phase::Draining) {
        m_drain->read();
        return;
    }
    // Between exchanges the bytes stay where they are; the next exchange
    // drops them before its request leaves.
    if (m_phase != Phase::Writing && m_phase != Phase::Answering)
        return;
    m_answer.append(socket()->readAll());
    // The answer may come in several pieces; it is complete when the length
    // its header announces has arrived, and wrong when more than that arrived.
    const int announced = announcedFrameLength(m_answer);
    if (announced >= 0 && m_answer.size() >= announced)
        exchangeEnded(m_answer.size() == announced);
}

void DeviceSession::startJob(Job &job)
{
    if (job.started)
        return;
    job.started = true;
    job.connection = m_link->connectionId();
}

void DeviceSession::exchangeEnded(bool complete, const QString &reason)
{
    m_writeTimer.stop();
    m_answerTimer.stop();
    m_phase = Phase::Idle;
    const QByteArray answer = m_answer;
    m_answer.clear();
    if (m_jobs.isEmpty())
        return;
    Job &job = m_jobs.first();

    if (m_inLogin) {
        m_inLogin = false;
        m_link->setLoggedIn(reason.isEmpty() && complete && isAcknowledgement(answer));
        if (!m_link->isLoggedIn()) {
            bool refused = false;
            const QString why = ExchangePlan::loginFailure(answer, reason, m_timedOut, refused);
            if (refused && isConnected() && job.logInFirst) {
                // The dimmer is there but takes the password no longer
                // (changed on its keypad, or by another client): the views
                // must learn of it, or the dimmer would just fall silent.
                qWarning() << "Log in refused" << address();
                emit loginRefused();
                if (m_closed)
                    return;
            }
            finishJob(Outcome::Failed, QStringLiteral("log-in"), why, refused);
            return;
        }
        m_link->resetRetryAttempts();
        schedule(0);
        return;
    }

    const Exchange &exchange = job.exchanges.at(job.next);
    bool ok = reason.isEmpty() && complete &&
              (exchange.acknowledged ? isAcknowledgement(answer)
                                     : isDataAnswer(answer, exchange.request.command));
    bool taken = true;
    if (ok && exchange.take)
        ok = taken = exchange.take(answer.mid(Protocol::HeaderSize), answer.size());
    if (!ok) {
        if (!exchange.failureLog.isEmpty())
            qDebug().noquote() << exchange.failureLog;
        if (exchange.login) {
            bool refused = false;
            const QString why = ExchangePlan::loginFailure(answer, reason, m_timedOut, refused);
            finishJob(Outcome::Failed, exchange.step, why, refused);
            return;
        }
        const QString why = !reason.isEmpty() ? reason
                            : !taken          ? tr("not a valid answer (wrong content)")
                                     : ExchangePlan::answerProblem(exchange, answer, complete);
        finishJob(Outcome::Failed, exchange.step, why);
        return;
    }
    ++job.written;
    ++job.next;
    // The last answer ends the job at once: what the connection does next
    // (a dimmer restarting after its last block) belongs to no job any more.
    if (job.next >= job.exchanges.size() && exchange.pauseAfterMs == 0)
        finishJob(Outcome::Done);
    else
        schedule(exchange.pauseAfterMs);
}

void DeviceSession::finishJob(Outcome outcome, const QString &failedStep, const QString &reason,
                              bool loginRefused)
{
    m_phase = Phase::Idle;
    m_inLogin = false;
    Job job = m_jobs.takeFirst();
    Result result;
    result.outcome = outcome;
    result.failedStep = failedStep;
    result.reason = reason;
    result.loginRefused = loginRefused;
    result.written = job.written;
    if (!m_jobs.isEmpty())
        schedule(0);
    if (job.finished)
        job.finished(result);
}

void DeviceSession::logIn(const QString &password, Finished finished)
{
    Job job;
    job.logInFirst = false;
    m_link->setPassword(password);
    Exchange exchange;
    if (ExchangePlan::logIn(password, exchange)) {
        job.exchanges.append(exchange);
        job.finished = [this, finished](const Result &result) {
            if (!result.cancelled()) {
                m_link->setLoggedIn(result.ok());
                if (result.ok())
                    m_link->resetRetryAttempts();
            }
            if (finished)
                finished(result);
        };
    } else {
        // A password that is no number is refused without a word on the wire.
        job.finished = [finished](const Result &result) {
            Result refused = result;
            if (!refused.cancelled()) {
                refused.outcome = Outcome::Failed;
                refused.failedStep = QStringLiteral("log-in");
                refused.reason = tr("wrong password");
                refused.loginRefused = true;
            }
            if (finished)
                finished(refused);
        };
    }
    enqueue(std::move(job));
}

void DeviceSession::poll(std::function<void(const Result &, const StatusInfo &)> finished)
{
    auto status = std::make_shared<StatusInfo>();
    Job job;
    job.exchanges = ExchangePlan::poll(status);
    job.finished = [this, status, finished](const Result &result) {
        // The connection has proved itself: the next loss starts the pauses afresh.
        if (result.ok())
            m_link->resetRetryAttempts();
        finished(result, *status);
    };
    enqueue(std::move(job));
}

void DeviceSession::download(std::shared_ptr<DimmerConfig> config, Finished finished)
{
    qDebug() << "get config";
    Job job;
    job.finished = std::move(finished);
    job.exchanges = ExchangePlan::download(config);
    enqueue(std::move(job));
}

void DeviceSession::upload(const DimmerConfig &config, Finished finished)
{
    Job job;
    job.finished = std::move(finished);
    job.exchanges = ExchangePlan::upload(config);
    enqueue(std::move(job));
}

void DeviceSession::writeLabel(const QString &label, Finished finished)
{
    Job job;
    job.exchanges.append(ExchangePlan::writeLabel(label));
    job.finished = std::move(finished);
    enqueue(std::move(job));
}

void DeviceSession::clearErrors(Finished finished)
{
    Job job;
    job.exchanges.append(ExchangePlan::clearErrors());
    job.finished = std::move(finished);
    enqueue(std::move(job));
}

void DeviceSession::drainLateAnswers(Finished finished)
{
    Job job;
    job.drain = true;
    job.logInFirst = false;
    job.finished = std::move(finished);
    enqueue(std::move(job));
}

// ---------------------------------------------------------------------------
// Draining

void DeviceSession::endDrain()
{
    if (m_phase != Phase::Draining)
        return;
    m_drain->stop();
    m_phase = Phase::Idle;
    finishJob(Outcome::Done);
}

// ---------------------------------------------------------------------------
// Closing

void DeviceSession::close()
{
    if (m_closed)
        return;
    m_closed = true;
    for (QTimer *timer : {&m_stepTimer, &m_writeTimer, &m_answerTimer})
        timer->stop();
    m_drain->stop();
    m_phase = Phase::Idle;
    socket()->disconnect(this);
    const Opened openDone = m_link->close();

    // Whoever waits for these learns of the end, but only once this call is
    // over: it may come from the middle of their own work.
    QList<Finished> cancelled;
    for (const Job &job : qAsConst(m_jobs)) {
        if (job.finished)
            cancelled.append(job.finished);
    }
    m_jobs.clear();
    QObject *context = parent() ? parent() : this;
    if (openDone)
        QTimer::singleShot(0, context, [openDone] {
            openDone(Outcome::Cancelled, QAbstractSocket::OperationError);
        });
    for (const Finished &finished : qAsConst(cancelled))
        QTimer::singleShot(0, context, [finished] {
            Result result;
            result.outcome = Outcome::Cancelled;
            finished(result);
        });
}
