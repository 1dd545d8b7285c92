#pragma once

#include <QUrl>

// The desktop's URL opener (the PDF viewer for the manual), behind a seam so
// that a test can see what would be opened without starting a viewer.
class UrlOpener
{
public:
    virtual ~UrlOpener();
    // True when the desktop took the URL.
    virtual bool openUrl(const QUrl &url);
};
