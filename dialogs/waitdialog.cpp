#include "waitdialog.h"

#include "ui_waitdialog.h"

#include <QTimer>

namespace {
constexpr int Width = 300;
constexpr int Height = 200;
} // namespace

WaitDialog::WaitDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , ui(new Ui::WaitDialog)
    , m_timer(new QTimer(this))
{
    ui->setupUi(this);
    // Blocks the window it covers; open() keeps this modality.
    setWindowModality(Qt::WindowModal);
    ui->progressBar->setRange(0, 0);
    ui->progressBar->setValue(-1);
    centreOnParent();
    // Repeating on purpose: once the dialog is closed a further time-out
    // rejects a hidden dialog, which does nothing.
    connect(m_timer, &QTimer::timeout, this, &QDialog::reject);
}

WaitDialog::~WaitDialog()
{
    delete ui;
}

void WaitDialog::prepareWait(const QString &text, int mstimeout)
{
    centreOnParent();
    ui->label->setText(text);
    if (mstimeout != 0)
        m_timer->start(mstimeout);
    else if (m_timer->isActive())
        m_timer->stop();
}

void WaitDialog::showWait(const QString &text, int mstimeout)
{
    prepareWait(text, mstimeout);
    if (!isVisible())
        open();
}

void WaitDialog::centreOnParent()
{
    const QWidget *parent = parentWidget();
    if (!parent) {
        setGeometry(0, 0, Width, Height);
        return;
    }
    const QRect r = parent->geometry();
    const int cx = (r.left() + r.right()) / 2;
    const int cy = (r.top() + r.bottom()) / 2;
    setGeometry(cx - Width / 2, cy - Height / 2, Width, Height);
}
