#pragma once

#include <QObject>

class GraphicPreviewView;
class QPushButton;

// The pan and zoom buttons in the top right corner of the layout view: zoom
// in and out, the four directions (repeating while held) and centre.
class NavigationButtons : public QObject
{
public:
    explicit NavigationButtons(GraphicPreviewView *view);

    // Keeps the buttons in the corner of a view `width` wide.
    void place(int width);

private:
    QPushButton *createButton(const char *icon, bool repeat);

    GraphicPreviewView *m_view;
    QPushButton *m_zoomIn;
    QPushButton *m_zoomOut;
    QPushButton *m_up;
    QPushButton *m_down;
    QPushButton *m_left;
    QPushButton *m_right;
    QPushButton *m_center;
};
