/*
 * Answers modal dialogs in a test by polling. Every 40 ms the active modal widget is compared
 * against a queue of expected title and text pairs, each carrying an action: press a button, enter
 * text, pick an item, choose a file or reject. Tests queue expectations with expect() before
 * triggering the dialogs, then read report() for mismatches, every box seen and the count of unmet
 * expectations. An unexpected box is rejected so the test does not hang on it.
 */
#include "modalanswerer.h"

#include "waitdialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

ModalAnswerer::ModalAnswerer()
{
    m_timer.setInterval(40);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start();
}

void ModalAnswerer::expect(const QString &title, const QString &text, Action action)
{
    m_queue.append({title, text, std::move(action)});
}

QString ModalAnswerer::report() const
{
    return QStringLiteral("errors: [%1] seen: [%2] still expected: %3")
        .arg(m_errors.join(QStringLiteral(" | ")), m_seen.join(QStringLiteral(" | ")))
        .arg(m_queue.size());
}

QString ModalAnswerer::textOf(QWidget *box)
{
    if (auto *message = qobject_cast<QMessageBox *>(box))
        return message->text();
    if (auto *input = qobject_cast<QInputDialog *>(box))
        return input->labelText();
    return QString();
}

void ModalAnswerer::poll()
{
    QWidget *box = QApplication::activeModalWidget();
    // WaitDialog boxes are never answered. m_last stops a box that is still open from being
    // handled again on each tick.
    if (!box || !box->isVisible() || qobject_cast<WaitDialog *>(box) || box == m_last)
        return;
    m_last = box;
    const QString title = box->windowTitle();
    const QString text = textOf(box);
    m_seen.append(title + QStringLiteral(": ") + text);
    // An unexpected box is recorded as an error and rejected through a queued call.
    if (m_queue.isEmpty()) {
        m_errors.append(QStringLiteral("unexpected box \"%1\" / \"%2\"").arg(title, text));
        QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
        return;
    }
    // A mismatch is recorded, but the expectation is still consumed and its action still runs.
    const Expected next = m_queue.takeFirst();
    // A null expected text matches any text, while an empty but non-null one must match exactly.
    if (title != next.title || (!next.text.isNull() && text != next.text)) {
        m_errors.append(QStringLiteral("expected \"%1\" / \"%2\", got \"%3\" / \"%4\"")
                            .arg(next.title, next.text, title, text));
    }
    // Acting from a fresh event keeps the box's own signal handling out of
    // this timer slot.
    QPointer<QWidget> guard(box);
    Action action = next.action;
    // The guard skips the action if the box was deleted before the zero-delay timer fires.
    QTimer::singleShot(0, box, [guard, action] {
        if (guard)
            action(guard);
    });
}

ModalAnswerer::Action ModalAnswerer::press(QMessageBox::StandardButton button)
{
    return [button](QWidget *box) {
        auto *message = qobject_cast<QMessageBox *>(box);
        // If the box is not a message box or lacks the button, it is rejected, so it closes either
        // way.
        QAbstractButton *b = message ? message->button(button) : nullptr;
        if (b)
            b->click();
        else
            QMetaObject::invokeMethod(box, "reject");
    };
}

ModalAnswerer::Action ModalAnswerer::enter(const QString &value)
{
    return [value](QWidget *box) {
        if (auto *input = qobject_cast<QInputDialog *>(box)) {
            input->setTextValue(value);
            input->accept();
        } else {
            QMetaObject::invokeMethod(box, "reject");
        }
    };
}

ModalAnswerer::Action ModalAnswerer::chooseStartingWith(const QString &prefix)
{
    return [prefix](QWidget *box) {
        auto *input = qobject_cast<QInputDialog *>(box);
        if (!input) {
            QMetaObject::invokeMethod(box, "reject");
            return;
        }
        // The first item starting with prefix is chosen. If none matches, the dialog is rejected.
        for (const QString &item : input->comboBoxItems()) {
            if (item.startsWith(prefix)) {
                input->setTextValue(item);
                input->accept();
                return;
            }
        }
        input->reject();
    };
}

ModalAnswerer::Action ModalAnswerer::chooseFile(const QString &path)
{
    return [path](QWidget *box) {
        auto *dialog = qobject_cast<QFileDialog *>(box);
        // Relies on a child line edit named fileNameEdit. When the dialog has no such child, the
        // box is rejected.
        auto *edit =
            dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!edit) {
            QMetaObject::invokeMethod(box, "reject");
            return;
        }
        edit->setText(path);
        QMetaObject::invokeMethod(dialog, "accept");
    };
}

ModalAnswerer::Action ModalAnswerer::reject()
{
    return [](QWidget *box) { QMetaObject::invokeMethod(box, "reject"); };
}
