#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QListWidget;

namespace Ui {
class CompareDialog;
}

// Shows what a send will change on one dimmer or on several, dimmer by
// dimmer, before anything is sent: Send and Cancel when there is something
// to send, only Close when every dimmer already holds its configuration.
// A send that gives a dimmer another address says so at the top.
class CompareDialog : public QDialog
{
    Q_OBJECT

public:
    // One dimmer's part of the send.
    struct Section
    {
        QString heading;    // "Stage left (192.168.0.20)"
        QString address;    // where the dimmer is now, "192.168.0.20"
        QStringList lines;  // the differences; empty: the dimmer holds it already
        QString newAddress; // the address it will take, when that is another one
        QString newNetmask;
    };

    explicit CompareDialog(QWidget *parent = nullptr);
    ~CompareDialog() override;

    // Fills the dialog; call once, before exec().
    void setSections(const QList<Section> &sections);
    // Entries of the command that are not sent, each with the reason.
    void setLeftAlone(const QStringList &lines);

    // True when the dialog offers Send (something differs somewhere).
    bool offersSend() const { return m_offersSend; }
    // The shown texts, for whoever reads the dialog without looking.
    QString summaryText() const;
    QString addressNotice() const;
    QStringList listedLines() const;
    QString leftAloneText() const;

    // Lists `sections` in `list` as the dialog shows them: with `headings`,
    // each section under its heading in bold, its lines indented, and a
    // section without lines as `unchanged` (its "%1" is the heading). For
    // every preview of changes to several dimmers.
    static void listSections(QListWidget *list, const QList<Section> &sections, bool headings,
                             const QString &unchanged);

private:
    Ui::CompareDialog *ui;
    bool m_offersSend = false;
};
