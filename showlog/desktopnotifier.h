#pragma once

#include <QObject>
#include <QString>

class QSystemTrayIcon;

// Where a message for the technician goes when the Show log is out of sight:
// the desktop's notification area. A small seam, so that a test can see what
// would have been shown.
class DesktopNotifier
{
public:
    virtual ~DesktopNotifier() = default;
    // False when the desktop has no notification area or it takes no messages.
    virtual bool available() const = 0;
    virtual void notify(const QString &title, const QString &text) = 0;
};

// The desktop's system tray: an icon that appears with the first message and
// shows it as a balloon or desktop notification.
class TrayNotifier : public QObject, public DesktopNotifier
{
    Q_OBJECT

public:
    explicit TrayNotifier(QObject *parent = nullptr);

    bool available() const override;
    void notify(const QString &title, const QString &text) override;

signals:
    // The technician clicked the message (or the icon).
    void activated();

private:
    QSystemTrayIcon *m_tray = nullptr;
};
