#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>

class DimmerConfig;
class QSpinBox;

namespace Ui {
class ChannelsPage;
}

// The Channels page: patch, merge, curve, preheat and limits of the 24 channels.
// Edits the configuration it is given in place; the main window hands it the
// current entry of the configuration list (or none) whenever that changes.
// Every edit lands on all channels selected in the 4 x 6 grid at once.
class ChannelsPage : public QWidget
{
    Q_OBJECT

public:
    explicit ChannelsPage(QWidget *parent = nullptr);
    ~ChannelsPage() override;

    // The record every control of the page edits from now on, or nullptr when
    // no entry is current. Fills the page from it without writing back.
    void setConfig(DimmerConfig *config);

    // Clears the channel selection and makes channel 1 the current and only
    // selected channel, so the page shows channel 1.
    void resetChannelSelection();
    // Makes channel `index` (0-based) the current and only selected one.
    void selectChannel(int index);
    // The selected channels (0-based), in channel order.
    QList<int> selectedChannelIndexes() const;

signals:
    // "Apply to other entries…" was pressed.
    void applyToOthersRequested();
    // A control wrote into the record. `step` names the change for the undo
    // history; quick successive changes of `control` to the same `target`
    // (the channels it was applied to) make one step (null control: the
    // change is a step of its own).
    void edited(const QString &step, const QObject *control, const QVariant &target);

public slots:
    void channelSelectionChanged();

    void setDMX1Offset(int val);
    void setDMX2Offset(int val);
    void setArt1Offset(int val);
    void setArt2Offset(int val);
    void setArt3Offset(int val);
    void setAnalogOffset(int val);

    void fillDMX1ChannelsOffsets();
    void fillDMX2ChannelsOffsets();
    void fillArt1ChannelsOffsets();
    void fillArt2ChannelsOffsets();
    void fillArt3ChannelsOffsets();
    void fillAnalogChannelsOffsets();

    void setChannelMerge(QString val);
    void setChannelCurve(int val);
    void setChannelPreheat(int val);
    void setChannelMaxVoltage(int val);
    void setChannelMaxCurrent(int val);
    void setChannelDoublePrec(bool set);

private:
    // Selected channel indexes (0-based) in the order the grid reports them.
    QList<int> selectedChannels() const;
    // The channels a parameter edit applies to; empty when there is nothing to edit.
    QList<int> editedChannels() const;
    // `channels` as the target of an undo step: the same set, whatever the order.
    static QVariant editTarget(QList<int> channels);
    void setOffset(int source, int value);
    void fillOffsets(int source, const QSpinBox *spinBox);
    void loadChannel(int index);
    // Marks the controls that cannot show the shown channel's stored values.
    void updateRangeMarks();

    Ui::ChannelsPage *ui;
    DimmerConfig *m_config = nullptr;
    // The channel whose values the controls show, or -1.
    int m_shownChannel = -1;
};
