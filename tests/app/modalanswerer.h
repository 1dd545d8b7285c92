#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers the modal boxes of a test as a user would: polls
// QApplication::activeModalWidget(), checks each box against the next
// expectation (title and text) and acts on it. Wait boxes are left alone;
// they close by themselves. Mismatches and boxes nobody expected are
// recorded in errors() (an unexpected box is rejected so the test goes on).
class ModalAnswerer : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void(QWidget *)>;

    ModalAnswerer();

    // `text` is compared in full; a null QString accepts any text.
    void expect(const QString &title, const QString &text, Action action);
    bool done() const { return m_queue.isEmpty(); }
    QStringList errors() const { return m_errors; }
    // Titles and texts of every box seen, for failure messages.
    QStringList seen() const { return m_seen; }
    QString report() const;

    static Action press(QMessageBox::StandardButton button);
    // An input dialog (text or item) answered with `value`.
    static Action enter(const QString &value);
    // An item dialog answered with its item that starts with `prefix`.
    static Action chooseStartingWith(const QString &prefix);
    // A file dialog answered with `path` (typed in the file name field).
    static Action chooseFile(const QString &path);
    static Action reject();

    static QString textOf(QWidget *box);

private:
    void poll();

    struct Expected
    {
        QString title;
        QString text;
        Action action;
    };
    QTimer m_timer;
    QList<Expected> m_queue;
    QStringList m_errors;
    QStringList m_seen;
    QPointer<QWidget> m_last;
};
