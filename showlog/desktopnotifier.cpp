/*
 * Sends critical messages through a system tray icon that is created on the first notify finding
 * the tray usable and is kept for later messages. A click on a message or on the icon emits
 * activated.
 */
#include "desktopnotifier.h"

#include <QApplication>
#include <QIcon>
#include <QSystemTrayIcon>

TrayNotifier::TrayNotifier(QObject *parent) : QObject(parent) {}

bool TrayNotifier::available() const
{
    return QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages();
}

void TrayNotifier::notify(const QString &title, const QString &text)
{
    // Without a tray or message support, the message is dropped and no icon is made.
    if (!available())
        return;
    if (!m_tray) {
        // The tray icon stays once it has been needed, so that later
        // messages come from the same place.
        QIcon icon = QApplication::windowIcon();
        if (icon.isNull())
            icon = QIcon::fromTheme(QStringLiteral("dialog-error"));
        m_tray = new QSystemTrayIcon(icon, this);
        m_tray->setToolTip(QApplication::applicationDisplayName());
        connect(m_tray, &QSystemTrayIcon::messageClicked, this, &TrayNotifier::activated);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this] { emit activated(); });
        m_tray->show();
    }
    m_tray->showMessage(title, text, QSystemTrayIcon::Critical);
}
