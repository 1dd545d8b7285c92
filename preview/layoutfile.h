#pragma once

#include <QHostAddress>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class QIODevice;

// A stage layout as stored in a ".lay707" file: the background rectangle and
// picture and the placed channels, all in layout units. Reading checks the
// whole file before anything is shown, so a bad file never half-replaces the
// layout on screen.
class LayoutFile
{
public:
    struct Channel
    {
        QHostAddress address;
        int channel = 0;
        QPointF pos;
        QString dimmerLabel;
    };

    // Limits for untrusted files, far beyond any real stage.
    static constexpr qint64 MaxFileBytes = 128LL * 1024 * 1024;
    static constexpr qint64 MaxPicturePixels = 100LL * 1000 * 1000;
    static constexpr int MaxChannels = 10000;
    static constexpr int ChannelsPerDimmer = 24;
    static constexpr double MaxCoordinate = 1e6;

    QRectF rect = QRectF(0, 0, 1, 1);
    QImage background; // null when there is none
    QList<Channel> channels;

    // The indented JSON text of the file.
    QByteArray toJson() const;

    // Reads `fileName`; false with a translated, one-sentence `error` when the
    // file cannot be opened, is not JSON or holds absurd values.
    bool read(const QString &fileName, QString *error);
    // The same for the file's contents.
    bool parse(const QByteArray &json, QString *error);

    // Decodes a picture, refusing one whose decoded size is absurd before
    // any pixel memory is taken. A picture that cannot be decoded gives a
    // null image and no error; a too large one gives false and `error`.
    static bool readPicture(QIODevice *device, QImage *image, QString *error);
    static bool readPicture(const QString &fileName, QImage *image, QString *error);
};
