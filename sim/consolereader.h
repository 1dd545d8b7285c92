#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

// Lines typed on standard input, without blocking the event loop. At end of
// input it simply stops listening: the simulator keeps running.
class ConsoleReader : public QObject
{
    Q_OBJECT
public:
    explicit ConsoleReader(QObject *parent = nullptr);

signals:
    void lineRead(const QString &line);

private slots:
    void readInput();

private:
    QSocketNotifier *m_notifier;
    QByteArray m_pending;
};
