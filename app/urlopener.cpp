/*
 * Passes each URL straight to QDesktopServices, the desktop's default handler.
 */
#include "urlopener.h"

#include <QDesktopServices>

UrlOpener::~UrlOpener() = default;

bool UrlOpener::openUrl(const QUrl &url)
{
    // False when no desktop handler accepted the URL.
    return QDesktopServices::openUrl(url);
}
