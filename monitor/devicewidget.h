#pragma once

#include "deviceinfo.h"
#include "statusinfo.h"

#include <QAbstractSocket>
#include <QGroupBox>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class ChannelWidget;
class QHBoxLayout;
class QLabel;
class QStringListModel;
class QTimer;

namespace Ui {
class DeviceWidget;
}

// The panel of one monitored dimmer: a row of channel gauges, and on a second
// page the measured values, the list of active errors and warnings and the
// buttons to clear the errors or to stop monitoring the dimmer. An alarm makes
// the border blink red; connection trouble is shown in large text.
class DeviceWidget : public QGroupBox
{
    Q_OBJECT

public:
    static constexpr int BlinkIntervalMs = 1000;
    // Connection errors in a row, without a status in between, that the panel
    // shows before it asks to be removed with the next one.
    static constexpr int MaxConnectionErrors = 10;

    explicit DeviceWidget(const DeviceInfo &info, QWidget *parent = nullptr);
    ~DeviceWidget() override;

    // Shows one status poll of this panel's dimmer.
    void showStatus(const StatusInfo &status);

    QHostAddress address() const { return m_address; }
    QString name() const { return m_name; }
    int channelCount() const { return m_channelCount; }
    // The dimmer as the panel knows it, with the label of the last status.
    DeviceInfo deviceInfo() const;
    const QList<ChannelWidget *> &channelWidgets() const { return m_channels; }

    // Shows what waited while the panel was scrolled out of sight; the
    // monitor calls it when its view moves or grows.
    void catchUp();

    // The colour of a measured value: 0 normal, 1 warning, 2 error; a warning
    // is drawn as an error when `forceError` is set.
    static QString valueStyle(int level, bool forceError = false);

signals:
    void clearErrorsInfo(QHostAddress addr);
    void removeConnection(QHostAddress addr);

public slots:
    void setConnectionError(QAbstractSocket::SocketError error);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void changeBoxBorder();
    void changeShownInformation();
    void clearErrors();
    void removeThisWidget();

private:
    void setBoxStyle(const QString &style);
    void setAsBack(bool asBack);
    void setLabel(QLabel *label, const QString &text, const QString &style);
    void showValues(bool force);
    void showGauges(const StatusInfo &status);
    bool gaugesOutOfSight() const;
    bool outOfSight(const QWidget *widget) const;
    void showErrorList();
    void showConnectionError();
    QStringList errorLines(const ErrorFlags &errors) const;

    std::unique_ptr<Ui::DeviceWidget> ui;
    QStringListModel *m_errorModel = nullptr;
    bool m_blinkPhase = false;
    bool m_informationShown = false;
    QString m_name;
    QHostAddress m_address;
    quint16 m_extra1 = 0;
    qint32 m_extra2 = 0;
    int m_channelCount = 0;
    bool m_loginRequired = false;
    QHBoxLayout *m_channelLayout = nullptr;
    QList<ChannelWidget *> m_channels;
    QTimer *m_blinkTimer = nullptr;
    int m_connectionErrors = 0;
    QString m_boxStyle;
    QAbstractSocket::SocketError m_lastConnectionError = QAbstractSocket::UnknownSocketError;
    // The last status, to show its values again in another language.
    StatusInfo m_status;
    bool m_hasStatus = false;
    // A measured value as its label shows it; -1 = not shown yet.
    struct ValueLabel
    {
        int value = -1;
        int level = -1;
    };
    ValueLabel m_shownFrequency, m_shownCurrent;
    ValueLabel m_shownFans[2], m_shownTemperatures[2], m_shownVoltages[3];
    bool m_asBack = false;
    // A status the gauges have not shown yet because they were out of sight.
    StatusInfo m_gaugeStatus;
    bool m_gaugesPending = false;
    // A border colour not shown yet because the panel was out of sight.
    QString m_pendingBoxStyle;
    bool m_boxStylePending = false;
    // The flags the error list was built from.
    ErrorFlags m_errors;
    bool m_errorListValid = false;
};
