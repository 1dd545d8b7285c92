/*
 * Schedules one picture of the screen showing a window, controlled by two environment variables,
 * and reports the outcome on standard error.
 */
#include "screenshot.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

void scheduleScreenshot(QWidget *window)
{
    const QString file = qEnvironmentVariable("ZQ707_SCREENSHOT");
    if (file.isEmpty())
        return;
    bool ok = false;
    int delay = qEnvironmentVariableIntValue("ZQ707_SCREENSHOT_DELAY_MS", &ok);
    // An unset, unreadable or negative delay falls back to 4000 ms.
    if (!ok || delay < 0)
        delay = 4000;
    // QPointer turns null if the window is deleted before the timer fires, and the picture is then
    // skipped.
    QPointer<QWidget> target(window);
    QTimer::singleShot(delay, [target, file] {
        if (!target)
            return;
        // The whole screen, so that open dialogs are on the picture too.
        QScreen *screen = target->screen();
        // A window without a screen falls back to a picture of the widget alone.
        const QPixmap picture = screen ? screen->grabWindow(0) : target->grab();
        if (picture.save(file))
            std::fprintf(stderr, "screenshot saved: %s\n", qPrintable(file));
        else
            std::fprintf(stderr, "screenshot could not be saved: %s\n", qPrintable(file));
    });
}
