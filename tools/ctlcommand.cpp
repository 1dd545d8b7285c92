/*
 * Turns the command line of the zq707ctl tool into a CtlCommand and builds its help texts. A
 * static table of command specs drives both sides. usage() and commandHelp() render the table.
 * parse() looks up the command named by the second argument, registers only the options that
 * command accepts, checks positionals and option values, and fills a local CtlCommand that reaches
 * the caller only when it returns Run. Every refusal goes through usageError, which escapes the
 * reason and appends a usage block. For discover, parse also looks at the host's interfaces and
 * the discovery environment variable, so a search that would ask nobody is refused before it
 * starts.
 */
#include "ctlcommand.h"

#include "connectionmanager.h"
#include "dimmerconfig.h"
#include "ipv4address.h"
#include "textescape.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Prefix of every synopsis line, error message and help hint, so renaming the tool means changing
// only this value.
const QString Program = QStringLiteral("zq707ctl");

// One command's entry in the table. The order of the table is the order of the general usage
// listing.
struct CommandSpec
{
    // Matched exactly and case-sensitively against the second command-line argument by findSpec.
    const char *name;
    CtlCommand::Kind kind;
    // parse refuses fewer positionals with "missing <name>", naming the first absent one; for diff
    // that name is "ADDR or FILE_A". It refuses more positionals except for patch and report,
    // which take any number of paths beyond the first.
    QStringList positionals; // names of the required positional arguments
    // When true, parse registers --password for the command and commandHelp lists it.
    bool password;
    // May hold several lines separated by '\n'; synopsis() prefixes each with the program name, as
    // the two forms of download show.
    const char *synopsis;
    // Printed verbatim between the synopsis and the option list by commandHelp.
    const char *description;
};

// A function-local static is built once, on first use. It lives for the whole program, so the
// pointer findSpec returns into it stays valid.
const QList<CommandSpec> &commandSpecs()
{
    static const QList<CommandSpec> specs = {
        {"discover",
         CtlCommand::Discover,
         {},
         false,
         "discover [--target ADDR | --interface NAME]... [--wait-ms MS]",
         "Asks the dimmers on the network to answer the discovery datagram and prints\n"
         "one line per dimmer: <ipv4> TAB <name> TAB <channelCount> TAB <login|open>.\n"
         "Control characters in a name are shown as \\t, \\n, \\r or \\xHH, a backslash\n"
         "as \\\\.\n"
         "With --target the datagram goes only to those addresses; with --interface\n"
         "only to the broadcast addresses of those interfaces; without either to the\n"
         "addresses in ZQ707_DISCOVERY_ADDRESSES when set, else to every interface's\n"
         "broadcast address."},
        {"download",
         CtlCommand::Download,
         {QStringLiteral("ADDR")},
         true,
         "download ADDR [--password P] --output FILE.cfg707\n"
         "download --all [--target ADDR]... [--password P] --output-dir DIR",
         "Downloads the configuration of the dimmer at ADDR into a configuration file.\n"
         "FILE is written whole or not at all; '-' writes to standard output. An\n"
         "existing FILE that is not a regular file (a device, a FIFO, a folder) is\n"
         "refused.\n"
         "With --all every dimmer that the device search finds (or every --target) is\n"
         "downloaded at once, each into DIR/<address>_<label words>.cfg707, and one line\n"
         "per dimmer is printed: <ipv4> TAB <name> TAB <file> or TAB failed: <why>.\n"
         "--password is given to the dimmers that ask for a log-in. Exit status 1 when\n"
         "any dimmer failed (or a --target did not answer); the failures are listed on\n"
         "standard error."},
        {"upload",
         CtlCommand::Upload,
         {QStringLiteral("ADDR"), QStringLiteral("FILE")},
         true,
         "upload   ADDR FILE.cfg707 [--password P] [--verify]",
         "Sends the configuration in FILE to the dimmer at ADDR. When the file gives the\n"
         "dimmer another IP address, the dimmer moves there and is reconnected.\n"
         "A file with a value the dimmer would refuse (address, mask, program, password)\n"
         "is refused before anything is sent. When the upload breaks off half-way, the\n"
         "message names the block that failed: the dimmer then holds part of the new\n"
         "configuration, and the file should be sent again.\n"
         "With --verify the configuration is downloaded again once the upload has ended\n"
         "(from the new address when the dimmer moved) and compared with what was sent,\n"
         "as far as a dimmer can hold it. A match is confirmed on standard error. A\n"
         "mismatch prints the differences on standard output, one per line as 'diff'\n"
         "prints them (the value sent, then the value the dimmer holds), names the parts\n"
         "that differ (general settings, scene block, program, curve) on standard error\n"
         "and ends with exit status 1: send the file again."},
        {"status",
         CtlCommand::Status,
         {QStringLiteral("ADDR")},
         true,
         "status   ADDR [--password P] [--json]\n"
         "status   --all [--target ADDR]... [--password P] [--json]",
         "Prints the live state of the dimmer at ADDR; with --json as a JSON document\n"
         "whose keys are the field names of the status records.\n"
         "With --all every dimmer that the device search finds (or every --target) is\n"
         "asked at once, and exactly one line per dimmer is printed, without heading:\n"
         "<ipv4> TAB <name> TAB <frequency> Hz TAB <phase voltages> V TAB\n"
         "<temperatures> C TAB <current> A TAB fans <f1> <f2> TAB alarms <list|none>\n"
         "TAB outputs <24 levels in %>, or <ipv4> TAB <name> TAB failed: <why>. With\n"
         "--json an array with one object per dimmer, each with its \"address\" (and\n"
         "\"error\" when it failed)."},
        {"label",
         CtlCommand::Label,
         {QStringLiteral("ADDR"), QStringLiteral("TEXT")},
         true,
         "label    ADDR TEXT [--password P]",
         "Changes the label of the dimmer at ADDR to TEXT: at most 32 printable ASCII\n"
         "characters (what the dimmer's display shows); anything else is refused."},
        {"clear-errors",
         CtlCommand::ClearErrors,
         {QStringLiteral("ADDR")},
         true,
         "clear-errors ADDR [--password P]",
         "Clears the error and warning list of the dimmer at ADDR."},
        {"diff",
         CtlCommand::Diff,
         {QStringLiteral("ADDR or FILE_A"), QStringLiteral("FILE")},
         true,
         "diff     ADDR FILE.cfg707 [--password P]\n"
         "diff     FILE_A.cfg707 FILE_B.cfg707",
         "Compares the configuration the dimmer at ADDR holds with FILE (what an upload\n"
         "of FILE would change), or FILE_A with FILE_B, field by field. Prints one line\n"
         "per changed field on standard output, in the order of the editor's pages,\n"
         "with the old value (the dimmer's, or FILE_A's) and the new one:\n"
         "  Channels, channel 5: DMX1 address 5 → 105\n"
         "Runs of the same change are one line. A heading and a summary naming the\n"
         "parts of the configuration that differ go to standard error.\n"
         "Against a dimmer only what a dimmer can store is compared (the name as its\n"
         "32 bytes, passwords as numbers). A first argument that is an IPv4 address\n"
         "names a dimmer; write ./NAME for a file of such a name."},
        {"restore",
         CtlCommand::Restore,
         {QStringLiteral("DIR")},
         true,
         "restore  DIR [--password P] [--dry-run]",
         "Brings every dimmer back to the configuration kept for it in DIR, as\n"
         "'download --all --output-dir DIR' wrote it: one .cfg707 file per dimmer, the\n"
         "dimmer being the one at the file's \"address\". Each address is asked\n"
         "directly with the discovery datagram (nothing is broadcast, and neither\n"
         "--target nor ZQ707_DISCOVERY_ADDRESSES plays a part); all dimmers are then\n"
         "downloaded at once and compared with their files, as far as a dimmer can hold\n"
         "a configuration. Only a dimmer that differs is sent its file, all at once: the\n"
         "file is checked whole first (nothing is sent of a file the dimmer would\n"
         "refuse), and once the upload has ended the dimmer is downloaded again and\n"
         "must hold what was sent.\n"
         "One line per dimmer, as it is done: <ipv4> TAB <name> TAB <result>, <name>\n"
         "being the label in the file (a dimmer that its file moves to another address\n"
         "is named by its new address) and <result> one of\n"
         "  unchanged         the dimmer already holds the file's configuration\n"
         "  sent and checked  sent, read back and found equal\n"
         "  failed: <why>     not restored (no connection, refused log-in, a failed\n"
         "                    upload, a read-back that differs, ...)\n"
         "  not found         no dimmer answered at the address\n"
         "A file that can not be read gives <file> TAB failed: <why>; the other files\n"
         "still go. With --dry-run nothing is sent: a dimmer that differs gets the result\n"
         "'would be sent: <n> differences', followed by the differences, one per line,\n"
         "each starting with a TAB. A summary, and the reasons of the failures, go to\n"
         "standard error.\n"
         "--password is given to the dimmers whose discovery answer asks for a log-in.\n"
         "Exit status 0 when every dimmer is unchanged or sent and checked (with\n"
         "--dry-run: unchanged or would be sent), 1 when any failed or was not found."},
        {"patch",
         CtlCommand::Patch,
         {QStringLiteral("PATH")},
         false,
         "patch    PATH... [--format text|csv] [--problems]",
         "Shows the patch of a rig from its configuration files: each PATH is a\n"
         "configuration file or a folder of them (every *.cfg707 in it, as\n"
         "'download --all --output-dir DIR' writes them). For each input, in the order\n"
         "DMX1, DMX2, the Art-Net universes, Analog: the input addresses and the dimmer\n"
         "channels each drives. A channel counts under the inputs its merge mode reads\n"
         "(a channel merged from DMX1 alone is not under DMX2; ALWAYS ON is under\n"
         "none). The DMX1 inputs of all dimmers are one line, and so are the DMX2\n"
         "inputs; an Art-Net universe is the number the editor shows (subnet x 16 +\n"
         "port + 1); every dimmer's analog input is its own.\n"
         "Problems: 'doubled' (the address drives channels of two or more dimmers),\n"
         "'out of range' (a patch number outside 1..512), 'lonely universe' (an\n"
         "Art-Net universe only this dimmer reads, while others read other universes).\n"
         "The text form gives each input's summary line, such as\n"
         "  DMX1: 312 addresses used, 2 doubled, 1 channel out of range\n"
         "followed by one line per address: the address, the channels it drives as\n"
         "<dimmer> (<ip>) <channels>, separated by '; ', and the problem in brackets.\n"
         "The CSV form has the header input,address,dimmer,ip,channel,problem and one\n"
         "row per input address and output channel it drives. With --problems only the\n"
         "addresses (rows) with a problem are printed; the summary lines stay.\n"
         "A file that can not be read is named on standard error; the others are\n"
         "still shown."},
        {"report",
         CtlCommand::Report,
         {QStringLiteral("PATH")},
         false,
         "report   PATH... --output FILE.pdf [--paper a4|letter] [--language en|pl]",
         "Writes the patch sheets of a rig as PDF: a rig sheet with every input's\n"
         "summary and its addresses in order (with the dimmer channel each drives and\n"
         "its problem, as 'patch' finds them), then one page per dimmer with its label,\n"
         "addresses, Art-Net inputs, no-signal action and the table of its 24 channels\n"
         "(patch numbers per input, merge, curve, preheat, limits). Each PATH is a\n"
         "configuration file or a folder of them, as for 'patch'. FILE is written whole\n"
         "or not at all. A file that can not be read is named on standard error and\n"
         "left out of the sheets."},
    };
    return specs;
}

// Linear search over the table; returns nullptr for a name no entry carries, which parse turns
// into "unknown command".
const CommandSpec *findSpec(const QString &name)
{
    for (const CommandSpec &spec : commandSpecs()) {
        if (name == QLatin1String(spec.name))
            return &spec;
    }
    return nullptr;
}

// The synopsis lines of a command, each as "<first> zq707ctl <line>", later
// ones indented like the first.
QString synopsis(const CommandSpec &spec, const QString &first)
{
    const QStringList lines = QString::fromUtf8(spec.synopsis).split(QLatin1Char('\n'));
    QString text;
    // Only the first line gets the given prefix; later lines get as many spaces. With "Usage: "
    // (seven characters), the second download line starts with seven spaces, so both "zq707ctl"
    // words line up.
    for (int i = 0; i < lines.size(); ++i)
        text += (i == 0 ? first : QString(first.size(), QLatin1Char(' '))) + Program +
                QLatin1Char(' ') + lines.at(i) + QLatin1Char('\n');
    return text;
}

// Full help for one command: synopsis, description, then one option line per option. Each option
// line is added under the same condition that parse uses to register that option, so help and
// parser accept the same set. A new option has to be added in both places, or help lists what
// parse refuses as unknown.
QString commandHelp(const CommandSpec &spec)
{
    QString text = synopsis(spec, QStringLiteral("Usage: ")) +
                   QStringLiteral("\n%1\n\nOptions:\n").arg(QString::fromUtf8(spec.description));
    if (spec.kind == CtlCommand::Discover) {
        text +=
            QStringLiteral("  --target ADDR   send the discovery datagram to ADDR (repeatable)\n"
                           "  --interface NAME  broadcast on the network interface NAME only\n"
                           "                  (repeatable; not with --target)\n"
                           "  --wait-ms MS    give up when the search has not finished after MS\n"
                           "                  milliseconds (default %1)\n")
                .arg(CtlCommand::DefaultDiscoverWaitMs);
    }
    if (spec.kind == CtlCommand::Download || spec.kind == CtlCommand::Status)
        text += QStringLiteral(
            "  --all           every dimmer the device search finds, all at once\n"
            "  --target ADDR   with --all: search only ADDR (repeatable); a target that\n"
            "                  does not answer is a failure\n");
    if (spec.password)
        text +=
            QStringLiteral("  --password P    log in with password P (the dimmer is protected)\n");
    if (spec.kind == CtlCommand::Download)
        text += QStringLiteral("  --output FILE   the configuration file to write\n"
                               "  --output-dir DIR  with --all: the folder to write into\n");
    if (spec.kind == CtlCommand::Status)
        text += QStringLiteral("  --json          print the status as JSON\n");
    if (spec.kind == CtlCommand::Upload)
        text += QStringLiteral("  --verify        download again after the upload and compare\n");
    if (spec.kind == CtlCommand::Restore)
        text += QStringLiteral("  --dry-run       compare only: print what would be sent, send "
                               "nothing\n");
    if (spec.kind == CtlCommand::Patch)
        text += QStringLiteral("  --format F      text (the default) or csv\n"
                               "  --problems      only the addresses with a problem\n");
    if (spec.kind == CtlCommand::Report)
        text += QStringLiteral("  --output FILE   the PDF file to write ('-' for standard output)\n"
                               "  --paper P       a4 (the default) or letter\n"
                               "  --language L    en (the default) or pl\n");
    // Every command accepts --verbose and --help, matching the two options parse registers
    // unconditionally.
    text += QStringLiteral("  --verbose       show the diagnostic log on standard error\n"
                           "  -h, --help      show this help\n\n");
    // diff and patch use exit status 3 for a found difference or problem. upload, restore and
    // report have their own wording. All other commands share the last, general line.
    if (spec.kind == CtlCommand::Diff)
        text += QStringLiteral("Exit status: 0 equal, 3 different, 1 device, network or file "
                               "failure,\n2 usage error.\n");
    else if (spec.kind == CtlCommand::Upload)
        text += QStringLiteral("Exit status: 0 success, 1 device, network or file failure (with "
                               "--verify also a\ndimmer that does not hold what was sent), 2 "
                               "usage error.\n");
    else if (spec.kind == CtlCommand::Restore)
        text += QStringLiteral("Exit status: 0 every dimmer restored (or unchanged), 1 any "
                               "dimmer failed or not\nfound, or DIR unusable, 2 usage error.\n");
    else if (spec.kind == CtlCommand::Patch)
        text += QStringLiteral("Exit status: 0 no problem, 3 problems found, 1 a file or folder "
                               "could not be\nread, 2 usage error.\n");
    else if (spec.kind == CtlCommand::Report)
        text += QStringLiteral("Exit status: 0 written, 1 a file or folder could not be read, or "
                               "FILE not\nwritten, 2 usage error.\n");
    else
        text += QStringLiteral("Exit status: 0 success, 1 device, network or file failure, 2 "
                               "usage error.\n");
    return text;
}

// Sets message to "<program>: <reason>" followed by the given usage text and always returns
// UsageError, so each refusal in parse is a single return statement.
CtlCommand::ParseResult usageError(const QString &reason, const QString &usage, QString &message)
{
    // The reason quotes what was typed, which may hold anything.
    message = QStringLiteral("%1: %2\n%3").arg(Program, escapeControlCharacters(reason), usage);
    return CtlCommand::UsageError;
}

// The host's interfaces, one line each, for a usage error about --interface.
QString interfaceList(const QList<HostInterface> &interfaces)
{
    QString text = QStringLiteral("Interfaces of this host:\n");
    if (interfaces.isEmpty())
        text += QStringLiteral("  (none)\n");
    for (const HostInterface &iface : interfaces) {
        QStringList addresses;
        for (const QNetworkAddressEntry &entry : iface.addressEntries) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            QString address =
                QStringLiteral("%1/%2").arg(entry.ip().toString()).arg(entry.prefixLength());
            if (entry.broadcast().isNull())
                address += QStringLiteral(" (no broadcast)");
            addresses.append(address);
        }
        // An interface without any IPv4 entry still gets a line, so every name the host reports is
        // shown next to the refused one. Its name is escaped like the reason in usageError.
        text += QStringLiteral("  %1  %2\n")
                    .arg(escapeControlCharacters(iface.name),
                         addresses.isEmpty() ? QStringLiteral("(no IPv4 address)")
                                             : addresses.join(QStringLiteral(", ")));
    }
    return text;
}

// On failure the address argument is left untouched, so a field passed in keeps whatever value it
// held before.
bool parseIpv4(const QString &text, QHostAddress &address)
{
    bool ok = false;
    const QHostAddress parsed = parseStrictIPv4(text, &ok);
    if (ok)
        address = parsed;
    return ok;
}

// What a dimmer's display can show of a label: printable ASCII, at most 32
// characters. Anything else would be cut or mangled on the way (the label
// travels as 32 Latin-1 bytes), so it is refused rather than changed.
bool checkLabel(const QString &text, QString &reason)
{
    // The size is counted in UTF-16 code units against NameBytes. A 33-character label is refused
    // with its count before any character is checked.
    if (text.size() > DimmerConfig::NameBytes) {
        reason = QStringLiteral("the label has %1 characters; a dimmer keeps at most %2")
                     .arg(text.size())
                     .arg(DimmerConfig::NameBytes);
        return false;
    }
    for (const QChar c : text) {
        // Only 0x20 to 0x7E pass. The first other character is reported as four upper-case hex
        // digits: 'é' (0xE9) becomes "U+00E9" after rightJustified pads it.
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
            const QString code =
                QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
            reason = QStringLiteral("the label '%1' holds U+%2, which a dimmer can not show "
                                    "(printable ASCII only)")
                         .arg(text, code);
            return false;
        }
    }
    return true;
}

} // namespace

// General help: one synopsis block per command in table order, indented by two spaces, then the
// hint to ask a command for --help.
QString CtlCommand::usage()
{
    QString text = QStringLiteral("Usage: %1 <command> [options]\n\nCommands:\n").arg(Program);
    for (const CommandSpec &spec : commandSpecs())
        text += synopsis(spec, QStringLiteral("  "));
    text +=
        QStringLiteral("\nRun '%1 <command> --help' for the details of a command.\n").arg(Program);
    return text;
}

CtlCommand::ParseResult CtlCommand::parse(const QStringList &arguments, CtlCommand &command,
                                          QString &message, const HostNetwork &network)
{
    // value(1) gives an empty string when only the program name was typed, which the isEmpty check
    // below refuses. The three help spellings in that position print the general usage and return
    // Help before any command lookup.
    const QString commandName = arguments.value(1);
    if (commandName == QLatin1String("--help") || commandName == QLatin1String("-h") ||
        commandName == QLatin1String("help")) {
        message = usage();
        return Help;
    }
    if (commandName.isEmpty())
        return usageError(QStringLiteral("no command given"), usage(), message);
    // An unknown command is refused with the full general usage, since there is no
    // command-specific synopsis to show.
    const CommandSpec *spec = findSpec(commandName);
    if (!spec)
        return usageError(QStringLiteral("unknown command '%1'").arg(commandName), usage(),
                          message);

    // The short usage for every later refusal: the command's synopsis plus the hint to run its
    // --help.
    const QString shortUsage =
        synopsis(*spec, QStringLiteral("Usage: ")) +
        QStringLiteral("Run '%1 %2 --help' for details.\n").arg(Program, QLatin1String(spec->name));

    QCommandLineParser parser;
    // With ParseAsLongOptions, a single-dash word such as -verbose is read as --verbose; -h still
    // matches help, whose names include "h".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // All options are defined here but registered below only for the commands that take them. An
    // option given to a command that did not register it makes parser.parse fail with an
    // unknown-option error.
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption verboseOption(QStringLiteral("verbose"));
    const QCommandLineOption passwordOption(QStringLiteral("password"), QString(),
                                            QStringLiteral("P"));
    const QCommandLineOption outputOption(QStringLiteral("output"), QString(),
                                          QStringLiteral("FILE"));
    const QCommandLineOption jsonOption(QStringLiteral("json"));
    const QCommandLineOption targetOption(QStringLiteral("target"), QString(),
                                          QStringLiteral("ADDR"));
    const QCommandLineOption waitOption(QStringLiteral("wait-ms"), QString(), QStringLiteral("MS"));
    const QCommandLineOption interfaceOption(QStringLiteral("interface"), QString(),
                                             QStringLiteral("NAME"));
    const QCommandLineOption allOption(QStringLiteral("all"));
    const QCommandLineOption outputDirOption(QStringLiteral("output-dir"), QString(),
                                             QStringLiteral("DIR"));
    const QCommandLineOption verifyOption(QStringLiteral("verify"));
    const QCommandLineOption dryRunOption(QStringLiteral("dry-run"));
    const QCommandLineOption formatOption(QStringLiteral("format"), QString(), QStringLiteral("F"));
    const QCommandLineOption problemsOption(QStringLiteral("problems"));
    const QCommandLineOption paperOption(QStringLiteral("paper"), QString(), QStringLiteral("P"));
    const QCommandLineOption languageOption(QStringLiteral("language"), QString(),
                                            QStringLiteral("L"));
    // Path commands take any number of positionals. Rig commands are the ones that accept --all
    // and --target and may run without an address.
    const bool pathsCommand = spec->kind == Patch || spec->kind == Report;
    const bool rigCommand = spec->kind == Download || spec->kind == Status;
    parser.addOption(helpOption);
    parser.addOption(verboseOption);
    if (spec->password)
        parser.addOption(passwordOption);
    if (spec->kind == Download) {
        parser.addOption(outputOption);
        parser.addOption(outputDirOption);
    }
    if (rigCommand) {
        parser.addOption(allOption);
        parser.addOption(targetOption);
    }
    if (spec->kind == Status)
        parser.addOption(jsonOption);
    if (spec->kind == Upload)
        parser.addOption(verifyOption);
    if (spec->kind == Restore)
        parser.addOption(dryRunOption);
    if (spec->kind == Patch) {
        parser.addOption(formatOption);
        parser.addOption(problemsOption);
    }
    if (spec->kind == Report) {
        // report registers the same --output as download; for report it names the PDF file, for
        // download the configuration file.
        parser.addOption(outputOption);
        parser.addOption(paperOption);
        parser.addOption(languageOption);
    }
    if (spec->kind == Discover) {
        parser.addOption(targetOption);
        parser.addOption(waitOption);
        parser.addOption(interfaceOption);
    }

    QStringList rest = arguments;
    rest.removeAt(1); // the command name; the parser skips the program name itself
    // parse, unlike process, returns false instead of ending the program, so the parser's error
    // text is wrapped like every other refusal.
    if (!parser.parse(rest))
        return usageError(parser.errorText(), shortUsage, message);
    // Help is checked after a successful parse, so "upload --help" prints help even without its
    // positionals. An unknown option next to --help is still reported as an error first.
    if (parser.isSet(helpOption)) {
        message = commandHelp(*spec);
        return Help;
    }

    const QStringList positionals = parser.positionalArguments();
    const bool all = rigCommand && parser.isSet(allOption);
    if (all) {
        if (!positionals.isEmpty())
            return usageError(QStringLiteral("--all and an address ('%1') exclude each other")
                                  .arg(positionals.at(0)),
                              shortUsage, message);
    } else if (rigCommand && parser.isSet(targetOption)) {
        return usageError(QStringLiteral("--target needs --all"), shortUsage, message);
    } else if (positionals.size() < spec->positionals.size())
        return usageError(
            QStringLiteral("missing %1").arg(spec->positionals.at(positionals.size())), shortUsage,
            message);
    // Extra positionals are refused, except for patch and report. With --all any positional was
    // already refused above.
    if (!all && !pathsCommand && positionals.size() > spec->positionals.size())
        return usageError(QStringLiteral("unexpected argument '%1'")
                              .arg(positionals.at(spec->positionals.size())),
                          shortUsage, message);

    // Filled locally and copied out only at the end, so a refusal leaves the caller's command as
    // it was.
    CtlCommand result;
    result.kind = spec->kind;
    result.verbose = parser.isSet(verboseOption);
    result.all = all;
    // Each --target value must be an IPv4 address; one bad entry refuses the whole command rather
    // than searching the others.
    if (all) {
        const QStringList targets = parser.values(targetOption);
        for (const QString &target : targets) {
            QHostAddress address;
            if (!parseIpv4(target, address))
                return usageError(QStringLiteral("'%1' is not an IPv4 address").arg(target),
                                  shortUsage, message);
            result.targets.append(address);
        }
    }
    // Without --all, the first positional of download, upload, status, label and clear-errors must
    // be an IPv4 address. diff, restore, patch and report are left out, because their first
    // argument is or may be a path. discover has no positionals.
    if (!all && !spec->positionals.isEmpty() && spec->kind != Diff && spec->kind != Restore &&
        !pathsCommand && !parseIpv4(positionals.at(0), result.address))
        return usageError(QStringLiteral("'%1' is not an IPv4 address").arg(positionals.at(0)),
                          shortUsage, message);
    // hasPassword tells "--password ''" apart from no option at all, since isSet is true even for
    // an empty value.
    if (spec->password && parser.isSet(passwordOption)) {
        result.hasPassword = true;
        result.password = parser.value(passwordOption);
    }

    switch (spec->kind) {
    case Discover: {
        // discover parses its own --target list, because rigCommand is false for it and the --all
        // branch above did not run.
        const QStringList targets = parser.values(targetOption);
        for (const QString &target : targets) {
            QHostAddress address;
            if (!parseIpv4(target, address))
                return usageError(QStringLiteral("'%1' is not an IPv4 address").arg(target),
                                  shortUsage, message);
            result.targets.append(address);
        }
        const QStringList interfaces = parser.values(interfaceOption);
        if (!interfaces.isEmpty()) {
            // Both options name what is asked, so they are exclusive. The interface check runs
            // only when no target was given.
            if (!result.targets.isEmpty())
                return usageError(QStringLiteral("--interface and --target exclude each other: "
                                                 "--target names the only addresses asked"),
                                  shortUsage, message);
            // The variable would replace the broadcasts the command line asks for.
            const char *variable = ConnectionManager::DiscoveryAddressesVariable;
            // The variable is refused here rather than ignored, because it would take the place of
            // the interface broadcasts the command line asks for.
            if (qEnvironmentVariableIsSet(variable))
                return usageError(QStringLiteral("%1 is set and replaces the interface "
                                                 "broadcasts; unset it to search by interface")
                                      .arg(QLatin1String(variable)),
                                  shortUsage, message);
            // The scope works by exclusion: every host interface not named on the command line is
            // excluded. Naming the same interface twice changes nothing.
            const QList<HostInterface> host = network.interfaces();
            QStringList excluded;
            for (const HostInterface &iface : host) {
                if (!interfaces.contains(iface.name))
                    excluded.append(iface.name);
            }
            // An unknown name is refused together with the host's interface list, so the correct
            // spelling can be read off the message.
            for (const QString &name : interfaces) {
                const bool known =
                    std::any_of(host.cbegin(), host.cend(),
                                [&name](const HostInterface &iface) { return iface.name == name; });
                if (!known)
                    return usageError(QStringLiteral("unknown interface '%1'").arg(name),
                                      interfaceList(host) + shortUsage, message);
            }
            result.interfaces = interfaces;
            result.scope.setExcludedInterfaces(excluded);
            // Destinations are computed with the exclusions applied. The list is empty when the
            // named interfaces have no IPv4 broadcast, for example an interface whose only entry
            // shows "(no broadcast)" in the list.
            if (result.scope.destinations(network).isEmpty())
                return usageError(QStringLiteral("no IPv4 broadcast address on %1: nothing to "
                                                 "search there")
                                      .arg(interfaces.join(QStringLiteral(", "))),
                                  interfaceList(host) + shortUsage, message);
        }
        // Without --target the manager takes the environment variable; a
        // mistyped entry there would silently ask fewer dimmers (or, empty,
        // nobody), so it is checked here like an argument.
        const char *variable = ConnectionManager::DiscoveryAddressesVariable;
        if (result.targets.isEmpty() && result.interfaces.isEmpty() &&
            qEnvironmentVariableIsSet(variable)) {
            const QStringList entries =
                qEnvironmentVariable(variable).split(QLatin1Char(','), Qt::SkipEmptyParts);
            bool usable = false;
            for (const QString &entry : entries) {
                QHostAddress address;
                if (entry.trimmed().isEmpty())
                    continue;
                if (!parseIpv4(entry.trimmed(), address))
                    return usageError(QStringLiteral("%1: '%2' is not an IPv4 address")
                                          .arg(QLatin1String(variable), entry.trimmed()),
                                      shortUsage, message);
                usable = true;
            }
            if (!usable)
                return usageError(QStringLiteral("%1 is set but holds no address; unset it to "
                                                 "search by broadcast")
                                      .arg(QLatin1String(variable)),
                                  shortUsage, message);
        }
        // toInt fails on anything that is not an integer, and zero and negative values are refused
        // too. Without the option, waitMs keeps the value the CtlCommand was constructed with.
        if (parser.isSet(waitOption)) {
            bool ok = false;
            result.waitMs = parser.value(waitOption).toInt(&ok);
            if (!ok || result.waitMs <= 0)
                return usageError(QStringLiteral("--wait-ms needs a positive number of "
                                                 "milliseconds"),
                                  shortUsage, message);
        }
        break;
    }
    case Download:
        // --all writes one file per dimmer, so it needs --output-dir and refuses --output. The
        // break skips the single-dimmer checks below. An option given with an empty value counts
        // as missing.
        if (all) {
            if (parser.isSet(outputOption))
                return usageError(QStringLiteral("--all writes one file per dimmer: give "
                                                 "--output-dir DIR, not --output"),
                                  shortUsage, message);
            result.outputDir = parser.value(outputDirOption);
            if (result.outputDir.isEmpty())
                return usageError(QStringLiteral("missing --output-dir DIR"), shortUsage, message);
            break;
        }
        // A single download needs --output and refuses --output-dir, the mirror of the --all
        // branch.
        if (parser.isSet(outputDirOption))
            return usageError(QStringLiteral("--output-dir needs --all"), shortUsage, message);
        result.file = parser.value(outputOption);
        if (result.file.isEmpty())
            return usageError(QStringLiteral("missing --output FILE"), shortUsage, message);
        break;
    case Upload:
        // The positional count was checked above to equal two, so index 1 exists.
        result.file = positionals.at(1);
        result.verify = parser.isSet(verifyOption);
        break;
    case Restore:
        // The folder is taken as typed; restore was left out of the IPv4 check because its only
        // positional is a path.
        result.inputDir = positionals.at(0);
        result.dryRun = parser.isSet(dryRunOption);
        break;
    case Status:
        result.json = parser.isSet(jsonOption);
        break;
    // A label that checkLabel refuses is reported through usageError, which escapes the quoted
    // text if it holds control characters.
    case Label: {
        result.text = positionals.at(1);
        QString reason;
        if (!checkLabel(result.text, reason))
            return usageError(reason, shortUsage, message);
        break;
    }
    case ClearErrors:
        break;
    case Patch: {
        // Every positional is a path, and at least one is there because the spec requires PATH.
        result.paths = positionals;
        const QString format = parser.value(formatOption);
        if (parser.isSet(formatOption) && format != QLatin1String("text") &&
            format != QLatin1String("csv"))
            return usageError(QStringLiteral("--format is text or csv, not '%1'").arg(format),
                              shortUsage, message);
        // The format value is empty when --format is absent, so csv stays false and text is the
        // default.
        result.csv = format == QLatin1String("csv");
        result.problemsOnly = parser.isSet(problemsOption);
        break;
    }
    case Report: {
        result.paths = positionals;
        // --output is required here, as for a single download; an empty value is refused the same
        // way.
        result.file = parser.value(outputOption);
        if (result.file.isEmpty())
            return usageError(QStringLiteral("missing --output FILE.pdf"), shortUsage, message);
        // The paper and language values are compared lowercased, so "A4" and "Letter" pass. A
        // refusal quotes the value as it was typed, not lowercased.
        const QString paper = parser.value(paperOption).toLower();
        if (parser.isSet(paperOption) && paper != QLatin1String("a4") &&
            paper != QLatin1String("letter"))
            return usageError(
                QStringLiteral("--paper is a4 or letter, not '%1'").arg(parser.value(paperOption)),
                shortUsage, message);
        result.letter = paper == QLatin1String("letter");
        const QString language = parser.value(languageOption).toLower();
        if (parser.isSet(languageOption) && language != QLatin1String("en") &&
            language != QLatin1String("pl"))
            return usageError(QStringLiteral("--language is en or pl, not '%1'")
                                  .arg(parser.value(languageOption)),
                              shortUsage, message);
        // Only "pl" selects Polish; an absent option gives an empty string and thus English.
        result.language = language == QLatin1String("pl") ? Language::Polish : Language::English;
        break;
    }
    case Diff: {
        result.file = positionals.at(1);
        const QString first = positionals.at(0);
        // When the first argument parses as an address, the command compares a dimmer with a file.
        // result.address is set by parseIpv4 and the file is the second positional.
        if (parseIpv4(first, result.address))
            break;
        // Something like 192.168.1 is a mistyped address rather than a file.
        static const QRegularExpression addressLike(QStringLiteral("^[0-9.]+$"));
        // Digits and dots alone, such as 192.168.1, name a mistyped address unless a file of that
        // name exists. "./192.168.1" contains a slash, so it never matches and is taken as a file.
        if (!QFileInfo::exists(first) && addressLike.match(first).hasMatch())
            return usageError(QStringLiteral("'%1' is not an IPv4 address").arg(first), shortUsage,
                              message);
        // Comparing two files involves no dimmer, so a password given with them is refused rather
        // than ignored.
        if (result.hasPassword)
            return usageError(
                QStringLiteral("--password is for a dimmer; '%1' is a file").arg(first), shortUsage,
                message);
        // baseFile marks the file-to-file form; result.address is left as the failed parseIpv4
        // call left it.
        result.baseFile = first;
        break;
    }
    }
    // The only place the caller's command is written, reached only after every check above has
    // passed.
    command = result;
    return Run;
}
