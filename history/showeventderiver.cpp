/*
 * Turns status records and connection reports into raised, cleared and single ShowEvents for each
 * dimmer. deriveStatusChanges is a pure diff of two status records over a flag table and the
 * channel sources. ShowEventDeriver::status feeds that diff through raise and clear. These keep
 * each dimmer's open conditions keyed by event and place, so a condition is not raised twice while
 * open and a clear carries the time since its raise. Dimmers are held under a normalized address
 * text, and resume seeds open conditions from the store before any status arrives.
 */
#include "showeventderiver.h"

#include "channelconfig.h"

namespace {

// Ties an event word and a place word to the ErrorFlags list that holds the flag. Each list is
// indexed by place, zero-based, and a nonzero entry means set.
struct FlagList
{
    const char *event;
    const char *placeWord;
    QList<quint8> ErrorFlags::*flags;
};

// Every flag of the status record, in the order it lists them.
const FlagList Flags[] = {
    {"overload", "channel", &ErrorFlags::overload},
    {"outputShorted", "channel", &ErrorFlags::outputShorted},
    {"fuseMissing", "channel", &ErrorFlags::fuseMissing},
    {"openCircuit", "channel", &ErrorFlags::openCircuit},
    {"triacShorted", "channel", &ErrorFlags::triacShorted},
    {"temperatureWarning", "sensor", &ErrorFlags::temperatureWarning},
    {"phaseLoss", "phase", &ErrorFlags::phaseLoss},
    {"moduleNotResponding", "module", &ErrorFlags::moduleNotResponding},
    {"phaseError", "phase", &ErrorFlags::phaseError},
    {"thermistorMissing", "sensor", &ErrorFlags::thermistorMissing},
    {"thermistorShorted", "sensor", &ErrorFlags::thermistorShorted},
};

// An index past the end of the list counts as not set, so lists of different lengths can be
// compared index by index.
bool isSet(const QList<quint8> &list, int i)
{
    return i < list.size() && list.at(i) != 0;
}

// A channel beyond the record's channel list counts as having signal.
bool signalLost(const StatusInfo &status, int channel)
{
    return channel < status.channels.size() &&
           status.channels.at(channel).source == ChannelConfig::Nosignal;
}

ShowEvent change(const QString &event, const QString &place, bool on)
{
    ShowEvent e;
    e.event = event;
    e.place = place;
    e.state = on ? QStringLiteral("raised") : QStringLiteral("cleared");
    return e;
}

// Converts the zero-based index to the 1-based place text: index 2 with the word channel gives
// "channel 3".
QString placeText(const char *word, int index)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(word)).arg(index + 1);
}

const QString ConnectionLost = QStringLiteral("connectionLost");

} // namespace

QList<ShowEvent> deriveStatusChanges(const StatusInfo *previous, const StatusInfo &next)
{
    QList<ShowEvent> out;
    for (const FlagList &flag : Flags) {
        const QList<quint8> &now = next.errors.*flag.flags;
        // The longer of the two lists sets the range, so a flag that falls off the end of a
        // shorter new list is reported as cleared.
        const int count = qMax(now.size(), previous ? (previous->errors.*flag.flags).size() : 0);
        for (int i = 0; i < count; ++i) {
            // With no previous record, was is always false, so every flag that is set comes out
            // raised.
            const bool was = previous && isSet(previous->errors.*flag.flags, i);
            const bool is = isSet(now, i);
            if (was != is)
                out.append(change(QLatin1String(flag.event), placeText(flag.placeWord, i), is));
        }
    }
    // Signal changes follow all flag changes in the output, channel by channel.
    const int channels = qMax(next.channels.size(), previous ? previous->channels.size() : 0);
    for (int i = 0; i < channels; ++i) {
        const bool was = previous && signalLost(*previous, i);
        const bool is = signalLost(next, i);
        if (was != is)
            out.append(change(QStringLiteral("signalLost"), placeText("channel", i), is));
    }
    return out;
}

QString ShowEventDeriver::key(const QString &event, const QString &place)
{
    // Example: overload on channel 3 has the key "overload|channel 3". A connection loss has no
    // place, so its key is "connectionLost|".
    return event + QLatin1Char('|') + place;
}

// An IPv4-mapped IPv6 address and its plain IPv4 form give the same key, so both reach one Dimmer
// entry.
QString ShowEventDeriver::addressKey(const QHostAddress &addr)
{
    bool ok = false;
    const quint32 v4 = addr.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : addr.toString();
}

// The address is rebuilt from its key and the time is converted to UTC, so every event of one
// dimmer carries the same address form. durationS stays -1 and id stays 0.
ShowEvent ShowEventDeriver::make(const QHostAddress &addr, const Dimmer &d, const QString &event,
                                 const QString &place, const QString &state,
                                 const QDateTime &time) const
{
    ShowEvent e;
    e.time = time.toUTC();
    e.address = QHostAddress(addressKey(addr));
    e.name = d.name;
    e.event = event;
    e.place = place;
    e.state = state;
    return e;
}

// A condition that is already open is ignored, so a flag seen set on every poll is raised once.
// The stored raise keeps its time for the later duration.
void ShowEventDeriver::raise(QList<ShowEvent> &out, const QHostAddress &addr, Dimmer &d,
                             const QString &event, const QString &place, const QDateTime &time)
{
    const QString k = key(event, place);
    if (d.open.contains(k))
        return;
    ShowEvent e = make(addr, d, event, place, QStringLiteral("raised"), time);
    e.active = true;
    d.open.insert(k, e);
    out.append(e);
}

// Clearing a condition that is not open does nothing. Example: raised at 21:05:07.250 and cleared
// at 21:05:09.000 gives 1750 ms, or 1.75 s. A clear earlier than its raise is clamped to 0.
void ShowEventDeriver::clear(QList<ShowEvent> &out, const QHostAddress &addr, Dimmer &d,
                             const QString &event, const QString &place, const QDateTime &time)
{
    const auto it = d.open.find(key(event, place));
    if (it == d.open.end())
        return;
    ShowEvent e = make(addr, d, event, place, QStringLiteral("cleared"), time);
    e.durationS = qMax<qint64>(0, it->time.msecsTo(e.time)) / 1000.0;
    d.open.erase(it);
    out.append(e);
}

QList<ShowEvent> ShowEventDeriver::status(const QHostAddress &addr, const StatusInfo &info,
                                          const QDateTime &time)
{
    // operator[] creates the entry for a dimmer not met before.
    Dimmer &d = m_dimmers[addressKey(addr)];
    if (!info.name.isEmpty())
        d.name = info.name;
    QList<ShowEvent> out;
    // Any status answer first ends an open connection loss, so that clear comes before the
    // record's own changes in the output.
    clear(out, addr, d, ConnectionLost, QString(), time);
    d.lost = false;

    if (d.seen) {
        // Changes are judged against the last record of this session. raise and clear still check
        // the open set, so a change that matches a resumed condition is not doubled.
        for (const ShowEvent &c : deriveStatusChanges(&d.last, info)) {
            if (c.isRaised())
                raise(out, addr, d, c.event, c.place, time);
            else
                clear(out, addr, d, c.event, c.place, time);
        }
    } else {
        // The first record of this session: what is set now is raised unless
        // it was open already; what was left open and is no longer set ends.
        const QList<ShowEvent> set = deriveStatusChanges(nullptr, info);
        QSet<QString> setKeys;
        for (const ShowEvent &c : set)
            setKeys.insert(key(c.event, c.place));
        // The open values are copied first because clear erases from d.open while the loop runs.
        // Stale conditions are cleared before any raises.
        const QList<ShowEvent> open = d.open.values();
        for (const ShowEvent &o : open) {
            if (!setKeys.contains(key(o.event, o.place)))
                clear(out, addr, d, o.event, o.place, time);
        }
        // raise skips any key that resume already left open, so that condition goes on with its
        // original start time.
        for (const ShowEvent &c : set)
            raise(out, addr, d, c.event, c.place, time);
    }
    d.seen = true;
    d.last = info;
    return out;
}

QList<ShowEvent> ShowEventDeriver::connectionLost(const QHostAddress &addr, const QDateTime &time)
{
    QList<ShowEvent> out;
    const auto it = m_dimmers.find(addressKey(addr));
    // A dimmer that is unknown, has never answered, or is already lost produces nothing. lost
    // stays set until the next status, so repeated errors raise one loss.
    if (it == m_dimmers.end() || !it->seen || it->lost)
        return out;
    it->lost = true;
    raise(out, addr, *it, ConnectionLost, QString(), time);
    return out;
}

QList<ShowEvent> ShowEventDeriver::loginRefused(const QHostAddress &addr, const QDateTime &time)
{
    // Single happenings are not kept open. operator[] may create an entry here only to supply the
    // name, which stays empty until a status arrives.
    Dimmer &d = m_dimmers[addressKey(addr)];
    return {make(addr, d, QStringLiteral("loginRefused"), QString(), QString(), time)};
}

QList<ShowEvent> ShowEventDeriver::configSent(const QHostAddress &addr, const QDateTime &time)
{
    Dimmer &d = m_dimmers[addressKey(addr)];
    return {make(addr, d, QStringLiteral("configSent"), QString(), QString(), time)};
}

QList<ShowEvent> ShowEventDeriver::configChecked(const QHostAddress &addr, bool matches,
                                                 const QDateTime &time)
{
    Dimmer &d = m_dimmers[addressKey(addr)];
    return {make(addr, d,
                 matches ? QStringLiteral("configChecked") : QStringLiteral("configCheckFailed"),
                 QString(), QString(), time)};
}

QList<ShowEvent> ShowEventDeriver::errorsCleared(const QHostAddress &addr, const QDateTime &time)
{
    Dimmer &d = m_dimmers[addressKey(addr)];
    return {make(addr, d, QStringLiteral("errorsCleared"), QString(), QString(), time)};
}

// Only raises are used, and only for dimmers not yet seen this session. Existing keys are not
// overwritten, so the first of two duplicate raises wins.
void ShowEventDeriver::resume(const QList<ShowEvent> &stillActive)
{
    for (const ShowEvent &e : stillActive) {
        if (!e.isRaised())
            continue;
        Dimmer &d = m_dimmers[addressKey(e.address)];
        if (d.seen)
            continue; // this session knows better already
        if (d.name.isEmpty())
            d.name = e.name;
        const QString k = key(e.event, e.place);
        if (!d.open.contains(k))
            d.open.insert(k, e);
    }
}

// Events with equal times keep the order in which the hash gave them, since stable_sort does not
// reorder ties.
QList<ShowEvent> ShowEventDeriver::openConditions() const
{
    QList<ShowEvent> out;
    for (const Dimmer &d : m_dimmers)
        out += d.open.values();
    std::stable_sort(out.begin(), out.end(),
                     [](const ShowEvent &a, const ShowEvent &b) { return a.time < b.time; });
    return out;
}

QString ShowEventDeriver::nameOf(const QHostAddress &addr) const
{
    // value() returns a default Dimmer for an unknown address, so the name is then empty.
    return m_dimmers.value(addressKey(addr)).name;
}

bool ShowEventDeriver::isConnected(const QHostAddress &addr) const
{
    const auto it = m_dimmers.constFind(addressKey(addr));
    return it != m_dimmers.constEnd() && it->seen && !it->lost;
}

// Only seen and lost are reset; the open conditions, last record and name stay. The dimmer's next
// status therefore takes the first-record path and is checked against its open set, not its last
// record.
void ShowEventDeriver::forget(const QHostAddress &addr)
{
    const auto it = m_dimmers.find(addressKey(addr));
    if (it == m_dimmers.end())
        return;
    it->seen = false;
    it->lost = false;
}
