#pragma once

#include <QString>

class QWidget;

// The file dialogs of the layout commands, replaceable so that the commands
// can be driven without a person at the screen.
class LayoutFileDialogs
{
public:
    virtual ~LayoutFileDialogs();

    // The chosen file, or an empty string when the dialog was cancelled.
    virtual QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter);
    virtual QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                    const QString &filter);

    // The dialogs of the desktop.
    static LayoutFileDialogs *standard();
};
