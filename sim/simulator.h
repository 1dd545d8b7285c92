#pragma once

#include "faultoptions.h"
#include "simoptions.h"

#include <QList>
#include <QObject>
#include <QString>

class SimulatedDimmer;

// All dimmers of one run, with the fault settings they share and the
// commands an operator types while it runs.
class Simulator : public QObject
{
    Q_OBJECT
public:
    explicit Simulator(const SimOptions &options, QObject *parent = nullptr);

    // Starts every dimmer; false with `error` when one cannot listen.
    bool start(QString &error);
    QList<SimulatedDimmer *> dimmers() const { return m_dimmers; }

public slots:
    // One command line: alarm, clear, override, release, fault, list, quit.
    void runCommand(const QString &line);

signals:
    void quitRequested();

private:
    // Takes a trailing "@N" or "@ADDRESS" off `words`; false when it names no dimmer.
    bool selectDimmers(QStringList &words, QList<SimulatedDimmer *> &selected) const;
    bool setFault(const QStringList &words, QString &error);
    // The commands of a show's log: unalarm, signal, drift.
    static bool isShowCommand(const QString &verb);
    bool runShowCommand(const QStringList &words, const QList<SimulatedDimmer *> &selected,
                        QString &error);
    // The --at lines, each run by a timer, and the start's effects.
    void startShow();

    SimOptions m_options;
    FaultOptions m_faults;
    QList<SimulatedDimmer *> m_dimmers;
};
