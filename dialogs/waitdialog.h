#pragma once

#include <QDialog>

class QTimer;

namespace Ui {
class WaitDialog;
}

// The busy box shown while the connection worker searches, downloads, sends
// or reconnects. It is modal to its window but runs no event loop of its
// own, so that the end of one piece of work followed at once by the start of
// the next (a send and then its check) hides it and shows it again. It closes
// through reject(): when the worker reports the end of the work, when the
// optional time-out expires, or on Escape.
class WaitDialog : public QDialog
{
    Q_OBJECT

public:
    explicit WaitDialog(QWidget *parent = nullptr);
    ~WaitDialog() override;

    // Sets the text and the time-out (0: none, stops a running timer) and
    // centres the box on its parent again. Does not show the dialog.
    void prepareWait(const QString &text, int mstimeout);
    // Prepares the box and shows it, returning at once. While the box is
    // open a further request only changes its text and time-out.
    void showWait(const QString &text, int mstimeout);

private:
    void centreOnParent();

    Ui::WaitDialog *ui;
    QTimer *m_timer;
};
