#pragma once

#include "channelitem.h"
#include "connectionmanager.h"
#include "layoutfiledialogs.h"
#include "statusinfo.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QtEndian>

// Answers the next modal message box like a user: remembers its title and
// text and clicks `button`. Gives up after `timeoutMs` without a box.
class ModalAnswer : public QObject
{
public:
    explicit ModalAnswer(QMessageBox::StandardButton button, int timeoutMs = 5000)
        : m_button(button)
    {
        m_clock.start();
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this, timeoutMs] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box) {
                seen = true;
                title = box->windowTitle();
                text = box->text();
                m_timer.stop();
                if (QAbstractButton *b = box->button(m_button))
                    b->click();
                else
                    box->reject();
            } else if (m_clock.elapsed() > timeoutMs) {
                m_timer.stop();
            }
        });
        m_timer.start();
    }

    bool seen = false;
    QString title;
    QString text;

private:
    QMessageBox::StandardButton m_button;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// File dialogs that answer with a prepared name and remember how they were asked.
class FakeDialogs : public LayoutFileDialogs
{
public:
    QString getOpenFileName(QWidget *, const QString &caption, const QString &dir,
                            const QString &filter) override
    {
        asked.append(caption);
        lastDir = dir;
        lastFilter = filter;
        return answer;
    }
    QString getSaveFileName(QWidget *, const QString &caption, const QString &dir,
                            const QString &filter) override
    {
        asked.append(caption);
        lastDir = dir;
        lastFilter = filter;
        return answer;
    }

    QString answer;
    QStringList asked;
    QString lastDir;
    QString lastFilter;
};

// A status record of 24 channels at `output`, no alarms.
inline StatusInfo statusWithLevel(int output)
{
    StatusInfo info;
    info.name = QStringLiteral("Stage left");
    for (ChannelInfo &channel : info.channels)
        channel.output = quint16(output);
    return info;
}

inline DeviceInfo dimmer(const QString &address, const QString &name, int channels = 24)
{
    DeviceInfo device;
    device.address = QHostAddress(address);
    device.name = name;
    device.channelCount = channels;
    return device;
}

inline QString lineText(const ChannelItem *item, int line)
{
    return item->text(line);
}

// A fresh settings store and the names the settings are kept under.
inline void resetSettings()
{
    QCoreApplication::setOrganizationName(QStringLiteral("zq707-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("preview"));
    QSettings().clear();
}

inline quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : data) {
        crc ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The start of a PNG file whose header announces `width` x `height` pixels;
// enough for a reader to tell the size, far too little to hold the pixels.
inline QByteArray pngHeader(quint32 width, quint32 height)
{
    QByteArray chunk("IHDR");
    char number[4];
    qToBigEndian(width, number);
    chunk.append(number, 4);
    qToBigEndian(height, number);
    chunk.append(number, 4);
    chunk.append("\x08\x06\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    qToBigEndian(quint32(13), number);
    png.append(number, 4);
    png.append(chunk);
    qToBigEndian(crc32(chunk), number);
    png.append(number, 4);
    // An empty data chunk: readers look at the header up to the first one.
    qToBigEndian(quint32(0), number);
    png.append(number, 4);
    png.append("IDAT");
    qToBigEndian(crc32("IDAT"), number);
    png.append(number, 4);
    return png;
}
