#pragma once

// The patch of a whole rig: for every input line, which input addresses drive
// which output channels of which dimmers, and where dimmers get in each
// other's way.
//
// Inputs and what they are made of:
// - "DMX1" and "DMX2": the DMX1 inputs of all dimmers are one line (the cable
//   is daisy-chained from rack to rack), and so are the DMX2 inputs.
// - "Art-Net N": one universe, N as the editor shows it (subnet × 16 + port
//   + 1). A dimmer's Art-Net input A, B or C is placed on the universe its
//   settings give that input.
// - "Analog": every dimmer's own analog input. It is no shared line, so an
//   analog address is never doubled between dimmers.
//
// A channel counts under the inputs its merge mode reads, with the patch
// number it has for each of them:
//   LAST, HIGH                        DMX1, DMX2, Art-Net A, B and C
//   ALWAYS ON                         none
//   DMX1 / DMX2                       that line alone
//   UNIVERSE 1 / 2 / 3                Art-Net A / B / C
//   the analog mode                   Analog
//   is DMX1/DMX2, is DMX2/DMX1 and
//   their CAPTURE forms               DMX1 and DMX2
//   is DMX1/UNVRS 1, is UNVRS 1/DMX1
//   and their CAPT. forms             DMX1 and Art-Net A
// An unknown merge value reads no input.
//
// Marks, one per row, the first that applies:
// - OutOfRange: the patch number is outside 1..512 (the row's address is
//   that number);
// - Doubled: the address drives channels of two or more dimmers on the same
//   line (channels of one dimmer sharing an address are a plain soft patch);
// - LonelyUniverse: the Art-Net universe is read by this dimmer only, while
//   other dimmers of the rig read other universes (in a rig with one Art-Net
//   dimmer there is no neighbour to disagree with).

#include "dimmerconfig.h"

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class RigPatch
{
    Q_DECLARE_TR_FUNCTIONS(RigPatch)
public:
    enum class Problem { None, Doubled, OutOfRange, LonelyUniverse };

    struct Entry // one configuration of the rig
    {
        int id = -1;   // the caller's handle (the window's entry id); -1 for files
        QString label; // the dimmer's name as the list / file gives it
        DimmerConfig config;
    };

    struct Row // one input address and one output channel it drives
    {
        QString input;    // "DMX1", "DMX2", "Art-Net N", "Analog"
        int address = 0;  // input address (1..512, or the out-of-range patch number)
        int entry = -1;   // index into entries()
        int entryId = -1; // Entry::id
        QString dimmer;   // the configuration's name
        QString ip;       // its IP
        int channel = 0;  // output channel, 1-based
        Problem problem = Problem::None;
    };

    // The counts behind one summary line.
    struct InputSummary
    {
        QString input;
        int used = 0;        // distinct addresses 1..512 that drive a channel
        int doubled = 0;     // of them, the addresses that drive two or more dimmers
        int outOfRange = 0;  // channels whose patch number is outside 1..512
        bool lonely = false; // an Art-Net universe read by one dimmer only
    };

    static constexpr int MaxAddress = 512;

    explicit RigPatch(const QList<Entry> &entries);

    const QList<Entry> &entries() const { return m_entries; }
    // In order: DMX1, DMX2 (both always, once there is an entry), the Art-Net
    // universes some channel reads (ascending), Analog (when some channel
    // reads it).
    QStringList inputs() const { return m_inputs; }
    // Sorted by input (in the order of inputs()), address, entry, channel.
    // An empty `input` gives all rows.
    QList<Row> rows(const QString &input = QString()) const;
    // The rows with a problem, in the same order.
    QList<Row> problems(const QString &input = QString()) const;
    bool hasProblems() const;
    // The rows of one entry (index into entries()), in the order of rows().
    QList<Row> rowsOfEntry(int entry) const;

    InputSummary summary(const QString &input) const;
    // "DMX1: 312 addresses used, 2 doubled", then as they apply ", 1 channel
    // out of range" and ", lonely universe". Translated (context RigPatch);
    // without a translator it is the English form the client prints.
    QString summaryLine(const QString &input) const;

    // The words of the CSV file: "", "doubled", "out of range",
    // "lonely universe". Never translated.
    static QString problemWord(Problem p);
    // The same, translated for the window and the printed sheets.
    static QString problemText(Problem p);
    // An input's name for the window and the sheets ("Analog" translated).
    static QString inputText(const QString &input);

    // The header row input,address,dimmer,ip,channel,problem and one row per
    // Row, fields quoted where they hold a comma, a quote or a line break;
    // lines end with "\n".
    QString toCsv(bool problemsOnly = false) const;

    // "Art-Net N" for an Art-Net input's settings, N = subnet × 16 + port + 1.
    static QString universeInput(const ArtnetConfig &artnet);
    static int universeNumber(const ArtnetConfig &artnet);
    // Whether a channel in merge mode `merge` reads input source `source`
    // (ChannelConfig::DMX1 .. ChannelConfig::Analog).
    static bool mergeReads(int merge, int source);

private:
    QList<Entry> m_entries;
    QStringList m_inputs;
    QList<Row> m_rows;
    QList<InputSummary> m_summaries; // one per input, in the order of m_inputs
};
