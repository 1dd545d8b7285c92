#include "navigationbuttons.h"

#include "graphicpreviewview.h"

#include <QIcon>
#include <QPushButton>

namespace {

constexpr int ButtonSize = 25;

} // namespace

// Seven buttons are created as children of the view, each wired to one of the view's zoom, pan or
// centre slots. They sit over the view without a layout, so nothing positions them until place is
// called.
NavigationButtons::NavigationButtons(GraphicPreviewView *view) : QObject(view), m_view(view)
{
    // The zoom and pan buttons repeat while held down; the centre button fires once per click.
    m_zoomIn = createButton("nav_zoomin", true);
    m_zoomIn->setObjectName(QStringLiteral("pBZoomIn"));
    m_zoomOut = createButton("nav_zoomout", true);
    m_zoomOut->setObjectName(QStringLiteral("pBZoomOut"));
    m_up = createButton("nav_up", true);
    m_up->setObjectName(QStringLiteral("pBUp"));
    m_down = createButton("nav_dn", true);
    m_down->setObjectName(QStringLiteral("pBDown"));
    m_left = createButton("nav_lt", true);
    m_left->setObjectName(QStringLiteral("pBLeft"));
    m_right = createButton("nav_rt", true);
    m_right->setObjectName(QStringLiteral("pBRight"));
    m_center = createButton("nav_center", false);
    m_center->setObjectName(QStringLiteral("pBCenter"));
    connect(m_zoomIn, &QPushButton::clicked, m_view, &GraphicPreviewView::slotZoomIn);
    connect(m_zoomOut, &QPushButton::clicked, m_view, &GraphicPreviewView::slotZoomOut);
    connect(m_up, &QPushButton::clicked, m_view, &GraphicPreviewView::slotUp);
    connect(m_down, &QPushButton::clicked, m_view, &GraphicPreviewView::slotDown);
    connect(m_left, &QPushButton::clicked, m_view, &GraphicPreviewView::slotLeft);
    connect(m_right, &QPushButton::clicked, m_view, &GraphicPreviewView::slotRight);
    connect(m_center, &QPushButton::clicked, m_view, &GraphicPreviewView::slotCenter);
}

QPushButton *NavigationButtons::createButton(const char *icon, bool repeat)
{
    auto *button = new QPushButton(m_view);
    button->setFixedSize(ButtonSize, ButtonSize);
    button->setIcon(QIcon(QStringLiteral(":/graphics/%1.png").arg(QLatin1String(icon))));
    // The icon is 19 x 19, leaving 3 pixels on each side inside the 25-pixel button.
    button->setIconSize(QSize(ButtonSize - 6, ButtonSize - 6));
    button->setAutoRepeat(repeat);
    // The keyboard stays with the view, where the arrows pan.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Lays the buttons out as a 3 x 3 grid with a 30-pixel pitch, anchored to the right edge: columns
// at width-100, width-70 and width-40, rows at 15, 45 and 75. With a width of 800, zoom-in goes to
// (700, 15) and right to (760, 45), ending 15 pixels short of the edge.
void NavigationButtons::place(int width)
{
    const int W = width;
    m_zoomIn->move(W - 100, 15);
    m_up->move(W - 70, 15);
    m_zoomOut->move(W - 40, 15);
    m_left->move(W - 100, 45);
    m_center->move(W - 70, 45);
    m_right->move(W - 40, 45);
    m_down->move(W - 70, 75);
}
