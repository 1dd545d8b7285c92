/*
 * The default dialogs call QFileDialog's static functions directly. standard returns one
 * function-local static instance, created on first use and kept until the program exits, so no
 * caller deletes it.
 */
#include "layoutfiledialogs.h"

#include <QFileDialog>

LayoutFileDialogs::~LayoutFileDialogs() = default;

QString LayoutFileDialogs::getOpenFileName(QWidget *parent, const QString &caption,
                                           const QString &dir, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString LayoutFileDialogs::getSaveFileName(QWidget *parent, const QString &caption,
                                           const QString &dir, const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

LayoutFileDialogs *LayoutFileDialogs::standard()
{
    static LayoutFileDialogs dialogs;
    return &dialogs;
}
