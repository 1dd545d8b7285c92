#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpSocket>

// A connected TCP socket without a network: what the client writes is
// collected, and each wait for data hands over the next of the scripted
// arrivals (none left: the wait times out at once). Lets the exchange
// routines run on any answer, split any way, in microseconds.
class FakeSocket : public QTcpSocket
{
public:
    explicit FakeSocket(const QList<QByteArray> &arrivals, bool writable = true)
        : m_arrivals(arrivals), m_writable(writable)
    {
        setSocketState(QAbstractSocket::ConnectedState);
        setOpenMode(QIODevice::ReadWrite | QIODevice::Unbuffered);
    }
    ~FakeSocket() override
    {
        setOpenMode(QIODevice::NotOpen);
        setSocketState(QAbstractSocket::UnconnectedState);
    }

    QByteArray written() const { return m_written; }
    // Bytes that were there before the request went out (a late answer).
    void setWaiting(const QByteArray &bytes) { m_pending = bytes; }

    bool waitForBytesWritten(int) override { return m_writable; }
    bool waitForReadyRead(int) override
    {
        if (m_arrivals.isEmpty())
            return false;
        m_pending += m_arrivals.takeFirst();
        return true;
    }
    qint64 bytesAvailable() const override { return m_pending.size(); }
    qint64 bytesToWrite() const override { return 0; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin<qint64>(maxSize, m_pending.size());
        memcpy(data, m_pending.constData(), size_t(n));
        m_pending.remove(0, int(n));
        return n;
    }
    qint64 readLineData(char *data, qint64 maxSize) override { return readData(data, maxSize); }
    qint64 writeData(const char *data, qint64 size) override
    {
        m_written.append(data, int(size));
        return size;
    }

private:
    QList<QByteArray> m_arrivals;
    bool m_writable;
    QByteArray m_pending;
    QByteArray m_written;
};
