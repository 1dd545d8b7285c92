/*
 * Builds a patch overview from a list of dimmer configurations, with one row for each input,
 * address and channel that a channel's merge mode reads, each row marked with at most one problem.
 * The constructor does all the work in order: it collects rows, counts which dimmers read each
 * address and universe, marks problems, sorts rows and inputs, then computes one summary per
 * input. The other methods only filter or format these stored lists. Input names are plain strings
 * shared by rows, summaries, sorting and the CSV export.
 */
#include "rigpatch.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <algorithm>

namespace {

// These names are both the keys of rows and summaries and the text shown; inputOrder and the
// Art-Net prefix checks compare against them, so they must match what universeInput builds.
const QString Dmx1Input = QStringLiteral("DMX1");
const QString Dmx2Input = QStringLiteral("DMX2");
const QString AnalogInput = QStringLiteral("Analog");
const QString ArtnetPrefix = QStringLiteral("Art-Net ");

// Sorts the inputs as the overview lists them: the two DMX lines, the
// universes by number, the analog inputs last.
int inputOrder(const QString &input)
{
    // For example, "Art-Net 17" sorts as 19, after DMX2 at 1; Analog and any unknown name share
    // 1000 and so keep their earlier order under a stable sort.
    if (input == Dmx1Input)
        return 0;
    if (input == Dmx2Input)
        return 1;
    if (input.startsWith(ArtnetPrefix))
        return 2 + input.mid(ArtnetPrefix.size()).toInt();
    return 1000;
}

bool inRange(int address)
{
    // Addresses run from 1 to MaxAddress; 0 and negative offsets count as out of range.
    return address >= 1 && address <= RigPatch::MaxAddress;
}

QString csvField(const QString &text)
{
    // Quoted only when it holds a comma, quote or line break: a,b becomes "a,b" with quotes around
    // it, and say "hi" becomes "say ""hi""".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

bool RigPatch::mergeReads(int merge, int source)
{
    // Tells whether a merge mode takes its level from a source; the constructor asks this once per
    // source for each channel. MERGE_LAST and MERGE_HIGH read every source whose value lies
    // between DMX1 and Artnet3, ALWAYS_ON reads none, and an unknown mode reads none, so such a
    // channel gives no rows.
    const bool dmx1 = source == ChannelConfig::DMX1;
    const bool dmx2 = source == ChannelConfig::DMX2;
    const bool artA = source == ChannelConfig::Artnet1;
    switch (merge) {
    case ChannelConfig::MERGE_LAST:
    case ChannelConfig::MERGE_HIGH:
        return source >= ChannelConfig::DMX1 && source <= ChannelConfig::Artnet3;
    case ChannelConfig::MERGE_ALWAYS_ON:
        return false;
    case ChannelConfig::MERGE_DMX1:
        return dmx1;
    case ChannelConfig::MERGE_DMX2:
        return dmx2;
    case ChannelConfig::MERGE_UNIVERSA:
        return artA;
    case ChannelConfig::MERGE_UNIVERSB:
        return source == ChannelConfig::Artnet2;
    case ChannelConfig::MERGE_UNIVERSC:
        return source == ChannelConfig::Artnet3;
    case ChannelConfig::MERGE_ANALOG:
        return source == ChannelConfig::Analog;
    case ChannelConfig::MERGE_ISA:
    case ChannelConfig::MERGE_ISB:
    case ChannelConfig::MERGE_ISA_SMOOTH:
    case ChannelConfig::MERGE_ISB_SMOOTH:
        return dmx1 || dmx2;
    case ChannelConfig::MERGE_DMX1_UNIVERSEA:
    case ChannelConfig::MERGE_DMX1_UNIVERSEA_SMOOTH:
    case ChannelConfig::MERGE_UNIVERSEA_DMX1:
    case ChannelConfig::MERGE_UNIVERSEA_DMX1_SMOOTH:
        return dmx1 || artA;
    default:
        return false;
    }
}

int RigPatch::universeNumber(const ArtnetConfig &artnet)
{
    // Universes are numbered from 1: subnet 1 and port 2 give 16 + 2 + 1 = 19, shown as "Art-Net
    // 19".
    return artnet.subnet * 16 + artnet.port + 1;
}

QString RigPatch::universeInput(const ArtnetConfig &artnet)
{
    return ArtnetPrefix + QString::number(universeNumber(artnet));
}

RigPatch::RigPatch(const QList<Entry> &entries) : m_entries(entries)
{
    // Every (input, address, channel) a channel's merge mode reads. Two
    // Art-Net inputs of one dimmer set to the same universe give one row.
    for (int e = 0; e < m_entries.size(); ++e) {
        const DimmerConfig &config = m_entries.at(e).config;
        // The ip field wins; the address field is used only when ip is null.
        const QString ip = (config.ip.isNull() ? config.address : config.ip).toString();
        // Maps each source index to its input name, so a source lines up with the offset of the
        // same index; the Art-Net sources take the dimmer's own configured universes.
        QString inputOf[ChannelConfig::OffsetCount];
        inputOf[ChannelConfig::DMX1] = Dmx1Input;
        inputOf[ChannelConfig::DMX2] = Dmx2Input;
        for (int a = 0; a < DimmerConfig::ArtnetCount; ++a)
            inputOf[ChannelConfig::Artnet1 + a] = universeInput(config.artnet.value(a));
        inputOf[ChannelConfig::Analog] = AnalogInput;
        for (int c = 0; c < config.channels.size(); ++c) {
            const ChannelConfig &channel = config.channels.at(c);
            QList<QPair<QString, int>> artnetRows;
            for (int source = ChannelConfig::DMX1; source <= ChannelConfig::Analog; ++source) {
                if (!mergeReads(channel.merge, source))
                    continue;
                Row row;
                row.input = inputOf[source];
                row.address = channel.offsets.value(source);
                row.entry = e;
                row.entryId = m_entries.at(e).id;
                row.dimmer = config.name;
                row.ip = ip;
                row.channel = c + 1;
                // Within one channel, two Art-Net inputs set to the same universe and address
                // would give two equal rows, so the second is dropped; DMX and analog rows are
                // never merged this way.
                if (source >= ChannelConfig::Artnet1 && source <= ChannelConfig::Artnet3) {
                    const QPair<QString, int> key(row.input, row.address);
                    if (artnetRows.contains(key))
                        continue;
                    artnetRows.append(key);
                }
                m_rows.append(row);
            }
        }
    }

    // Which dimmers read each address of each line, and each universe.
    QHash<QString, QHash<int, QSet<int>>> dimmersAt;
    // The sets hold entry indices, so each dimmer counts once: two channels of one dimmer at one
    // address are not doubled. Out-of-range addresses stay out of dimmersAt and so out of the
    // counts.
    QHash<QString, QSet<int>> universeDimmers;
    QSet<int> artnetDimmers;
    for (const Row &row : qAsConst(m_rows)) {
        if (inRange(row.address))
            dimmersAt[row.input][row.address].insert(row.entry);
        if (row.input.startsWith(ArtnetPrefix)) {
            universeDimmers[row.input].insert(row.entry);
            artnetDimmers.insert(row.entry);
        }
    }

    for (Row &row : m_rows) {
        // At most one problem per row, in this order: out of range, then doubled (never on
        // analog), then lonely universe, meaning a universe read by a single dimmer while more
        // than one dimmer reads Art-Net. For example, with dimmers A and B both on Art-Net, A
        // alone on "Art-Net 1" marks its rows lonely.
        if (!inRange(row.address))
            row.problem = Problem::OutOfRange;
        else if (row.input != AnalogInput && dimmersAt[row.input][row.address].size() > 1)
            row.problem = Problem::Doubled;
        else if (row.input.startsWith(ArtnetPrefix) && universeDimmers[row.input].size() == 1 &&
                 artnetDimmers.size() > 1)
            row.problem = Problem::LonelyUniverse;
    }

    // Stable order: input order first, then address, entry index and channel number.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) {
        const int ia = inputOrder(a.input);
        const int ib = inputOrder(b.input);
        if (ia != ib)
            return ia < ib;
        if (a.address != b.address)
            return a.address < b.address;
        if (a.entry != b.entry)
            return a.entry < b.entry;
        return a.channel < b.channel;
    });

    // DMX1 and DMX2 are listed whenever there is any entry, even without rows; other inputs appear
    // only when some row reads them.
    if (!m_entries.isEmpty())
        m_inputs << Dmx1Input << Dmx2Input;
    for (const Row &row : qAsConst(m_rows)) {
        if (!m_inputs.contains(row.input))
            m_inputs.append(row.input);
    }
    std::stable_sort(m_inputs.begin(), m_inputs.end(), [](const QString &a, const QString &b) {
        return inputOrder(a) < inputOrder(b);
    });

    for (const QString &input : qAsConst(m_inputs)) {
        InputSummary summary;
        summary.input = input;
        const QHash<int, QSet<int>> addresses = dimmersAt.value(input);
        // used counts in-range addresses with any reader; doubled counts addresses, not rows, read
        // by more than one dimmer; outOfRange counts rows.
        summary.used = addresses.size();
        for (auto it = addresses.cbegin(); it != addresses.cend(); ++it) {
            if (input != AnalogInput && it.value().size() > 1)
                ++summary.doubled;
        }
        for (const Row &row : qAsConst(m_rows)) {
            if (row.input == input && row.problem == Problem::OutOfRange)
                ++summary.outOfRange;
        }
        summary.lonely = input.startsWith(ArtnetPrefix) &&
                         universeDimmers.value(input).size() == 1 && artnetDimmers.size() > 1;
        m_summaries.append(summary);
    }
}

QList<RigPatch::Row> RigPatch::rows(const QString &input) const
{
    // Empty text means every row, already in sorted order.
    if (input.isEmpty())
        return m_rows;
    QList<Row> result;
    for (const Row &row : m_rows) {
        if (row.input == input)
            result.append(row);
    }
    return result;
}

QList<RigPatch::Row> RigPatch::problems(const QString &input) const
{
    QList<Row> result;
    for (const Row &row : m_rows) {
        if (row.problem != Problem::None && (input.isEmpty() || row.input == input))
            result.append(row);
    }
    return result;
}

bool RigPatch::hasProblems() const
{
    return std::any_of(m_rows.cbegin(), m_rows.cend(),
                       [](const Row &row) { return row.problem != Problem::None; });
}

QList<RigPatch::Row> RigPatch::rowsOfEntry(int entry) const
{
    QList<Row> result;
    for (const Row &row : m_rows) {
        if (row.entry == entry)
            result.append(row);
    }
    return result;
}

RigPatch::InputSummary RigPatch::summary(const QString &input) const
{
    for (const InputSummary &summary : m_summaries) {
        if (summary.input == input)
            return summary;
    }
    // An input not in the list gets a summary with only its name set and every other field at its
    // default.
    InputSummary none;
    none.input = input;
    return none;
}

QString RigPatch::summaryLine(const QString &input) const
{
    const InputSummary s = summary(input);
    // Two source texts where English has two forms; the catalogue gives
    // each of them the forms its language needs.
    QStringList parts;
    parts << (s.used == 1 ? tr("%n address used", nullptr, s.used)
                          : tr("%n addresses used", nullptr, s.used));
    if (s.doubled > 0)
        parts << tr("%n doubled", nullptr, s.doubled);
    if (s.outOfRange > 0)
        parts << (s.outOfRange == 1 ? tr("%n channel out of range", nullptr, s.outOfRange)
                                    : tr("%n channels out of range", nullptr, s.outOfRange));
    if (s.lonely)
        parts << tr("lonely universe");
    // With 3 addresses used and 1 doubled on DMX1, and no catalogue, this reads "DMX1: 3 addresses
    // used, 1 doubled".
    return tr("%1: %2").arg(inputText(input), parts.join(tr(", ")));
}

QString RigPatch::problemWord(Problem p)
{
    // Fixed English words for the CSV, so an export reads the same in any interface language;
    // problemText gives the translated form for display. None gives empty text.
    switch (p) {
    case Problem::None:
        break;
    case Problem::Doubled:
        return QStringLiteral("doubled");
    case Problem::OutOfRange:
        return QStringLiteral("out of range");
    case Problem::LonelyUniverse:
        return QStringLiteral("lonely universe");
    }
    return QString();
}

QString RigPatch::problemText(Problem p)
{
    switch (p) {
    case Problem::None:
        break;
    case Problem::Doubled:
        return tr("doubled");
    case Problem::OutOfRange:
        return tr("out of range");
    case Problem::LonelyUniverse:
        return tr("lonely universe");
    }
    return QString();
}

QString RigPatch::inputText(const QString &input)
{
    // Only the analog input gets a translated name; DMX and Art-Net names are shown as stored.
    if (input == AnalogInput)
        return tr("Analog");
    return input;
}

QString RigPatch::toCsv(bool problemsOnly) const
{
    // Address and channel are plain numbers and the problem word holds no comma, so only input,
    // dimmer and ip go through csvField. A row without a problem ends in an empty field.
    QString csv = QStringLiteral("input,address,dimmer,ip,channel,problem\n");
    for (const Row &row : m_rows) {
        if (problemsOnly && row.problem == Problem::None)
            continue;
        csv += csvField(row.input) + QLatin1Char(',') + QString::number(row.address) +
               QLatin1Char(',') + csvField(row.dimmer) + QLatin1Char(',') + csvField(row.ip) +
               QLatin1Char(',') + QString::number(row.channel) + QLatin1Char(',') +
               problemWord(row.problem) + QLatin1Char('\n');
    }
    return csv;
}
