#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

class DimmerConfig;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace Ui {
class SettingsPage;
}

// The Settings page: fan, display, network, Art-Net, passwords, no-signal action and the curves.
// Edits the configuration it is given in place; the main window hands it the
// current entry of the configuration list (or none) whenever that changes.
class SettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsPage(QWidget *parent = nullptr);
    ~SettingsPage() override;

    // The record every control of the page edits from now on, or nullptr when
    // no entry is current. Fills the page from it without writing back.
    void setConfig(DimmerConfig *config);

signals:
    // The IP field was stored into the record (the entry's label may follow it).
    void ipChanged();
    // A control (the curves group's included) wrote into the record.
    // `step` names the change for the undo history; quick successive changes
    // of `control` to the same `target` make one step (null control: the
    // change is a step of its own). The fields of this page have one target
    // each, and say none.
    void edited(const QString &step, const QObject *control, const QVariant &target);
    // "Apply to other entries…" was pressed.
    void applyToOthersRequested();

public slots:
    // Loads the whole page, the curves group included, from the record.
    void fillSettings();

    void maxFanChanged(int _value);
    void minFanChanged(int _value);
    void fanModeChanged(int _mode);
    void setScreenSaverEnabled(bool _enabled);
    void setSaverMin(int _minutes);
    void setStartScreen(QString screen);
    void setIp();
    void setNetmask();
    void setGateway();
    void uniASubnetChanged(int _subnet);
    void uniAPortChanged(int _port);
    void uniBSubnetChanged(int _subnet);
    void uniBPortChanged(int _port);
    void uniCSubnetChanged(int _subnet);
    void uniCPortChanged(int _port);
    void usePasswords(bool _usePass);
    void setAdminPass(QString _pass);
    void setExpertPass(QString _pass);
    void setUserPass(QString _pass);
    void setNoSignalAction(int _index);
    void setNoSignalScene(int _index);

private:
    void setUniverse(int entry, int subnet, int port, QLabel *label);
    void setPasswordBoxesEnabled(bool enabled);
    // Marks a network field whose text the dimmer could not take while it is typed.
    void updateAddressMark(QLineEdit *field);
    void updateAddressMarks();
    // Marks the controls that cannot show the value the record holds.
    void updateRangeMarks();
    // After a control wrote into the record: a change named `step`, made
    // with the control that sent the running slot.
    void noteEdit(const QString &step);

    Ui::SettingsPage *ui;
    DimmerConfig *m_config = nullptr;
};
