#include "lateanswerdrain.h"

#include <QTcpSocket>
#include <QtDebug>

LateAnswerDrain::LateAnswerDrain(QTcpSocket *socket, QObject *parent)
    : QObject(parent), m_socket(socket)
{
    m_quiet.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, &LateAnswerDrain::quiet);
}

void LateAnswerDrain::start()
{
    m_clock.start();
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->readAll();
        m_quiet.start(QuietMs);
        return;
    }
    // The connection broke off (that is what made the job fail): the next
    // try waits for it to come back, within the same limit.
    m_quiet.start(LimitMs);
}

void LateAnswerDrain::read()
{
    const QByteArray late = m_socket->readAll();
    qDebug() << "late answer dropped," << late.size() << "bytes";
    const qint64 left = LimitMs - m_clock.elapsed();
    if (left <= 0)
        emit quiet();
    else
        m_quiet.start(int(qMin<qint64>(QuietMs, left)));
}

void LateAnswerDrain::reconnected()
{
    const qint64 left = LimitMs - m_clock.elapsed();
    m_quiet.start(int(qBound<qint64>(0, left, QuietMs)));
}
