/*
 * Reads the configuration files that diff compares and prints a comparison. readConfigFile refuses
 * folders, devices and oversized contents before DimmerConfig::fromJson parses the bytes.
 * printDifferences sends the difference lines to standard output and the heading and count summary
 * to standard error, so a pipe gets only the differences.
 */
#include "ctldiff.h"

#include "ctltext.h"

#include "textescape.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

bool readConfigFile(const QString &path, DimmerConfig &config, QString &error)
{
    // A FIFO or a device would block the reading or never end (/dev/zero);
    // a configuration file is some 100 kB, so anything far larger is none.
    const qint64 maxFileBytes = 16 * 1024 * 1024;
    // A missing path passes this check and falls through to open(), whose errorString then gives
    // the reason; only a path that exists but is not a regular file is refused here.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        error = QStringLiteral("Can not read %1: %2")
                    .arg(path, info.isDir() ? QStringLiteral("it is a folder")
                                            : QStringLiteral("it is not a regular file"));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Can not read %1: %2").arg(path, file.errorString());
        return false;
    }
    // One byte past the limit is asked for, so an oversized file is found without reading all of
    // it: 16 MiB + 1 bytes back means too large.
    const QByteArray contents = file.read(maxFileBytes + 1);
    if (contents.size() > maxFileBytes) {
        error = QStringLiteral("Can not read %1: larger than %2 bytes, no configuration file")
                    .arg(path)
                    .arg(maxFileBytes);
        return false;
    }
    // Parsed into a local so that `config` is left as it was when the contents are no
    // configuration.
    DimmerConfig read;
    QString reason;
    if (!read.fromJson(contents, reason)) {
        error = QStringLiteral("%1: %2").arg(path, reason);
        return false;
    }
    config = read;
    return true;
}

int printDifferences(const ConfigComparison &comparison, const QString &heading,
                     const QString &equalText)
{
    if (comparison.isEmpty()) {
        writeTo(stderr, escapeControlCharacters(equalText) + QLatin1Char('\n'));
        return 0;
    }
    writeTo(stderr, escapeControlCharacters(heading) + QLatin1Char('\n'));
    // A name may hold anything: one difference stays one line.
    QString lines;
    for (const QString &line : comparison.lines())
        lines += escapeControlCharacters(line) + QLatin1Char('\n');
    writeTo(stdout, lines);

    QStringList parts;
    for (const ConfigPart &part : comparison.parts())
        parts.append(part.text());
    // The count picks the noun, and the parts are listed after it, e.g. two differences in two
    // parts give "2 differences, in <part>, <part>."
    const int count = comparison.differences().size();
    writeTo(stderr,
            QStringLiteral("%1 %2, in %3.\n")
                .arg(count)
                .arg(count == 1 ? QStringLiteral("difference") : QStringLiteral("differences"))
                .arg(parts.join(QStringLiteral(", "))));
    return DiffersExitStatus;
}
