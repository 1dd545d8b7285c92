/*
 * Converts a layout between its three members and a JSON object. The object holds left, top, width
 * and height, a base64 PNG background, and a channels array of address, channel, x, y and
 * dimmerLabel. read limits the file's size and then hands the bytes to parse. parse checks every
 * value into locals and assigns the members only once all of them pass. readPicture checks the
 * pixel count from the picture's header before decoding, and it serves both embedded backgrounds
 * and picture files.
 */
#include "layoutfile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

// The error texts are shown by the layout view, under its name.

namespace {

// A coordinate must be finite and within MaxCoordinate either way: NaN, infinity and 2e6 all fail,
// while -1e6 passes.
bool sane(double value)
{
    return std::isfinite(value) && std::fabs(value) <= LayoutFile::MaxCoordinate;
}

} // namespace

QByteArray LayoutFile::toJson() const
{
    QJsonObject root;
    root.insert(QStringLiteral("left"), rect.x());
    root.insert(QStringLiteral("top"), rect.y());
    root.insert(QStringLiteral("width"), rect.width());
    root.insert(QStringLiteral("height"), rect.height());

    // With no background an empty string is written, and parse reads an empty string as no
    // picture.
    QString picture;
    if (!background.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        background.save(&buffer, "PNG");
        picture = QString::fromLatin1(png.toBase64());
    }
    root.insert(QStringLiteral("background"), picture);

    QJsonArray array;
    for (const Channel &c : channels) {
        QJsonObject element;
        element.insert(QStringLiteral("address"), c.address.toString());
        element.insert(QStringLiteral("channel"), c.channel);
        element.insert(QStringLiteral("x"), c.pos.x());
        element.insert(QStringLiteral("y"), c.pos.y());
        element.insert(QStringLiteral("dimmerLabel"), c.dimmerLabel);
        array.append(element);
    }
    root.insert(QStringLiteral("channels"), array);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool LayoutFile::read(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QCoreApplication::translate("GraphicPreviewView",
                                             "There was an error while opening file.");
        return false;
    }
    // The size is checked before reading and again after. At most one byte beyond the limit is
    // read, so a file whose reported size was wrong still cannot load more than the limit, and the
    // extra byte tells an oversized file from one exactly at the limit.
    if (file.size() > MaxFileBytes) {
        *error = QCoreApplication::translate("GraphicPreviewView",
                                             "The layout file is too large to be a layout.");
        return false;
    }
    const QByteArray json = file.read(MaxFileBytes + 1);
    file.close();
    if (json.size() > MaxFileBytes) {
        *error = QCoreApplication::translate("GraphicPreviewView",
                                             "The layout file is too large to be a layout.");
        return false;
    }
    return parse(json, error);
}

bool LayoutFile::parse(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = parseError.errorString();
        return false;
    }
    // Anything but an object reads as an empty layout.
    const QJsonObject root = document.object();

    // A missing or non-numeric field takes the default: 0 for the position and 1 for the size.
    const double left = root.value(QStringLiteral("left")).toDouble(0);
    const double top = root.value(QStringLiteral("top")).toDouble(0);
    const double width = root.value(QStringLiteral("width")).toDouble(1);
    const double height = root.value(QStringLiteral("height")).toDouble(1);
    // Zero width or height passes; only negative sizes are refused.
    if (!sane(left) || !sane(top) || !sane(width) || !sane(height) || width < 0 || height < 0) {
        *error = QCoreApplication::translate(
            "GraphicPreviewView", "The layout file has an invalid background rectangle.");
        return false;
    }

    QImage picture;
    const QByteArray base64 = root.value(QStringLiteral("background")).toString().toUtf8();
    if (!base64.isEmpty()) {
        QByteArray bytes = QByteArray::fromBase64(base64);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // A picture that cannot be decoded yields a null image without failing, so the layout
        // loads without a background.
        if (!readPicture(&buffer, &picture, error))
            return false;
    }

    const QJsonArray array = root.value(QStringLiteral("channels")).toArray();
    if (array.size() > MaxChannels) {
        *error = QCoreApplication::translate("GraphicPreviewView",
                                             "The layout file has too many channels (%1).")
                     .arg(array.size());
        return false;
    }
    QList<Channel> placed;
    placed.reserve(array.size());
    for (int i = 0; i < array.size(); ++i) {
        const QJsonObject element = array.at(i).toObject();
        Channel c;
        const QJsonValue address = element.value(QStringLiteral("address"));
        const QJsonValue channel = element.value(QStringLiteral("channel"));
        // The same value is read as a double and as an int to catch fractions: 3.5 reads as 3.5
        // and as 0, so the entry is refused. A missing or non-numeric channel reads as 0 both ways
        // and passes as channel 0.
        const double number = channel.toDouble(0);
        c.channel = channel.toInt(0);
        c.pos = QPointF(element.value(QStringLiteral("x")).toDouble(0),
                        element.value(QStringLiteral("y")).toDouble(0));
        c.dimmerLabel = element.value(QStringLiteral("dimmerLabel")).toString();
        // A channel that no dimmer has, a position nobody could scroll to or
        // an address that is none would put a bogus square on the stage.
        const bool valid = c.address.setAddress(address.toString()) && number == c.channel &&
                           c.channel >= 0 && c.channel < ChannelsPerDimmer && sane(c.pos.x()) &&
                           sane(c.pos.y());
        if (!valid) {
            *error = QCoreApplication::translate(
                         "GraphicPreviewView",
                         "The layout file has an invalid channel entry (number %1).")
                         .arg(i + 1);
            return false;
        }
        placed.append(c);
    }

    // The members are assigned only here, so a refused file leaves the object as it was.
    rect = QRectF(left, top, width, height);
    background = picture;
    channels = placed;
    return true;
}

bool LayoutFile::readPicture(QIODevice *device, QImage *image, QString *error)
{
    *image = QImage();
    QImageReader reader(device);
    // Data that no image plugin recognises gives a null image and success.
    if (!reader.canRead())
        return true;
    const QSize size = reader.size();
    // Without a size from the header the decoded size cannot be known
    // beforehand; such a picture is treated as undecodable.
    if (!size.isValid())
        return true;
    // The product is taken in 64 bits because it can exceed an int: 50000 x 50000 is 2.5e9. A
    // 10000 x 10000 picture, exactly 1e8 pixels, passes, while 12000 x 9000 is refused.
    if (qint64(size.width()) * size.height() > MaxPicturePixels) {
        *error = QCoreApplication::translate(
                     "GraphicPreviewView", "The background picture is too large (%1 x %2 pixels).")
                     .arg(size.width())
                     .arg(size.height());
        return false;
    }
    // A failed decode here leaves the image null and still returns true.
    reader.read(image);
    return true;
}

bool LayoutFile::readPicture(const QString &fileName, QImage *image, QString *error)
{
    QFile file(fileName);
    // A file that cannot be opened gives a null image and success, the same as an undecodable one.
    if (!file.open(QIODevice::ReadOnly)) {
        *image = QImage();
        return true;
    }
    return readPicture(&file, image, error);
}
