#pragma once

#include "configlist.h"
#include "dimmerconfig.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class ConnectionManager;
class QMainWindow;

// One send of configurations to one dimmer or to several, from the first
// look at the dimmers to the check afterwards:
//
// 1. With the comparison on, every dimmer's configuration is fetched (all at
//    once) and the differences are shown in one CompareDialog; Cancel sends
//    nothing. A dimmer that already holds its configuration is not sent to.
// 2. The entries are sent through the window's own send.
// 3. With the comparison on, the manager reads every dimmer back after its
//    upload; a match is confirmed in the status bar (one dimmer) or in one
//    summary (several), a mismatch names the differences.
//
// The entries are held by their ConfigList id across every dialog and wait:
// an entry that went meanwhile is left alone. The flow deletes itself when
// it is over.
class SendFlow : public QObject
{
    Q_OBJECT

public:
    struct Item
    {
        ConfigList::Id id = ConfigList::NoEntry;
        QHostAddress target;            // where the dimmer is now
        bool takeOwnAddress = true;     // the entry is the dimmer's at its IP afterwards
        QList<ConfigList::Id> replaces; // older entries of that dimmer, removed after the send
        bool makeCurrent = false;       // the entry becomes current after the send
    };
    // The window's send of one entry: emits the upload, moves the entry to
    // its address and records what was sent as its baseline.
    using Sender = std::function<void(ConfigList::Id, const QHostAddress &, bool takeOwnAddress)>;

    // `many`: the command works on several entries ("Send all changed
    // configurations") and ends with one summary.
    SendFlow(QMainWindow *window, ConfigList *list, ConnectionManager *manager, Sender sender,
             bool compare, bool many);

    // Starts the flow for `items`; `leftAlone` names the entries the command
    // does not send, each with its reason.
    void start(const QList<Item> &items, const QStringList &leftAlone = QStringList());

    // True while this flow sends to or waits for the dimmer at `address`.
    bool involves(const QHostAddress &address) const;
    // The title of the boxes of "Send all changed configurations".
    static QString sendAllTitle();

signals:
    void fetchConfig(QHostAddress addr);

private:
    enum class State {
        Fetching,
        Fetched,
        NotRead,
        Unchanged,
        Gone,
        Sent,
        Checked,
        Mismatch,
        CheckFailed,
        SendFailed,
        Done
    };
    struct Entry
    {
        Item item;
        State state = State::Fetching;
        QString heading; // "Stage left (192.168.0.20)"
        DimmerConfig onDimmer;
        DimmerConfig compared;
        QStringList lines; // differences before the send, or after it
        QString reason;
        bool reported = false; // the manager has shown its own error box
    };

    Entry *waitingFor(const QHostAddress &address, State state);
    void configFetched(QHostAddress addr, DimmerConfig config);
    void fetchFailed(QHostAddress addr);
    void fetchesEnded();
    void compareAndAsk();
    void sendAll();
    void sendOne(Entry &entry);
    void uploadChecked(QHostAddress addr, DimmerConfig sent, DimmerConfig readBack);
    void uploadCheckFailed(QHostAddress addr, QString reason);
    void uploadFailed(QHostAddress addr, QString step);
    void checksEnded();
    void reportOne(const Entry &entry);
    void reportMany();
    void finish();

    QPointer<QMainWindow> m_window;
    ConfigList *m_list;
    ConnectionManager *m_manager;
    Sender m_sender;
    bool m_compare;
    bool m_many;
    QList<Entry> m_entries;
    QStringList m_leftAlone;
    bool m_finished = false;
};
