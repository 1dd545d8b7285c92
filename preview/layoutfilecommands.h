#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>

class GraphicPreviewView;
class LayoutFileDialogs;

// The layout's files: save the shown layout, open one in its place, and the
// last layout opened or saved, which the view shows again at the next start.
// The dialogs start where the last layout was, else in Documents.
class LayoutFileCommands : public QObject
{
    // Its texts are the layout view's own, translated in the view's context.
    Q_DECLARE_TR_FUNCTIONS(GraphicPreviewView)

public:
    explicit LayoutFileCommands(GraphicPreviewView *view);

    // The dialogs the commands ask with; nullptr restores the desktop's.
    void setDialogs(LayoutFileDialogs *dialogs);
    LayoutFileDialogs *dialogs() const { return m_dialogs; }

    void save();
    void read();
    // Replaces the view's layout by the file's; a file that cannot be read
    // leaves the layout as it was.
    void readFromFile(const QString &fileName);
    // Shows the last layout again; false (and forgotten) when there is none
    // or its file has gone.
    bool readLastLayout();

private:
    void write(const QString &fileName);
    QString layoutFolder() const;
    void showError(const QString &text);

    GraphicPreviewView *m_view;
    LayoutFileDialogs *m_dialogs;
};
