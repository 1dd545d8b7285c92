/*
 * Binds the Settings page's controls to one DimmerConfig record that the page does not own. Each
 * control's change signal runs a setter that writes the record in place and then calls noteEdit,
 * which refreshes the range marks and emits edited for the undo history. setConfig swaps the
 * record, and fillSettings reloads every control with its signals blocked, so loading never writes
 * back. The three network fields are stored only when editing finishes, while their red mark
 * follows every keystroke through a dynamic property and a re-polish. With no record, the setters
 * change only the page's own widgets.
 */
#include "settingspage.h"

#include "dimmerconfig.h"
#include "ipv4address.h"
#include "rangemark.h"
#include "ui_settingspage.h"
#include "uploadcheck.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

#include <vector>

namespace {

// Index of "SCENE" among the no-signal actions: the only action that needs a scene.
constexpr int NoSignalSceneAction = 4;
// Name of the dynamic property that the style sheet set in the constructor selects on; it must
// match the word inside that selector string.
constexpr char InvalidProperty[] = "invalid";
// Keeps each network field's tool tip from the form, so it can be put back once the field's mark
// goes.
constexpr char HelpProperty[] = "helpToolTip";

// The universe number is 1-based and counts 16 ports per subnet: for example, subnet 2 and port 5
// give 2*16+5+1 = 38, shown as "(38)".
QString universeText(int subnet, int port)
{
    return SettingsPage::tr("(%1)").arg(subnet * 16 + port + 1);
}

// The text of a password as the spin box holds it; anything but plain digits reads as 0.
int passwordValue(const QString &text)
{
    bool ok = false;
    // Empty text, letters or a number beyond int fail here and give 0; for example, "0042" reads
    // as 42.
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// A password as a dimmer takes it: decimal digits without leading zeros. Text
// that is no number at all (a half-typed field) is not stored.
bool normalizedPassword(const QString &text, QString &password)
{
    bool ok = false;
    // Surrounding whitespace is ignored, so " 007 " is stored as "7". On failure, or for a value
    // above MaxPassword, `password` keeps its previous text.
    const uint value = text.trimmed().toUInt(&ok, 10);
    if (!ok || value > MaxPassword)
        return false;
    password = QString::number(value);
    return true;
}

} // namespace

SettingsPage::SettingsPage(QWidget *parent) : QWidget(parent), ui(new Ui::SettingsPage)
{
    ui->setupUi(this);
    // The scene box is shown only while the no-signal action is SCENE; fillSettings and
    // setNoSignalAction switch it.
    ui->sBNoSignalScene->hide();
    connect(ui->pBApplySettingsToOthers, &QPushButton::clicked, this,
            &SettingsPage::applyToOthersRequested);

    // Each item carries the screen's number as data. fillSettings finds an item by that data, and
    // setStartScreen maps the shown name back. QMap orders the items by name.
    const QMap<QString, int> screens = DimmerConfig::resumeScreenNames();
    for (auto it = screens.constBegin(); it != screens.constEnd(); ++it)
        ui->cBStartScreen->addItem(it.key(), it.value());

    // The mark stays readable whatever colours the application's style sheet uses.
    for (QLineEdit *field : {ui->lEIp, ui->lEMask, ui->lEGateway}) {
        // Saved before any mark replaces the tool tip.
        field->setProperty(HelpProperty, field->toolTip());
        field->setStyleSheet(QStringLiteral("QLineEdit[invalid=\"true\"] { border: 2px solid "
                                            "#e0403a; border-radius: 2px; }"));
        // Runs on every keystroke, but not while fillSettings blocks the field's signals, which is
        // why fillSettings refreshes the marks itself.
        connect(field, &QLineEdit::textChanged, this, [this, field] { updateAddressMark(field); });
    }

    connect(ui->curveEditor, &CurveEditor::edited, this, &SettingsPage::edited);
    // The network fields write the record only on Return or loss of focus, so a half-typed address
    // is never stored.
    connect(ui->lEIp, &QLineEdit::editingFinished, this, &SettingsPage::setIp);
    connect(ui->lEMask, &QLineEdit::editingFinished, this, &SettingsPage::setNetmask);
    connect(ui->lEGateway, &QLineEdit::editingFinished, this, &SettingsPage::setGateway);
    connect(ui->sBMaxFan, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SettingsPage::maxFanChanged);
    connect(ui->sBMinFan, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SettingsPage::minFanChanged);
    connect(ui->cBFanMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SettingsPage::fanModeChanged);
    connect(ui->cBUsePasswords, &QCheckBox::toggled, this, &SettingsPage::usePasswords);
    // The value as text, not the text being typed: "007" is stored as "7".
    connect(ui->sBAdminPass, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int value) { setAdminPass(QString::number(value)); });
    connect(ui->sBExpertPass, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int value) { setExpertPass(QString::number(value)); });
    connect(ui->sBUserPass, QOverload<int>::of(&QSpinBox::valueChanged), this,
            [this](int value) { setUserPass(QString::number(value)); });
    connect(ui->sBUniASubnet, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SettingsPage::uniASubnetChanged);
    connect(ui->sBUniAPort, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SettingsPage::uniAPortChanged);
    connect(ui->sBUniBSubnet, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SettingsPage::uniBSubnetChanged);
    connect(ui->sBUniBPort, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SettingsPage::uniBPortChanged);
    connect(ui->sBUniCSubnet, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SettingsPage::uniCSubnetChanged);
    connect(ui->sBUniCPort, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SettingsPage::uniCPortChanged);
    connect(ui->cBScreenSaver, &QCheckBox::toggled, this, &SettingsPage::setScreenSaverEnabled);
    connect(ui->sBSaverMin, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SettingsPage::setSaverMin);
    // Connected by text, because setStartScreen looks the screen up by its name.
    connect(ui->cBStartScreen, &QComboBox::currentTextChanged, this, &SettingsPage::setStartScreen);
    connect(ui->cBNoSignal, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SettingsPage::setNoSignalAction);
    connect(ui->sBNoSignalScene, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SettingsPage::setNoSignalScene);
}

SettingsPage::~SettingsPage()
{
    delete ui;
}

void SettingsPage::setConfig(DimmerConfig *config)
{
    // The record is neither copied nor owned; every later edit writes through this pointer until
    // the next setConfig.
    m_config = config;
    fillSettings();
}

void SettingsPage::fillSettings()
{
    // The curves group fills itself by the same rule.
    ui->curveEditor->setConfig(m_config);

    // Loading must never run a setter, or it would write the page's old state
    // into the newly shown record.
    const QList<QWidget *> widgets = findChildren<QWidget *>();
    // Each blocker unblocks its widget when the vector is destroyed at the end of this function,
    // so the blocking lasts through the loading and the mark updates.
    std::vector<QSignalBlocker> blockers;
    blockers.reserve(size_t(widgets.size()));
    for (QWidget *widget : widgets) {
        // The curve editor and its children are left unblocked; setConfig above has already filled
        // them.
        if (widget != ui->curveEditor && !ui->curveEditor->isAncestorOf(widget))
            blockers.emplace_back(widget);
    }
    // With no record the controls keep what they showed; only the marks below are refreshed.
    if (m_config) {
        const DimmerConfig &config = *m_config;
        ui->lEIp->setText(config.ip.toString());
        ui->lEMask->setText(config.netmask.toString());
        ui->lEGateway->setText(config.gateway.toString());

        // Stored fan modes 1..3 map to combo indices 0..2, so mode 2 shows index 1. Any other
        // stored value leaves the combo with no selection, which fanModeChanged would ignore.
        ui->cBFanMode->setCurrentIndex(
            config.fancfg.mode >= 1 && config.fancfg.mode <= 3 ? config.fancfg.mode - 1 : -1);
        ui->sBMinFan->setValue(config.fancfg.min);
        ui->sBMaxFan->setValue(config.fancfg.max);

        ui->cBUsePasswords->setChecked(config.passwords);
        setPasswordBoxesEnabled(config.passwords);
        // A stored password that is not plain digits shows as 0 here, and updateRangeMarks then
        // marks the box.
        ui->sBAdminPass->setValue(passwordValue(config.admin));
        ui->sBExpertPass->setValue(passwordValue(config.expert));
        ui->sBUserPass->setValue(passwordValue(config.user));

        QSpinBox *const subnets[] = {ui->sBUniASubnet, ui->sBUniBSubnet, ui->sBUniCSubnet};
        QSpinBox *const ports[] = {ui->sBUniAPort, ui->sBUniBPort, ui->sBUniCPort};
        QLabel *const labels[] = {ui->lUniA, ui->lUniB, ui->lUniC};
        // Stops at the smaller of ArtnetCount and the record's entry count; boxes with no stored
        // entry keep their old values.
        for (int k = 0; k < DimmerConfig::ArtnetCount && k < config.artnet.size(); ++k) {
            subnets[k]->setValue(config.artnet.at(k).subnet);
            ports[k]->setValue(config.artnet.at(k).port);
            // The label shows what the spin boxes hold, so a value out of their
            // range never shows a universe that would not be sent.
            labels[k]->setText(universeText(subnets[k]->value(), ports[k]->value()));
        }

        ui->cBScreenSaver->setChecked(config.lcdcfg.active);
        // These two controls are editable only while the screensaver is on, the same rule
        // setScreenSaverEnabled keeps.
        ui->sBSaverMin->setEnabled(config.lcdcfg.active);
        ui->cBStartScreen->setEnabled(config.lcdcfg.active);
        ui->sBSaverMin->setValue(config.lcdcfg.saverMin);
        // findData gives -1 for a screen number that no item carries, which leaves the combo
        // empty.
        ui->cBStartScreen->setCurrentIndex(ui->cBStartScreen->findData(config.lcdcfg.screen));

        ui->cBNoSignal->setCurrentIndex(
            config.nosignalaction < ui->cBNoSignal->count() ? config.nosignalaction : -1);
        ui->sBNoSignalScene->setValue(config.nosignalscene);
        ui->sBNoSignalScene->setVisible(config.nosignalaction == NoSignalSceneAction);
    }
    // The address marks must be refreshed here because the blocked signals kept textChanged from
    // doing it.
    updateAddressMarks();
    updateRangeMarks();
}

void SettingsPage::maxFanChanged(int _value)
{
    if (m_config) {
        m_config->fancfg.max = quint8(_value);
        noteEdit(tr("fan maximum"));
    }
}

void SettingsPage::minFanChanged(int _value)
{
    if (m_config) {
        m_config->fancfg.min = quint8(_value);
        noteEdit(tr("fan minimum"));
    }
}

void SettingsPage::fanModeChanged(int _mode)
{
    // Index -1 (no selection) stores nothing; indices 0..2 are stored as modes 1..3, the reverse
    // of fillSettings.
    if (m_config && _mode >= 0) {
        m_config->fancfg.mode = quint8(_mode + 1);
        noteEdit(tr("fan mode"));
    }
}

void SettingsPage::setScreenSaverEnabled(bool _enabled)
{
    // The dependent controls follow the check box even when there is no record.
    ui->sBSaverMin->setEnabled(_enabled);
    ui->cBStartScreen->setEnabled(_enabled);
    if (m_config) {
        m_config->lcdcfg.active = _enabled;
        noteEdit(tr("screensaver"));
    }
}

void SettingsPage::setSaverMin(int _minutes)
{
    if (m_config) {
        m_config->lcdcfg.saverMin = quint8(_minutes);
        noteEdit(tr("screensaver time"));
    }
}

void SettingsPage::setStartScreen(QString screen)
{
    if (m_config) {
        // A name that is not in the list falls back to LcdConfig::Start.
        m_config->lcdcfg.screen = DimmerConfig::resumeScreenNames().value(screen, LcdConfig::Start);
        noteEdit(tr("start screen"));
    }
}

// Text that is not an address is stored as the null address: the record then
// holds nothing the dimmer could mistake for a real address, and sending it is
// refused until the field is corrected.
void SettingsPage::setIp()
{
    if (!m_config)
        return;
    m_config->ip = parseStrictIPv4(ui->lEIp->text());
    noteEdit(tr("IP address"));
    // ipChanged is emitted only after a record has actually stored the new address.
    emit ipChanged();
}

void SettingsPage::setNetmask()
{
    if (m_config) {
        m_config->netmask = parseStrictIPv4(ui->lEMask->text());
        noteEdit(tr("mask"));
    }
}

void SettingsPage::setGateway()
{
    if (m_config) {
        m_config->gateway = parseStrictIPv4(ui->lEGateway->text());
        noteEdit(tr("gateway"));
    }
}

void SettingsPage::setUniverse(int entry, int subnet, int port, QLabel *label)
{
    // The label follows the spin boxes even without a record, or when the record has too few
    // Art-Net entries.
    label->setText(universeText(subnet, port));
    // A record with fewer Art-Net entries than `entry` gets nothing written, rather than a new
    // entry.
    if (!m_config || entry >= m_config->artnet.size())
        return;
    ArtnetConfig &artnet = m_config->artnet[entry];
    artnet.subnet = quint8(subnet);
    artnet.port = quint8(port);
    noteEdit(tr("Art-Net universe"));
}

void SettingsPage::uniASubnetChanged(int _subnet)
{
    // The other half of the pair is read from its spin box, so the record always gets both current
    // values together.
    setUniverse(0, _subnet, ui->sBUniAPort->value(), ui->lUniA);
}

void SettingsPage::uniAPortChanged(int _port)
{
    setUniverse(0, ui->sBUniASubnet->value(), _port, ui->lUniA);
}

void SettingsPage::uniBSubnetChanged(int _subnet)
{
    setUniverse(1, _subnet, ui->sBUniBPort->value(), ui->lUniB);
}

void SettingsPage::uniBPortChanged(int _port)
{
    setUniverse(1, ui->sBUniBSubnet->value(), _port, ui->lUniB);
}

void SettingsPage::uniCSubnetChanged(int _subnet)
{
    setUniverse(2, _subnet, ui->sBUniCPort->value(), ui->lUniC);
}

void SettingsPage::uniCPortChanged(int _port)
{
    setUniverse(2, ui->sBUniCSubnet->value(), _port, ui->lUniC);
}

void SettingsPage::setPasswordBoxesEnabled(bool enabled)
{
    ui->sBAdminPass->setEnabled(enabled);
    ui->sBExpertPass->setEnabled(enabled);
    ui->sBUserPass->setEnabled(enabled);
}

void SettingsPage::usePasswords(bool _usePass)
{
    // The boxes follow the check box even without a record.
    setPasswordBoxesEnabled(_usePass);
    if (m_config) {
        m_config->passwords = _usePass;
        noteEdit(tr("use passwords"));
    }
}

void SettingsPage::setAdminPass(QString _pass)
{
    if (m_config) {
        // The result is ignored: a value the dimmer would refuse leaves the previous password in
        // the record, and the edit is still noted.
        normalizedPassword(_pass, m_config->admin);
        noteEdit(tr("administrator password"));
    }
}

void SettingsPage::setExpertPass(QString _pass)
{
    if (m_config) {
        normalizedPassword(_pass, m_config->expert);
        noteEdit(tr("expert password"));
    }
}

void SettingsPage::setUserPass(QString _pass)
{
    if (m_config) {
        normalizedPassword(_pass, m_config->user);
        noteEdit(tr("user password"));
    }
}

void SettingsPage::setNoSignalAction(int _index)
{
    // Visibility follows the index even without a record; index -1 stores nothing.
    ui->sBNoSignalScene->setVisible(_index == NoSignalSceneAction);
    if (m_config && _index >= 0) {
        m_config->nosignalaction = quint8(_index);
        noteEdit(tr("no signal action"));
    }
}

void SettingsPage::setNoSignalScene(int _index)
{
    if (m_config) {
        m_config->nosignalscene = quint8(_index);
        noteEdit(tr("no signal scene"));
    }
}

void SettingsPage::updateAddressMark(QLineEdit *field)
{
    // Without a record no field is marked, so an empty page shows no errors.
    bool invalid = false;
    if (m_config) {
        bool ok = false;
        const QHostAddress address = parseStrictIPv4(field->text(), &ok);
        invalid = !ok || (field == ui->lEMask && !isValidNetmask(address));
    }
    // When the state is unchanged, the tool tip swap and the costly re-polish are skipped; most
    // keystrokes end here.
    if (field->property(InvalidProperty).toBool() == invalid)
        return;
    field->setProperty(InvalidProperty, invalid);
    // The tool tip says what is wrong while the mark is shown, else what is expected.
    if (invalid) {
        field->setToolTip(field == ui->lEMask
                              ? tr("Not a network mask: leading ones then zeros, e.g. "
                                   "255.255.255.0")
                              : tr("Not an IPv4 address: four numbers 0..255 separated by dots"));
    } else {
        // Puts back the tool tip saved in the constructor.
        field->setToolTip(field->property(HelpProperty).toString());
    }
    // A dynamic property takes part in style sheet selectors only after a re-polish.
    field->style()->unpolish(field);
    field->style()->polish(field);
    field->update();
}

void SettingsPage::updateAddressMarks()
{
    updateAddressMark(ui->lEIp);
    updateAddressMark(ui->lEMask);
    updateAddressMark(ui->lEGateway);
}

void SettingsPage::noteEdit(const QString &step)
{
    // Marks are refreshed on every edit, because a written value may now fit or leave a box's
    // range.
    updateRangeMarks();
    // The check box is a step of its own each time; every other control may
    // be turned or typed into several times in quick succession.
    const QObject *control = sender();
    if (control == ui->cBScreenSaver || control == ui->cBUsePasswords)
        control = nullptr;
    emit edited(step, control, QVariant());
}

void SettingsPage::updateRangeMarks()
{
    // Without a record the controls show only themselves.
    const auto number = [this](QSpinBox *box, qint64 stored) {
        // With a record, the stored value is checked against the box's range. Without one, the box
        // is checked against its own value, so it is never marked.
        RangeMark::update(box, m_config ? stored : box->value());
    };
    const auto password = [this](QSpinBox *box, const QString &stored) {
        bool ok = false;
        // A stored password that is a number is checked like any number, so "99999999999" is
        // marked as out of range. Text such as "abc" is passed as text together with the box's
        // bounds, so the mark can say what the box accepts.
        const qint64 value = stored.toLongLong(&ok, 10);
        if (!m_config || ok)
            RangeMark::update(box, m_config ? value : box->value());
        else
            RangeMark::update(box, true, stored, QString::number(box->minimum()),
                              QString::number(box->maximum()));
    };
    // Only there so the lambdas have values to read when no record is set; they ignore these
    // values in that case.
    static const DimmerConfig defaults;
    const DimmerConfig &config = m_config ? *m_config : defaults;
    number(ui->sBMinFan, config.fancfg.min);
    number(ui->sBMaxFan, config.fancfg.max);
    number(ui->sBSaverMin, config.lcdcfg.saverMin);
    number(ui->sBNoSignalScene, config.nosignalscene);
    password(ui->sBAdminPass, config.admin);
    password(ui->sBExpertPass, config.expert);
    password(ui->sBUserPass, config.user);
    QSpinBox *const subnets[] = {ui->sBUniASubnet, ui->sBUniBSubnet, ui->sBUniCSubnet};
    QSpinBox *const ports[] = {ui->sBUniAPort, ui->sBUniBPort, ui->sBUniCPort};
    for (int k = 0; k < DimmerConfig::ArtnetCount; ++k) {
        // For a record with fewer Art-Net entries, the boxes are checked against their own values
        // and so stay unmarked.
        const bool stored = k < config.artnet.size();
        number(subnets[k], stored ? config.artnet.at(k).subnet : subnets[k]->value());
        number(ports[k], stored ? config.artnet.at(k).port : ports[k]->value());
    }
}
