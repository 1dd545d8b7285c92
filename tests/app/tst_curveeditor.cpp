// The "Curves" group driven as a user drives it, and the set-point arithmetic
// that reshapes a user curve.

#include "curveeditor.h"
#include "dimmerconfig.h"
#include "plotwidget.h"
#include "uiresources.h"

#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTranslator>

namespace {

using Checks = QList<QPair<int, int>>; // (input level, expected output value)

// Maps an input level 0..255 onto the 0..1000 output scale with truncating integer division, e.g.
// 128 gives 128000 / 255 = 501; it gives the expected value of every level that a set point leaves
// alone.
int linearValue(int level)
{
    return level * 1000 / 255;
}

} // namespace

// Each test slot gets a freshly built, shown editor bound to a default configuration by init, and
// loses it in cleanup, so nothing typed, selected or copied carries over between slots.
class TstCurveEditor : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any slot: names the application and calls initUiResources before the first
    // editor is built; polishTexts later loads its translation from the :/translations resource
    // path.
    void initTestCase();
    void init();
    void cleanup();

    void setPoint_data();
    void setPoint();
    void usedPoints_data();
    void usedPoints();
    void damagedSetPointsStayInsideTheTable();
    void filledWithLinearCurve();
    void controlsFollowTheCurveKind_data();
    void controlsFollowTheCurveKind();
    void setPointAsUser();
    void copyExponentialIntoUser1();
    void copyAndPasteByKeyboard();
    void pasteWithNothingCopiedDoesNothing();
    void fixedCurvesCannotBeEdited_data();
    void fixedCurvesCannotBeEdited();
    void fillingNeverChangesTheRecord();
    void plotDrawsTheCurve();
    void plotMarksOnlyTheUsedPoints();
    void polishTexts();

private:
    // Looks a child up by object name; a missing widget stops the whole run through qFatal rather
    // than failing one slot, because the callers dereference the result at once.
    template <typename T>
    T *widget(const char *name) const
    {
        T *found = m_editor->findChild<T *>(QString::fromLatin1(name));
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }
    void selectCurve(int row);
    void release(const char *buttonName);

    // Owned here, deleted in cleanup; it holds the address of m_config, so m_config must outlive
    // it.
    CurveEditor *m_editor = nullptr;
    DimmerConfig m_config;
};

void TstCurveEditor::initTestCase()
{
    QCoreApplication::setOrganizationName("KVD-test");
    QCoreApplication::setApplicationName("tst_curveeditor");
    initUiResources();
}

void TstCurveEditor::init()
{
    // Resets the record before building the editor, so changes made by the previous slot never
    // reach this one.
    m_config = DimmerConfig();
    m_editor = new CurveEditor;
    m_editor->resize(580, 300);
    m_editor->show();
    // The window must be exposed before setConfig and before any click, since selectCurve aims at
    // visual item rectangles.
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
    m_editor->setConfig(&m_config);
}

void TstCurveEditor::cleanup()
{
    delete m_editor;
    m_editor = nullptr;
}

// Clicks the centre of the row as a user would, scrolling first so the rectangle lies inside the
// viewport; a failed check here returns only from this helper, but the slot is still marked
// failed.
void TstCurveEditor::selectCurve(int row)
{
    auto *list = widget<QListWidget>("lWCurveType");
    QListWidgetItem *item = list->item(row);
    QVERIFY(item);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QCOMPARE(list->currentRow(), row);
}

void TstCurveEditor::release(const char *buttonName)
{
    // A full press and release, so the button emits clicked.
    QTest::mouseClick(widget<QPushButton>(buttonName), Qt::LeftButton);
}

void TstCurveEditor::setPoint_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<Checks>("checks");
    // lastChanged 255 makes the linear-tail loop in setPoint check nothing.
    QTest::addColumn<int>("lastChanged"); // levels above keep their linear values

    // Point 7 raised to 80 %: lines from (115, 450) to (139, 800) to (162, 630).
    QTest::newRow("point 7 to 80 %")
        << 6 << 139 << 80 << Checks{{115, 450}, {127, 625}, {139, 800}, {150, 719}, {162, 630}}
        << 255;
    // Point 12 moved in to 240: recomputed up to 240, the top untouched.
    QTest::newRow("point 12 to x 240")
        << 11 << 240 << 100
        << Checks{{231, 900}, {235, 944}, {240, 1000}, {241, linearValue(241)}, {255, 1000}} << 240;
    // Point 5 left of point 4: flat from point 4 to the right end.
    QTest::newRow("point 5 behind point 4")
        << 4 << 50 << 60
        << Checks{{46, 180}, {60, 234}, {69, 270}, {70, 270}, {200, 270}, {255, 270}} << 255;
    // Point 11 at the right end: the segment from it to point 12 has no width.
    QTest::newRow("point 11 at x 255")
        << 10 << 255 << 50 << Checks{{208, 810}, {231, 659}, {254, 507}, {255, 500}} << 255;
    // Point 1 at the right end: only that level, held at the point's output.
    QTest::newRow("point 1 at x 255")
        << 0 << 255 << 40
        << Checks{{0, 0}, {128, linearValue(128)}, {254, linearValue(254)}, {255, 400}} << 255;
}

// Runs the set-point arithmetic directly on the default User3 record. The expected values match
// interpolation from the left point with integer division toward zero, e.g. level 150 in the first
// row gives 800 + (150 − 139)·(630 − 800)/23 = 800 − 81 = 719, and level 231 in the fourth row
// gives 810 − 23·310/47 = 810 − 151 = 659.
void TstCurveEditor::setPoint()
{
    QFETCH(int, index);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(Checks, checks);
    QFETCH(int, lastChanged);

    CurveConfig curve = DimmerConfig::defaultCurve(ChannelConfig::CurveUser3);
    CurveEditor::setPoint(curve, index, CurvePoint{quint16(x), quint16(y)});

    // The table sizes never change, whatever point moves where.
    QCOMPARE(curve.values.size(), CurveConfig::ValueCount);
    QCOMPARE(curve.setpoints.size(), CurveEditor::SetPointCount);
    QCOMPARE(curve.setpoints.at(index), (CurvePoint{quint16(x), quint16(y)}));
    // Index 12, past the twelve points the point box offers, must always sit at x 255 with the
    // output of point 12.
    QCOMPARE(curve.setpoints.at(12), (CurvePoint{255, curve.setpoints.at(11).y}));
    for (const auto &check : checks)
        QCOMPARE(int(curve.values.at(check.first)), check.second);
    for (int level = lastChanged + 1; level < CurveConfig::ValueCount; ++level)
        QCOMPARE(int(curve.values.at(level)), linearValue(level));
    // Percent inputs are scaled by ten, so no output may exceed 1000.
    for (quint16 value : curve.values)
        QVERIFY(value <= 1000);
}

// used is how many points shape the curve: a point at or left of its predecessor ends the count
// before itself, and a point reaching x 255 is the last one counted.
void TstCurveEditor::usedPoints_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("used");

    QTest::newRow("default curve") << 3 << 69 << 12;
    QTest::newRow("point 5 behind point 4") << 4 << 50 << 4;
    QTest::newRow("point 5 on point 4") << 4 << 69 << 4;
    QTest::newRow("point 2 at x 0") << 1 << 0 << 1;
    QTest::newRow("point 11 at x 255") << 10 << 255 << 11;
}

// Every row sets y to 50, so only the x of the moved point decides the count.
void TstCurveEditor::usedPoints()
{
    QFETCH(int, index);
    QFETCH(int, x);
    QFETCH(int, used);

    CurveConfig curve = DimmerConfig::defaultCurve(ChannelConfig::CurveUser1);
    CurveEditor::setPoint(curve, index, CurvePoint{quint16(x), 50});
    QCOMPARE(CurveEditor::usedPointCount(curve.setpoints), used);
}

// Only point 2 is moved, yet the whole table is rebuilt from all set points, so the damaged x
// values of points 4 and 9 must be survived without leaving the 256 levels or the 0..1000 range.
void TstCurveEditor::damagedSetPointsStayInsideTheTable()
{
    // A record read from elsewhere may carry handles beyond the input range.
    CurveConfig curve = DimmerConfig::defaultCurve(ChannelConfig::CurveUser1);
    curve.setpoints[3] = CurvePoint{1000, 400};
    curve.setpoints[8] = CurvePoint{60000, 60000};

    CurveEditor::setPoint(curve, 1, CurvePoint{23, 20});

    QCOMPARE(curve.values.size(), CurveConfig::ValueCount);
    QCOMPARE(curve.setpoints.at(3), (CurvePoint{1000, 400})); // kept as the record has it
    // Point 4 counts as the right end at full output; the curve is flat behind it.
    QCOMPARE(int(curve.values.at(23)), 200);
    QCOMPARE(int(curve.values.at(46)), 180);
    QCOMPARE(int(curve.values.at(255)), 1000);
    for (quint16 value : curve.values)
        QVERIFY(value <= 1000);
    // Point 4, at x 1000, ends the count as a point at the right end would.
    QCOMPARE(CurveEditor::usedPointCount(curve.setpoints), 4);

    // Out-of-range input is limited to what the spin boxes offer.
    CurveEditor::setPoint(curve, 2, CurvePoint{300, 150});
    // x is limited to 255 and y to 100, the percent ceiling.
    QCOMPARE(curve.setpoints.at(2), (CurvePoint{255, 100}));
}

// Selects User4 and point 6 beforehand so that setConfig has to bring the list back to the Linear
// row and the point box back to point 1; y 3 on the Linear curve proves the spin box was filled
// from the record and not from a default.
void TstCurveEditor::filledWithLinearCurve()
{
    m_config.curves[ChannelConfig::CurveLinear].setpoints[0].y = 3; // tell it from the default
    selectCurve(ChannelConfig::CurveUser4);
    widget<QComboBox>("cBPoint")->setCurrentIndex(5);

    m_editor->setConfig(&m_config);

    QCOMPARE(m_editor->title(), QString("Curves"));
    QCOMPARE(widget<QListWidget>("lWCurveType")->currentRow(), 1);
    QCOMPARE(widget<QListWidget>("lWCurveType")->currentItem()->text(), QString("Linear"));
    QCOMPARE(widget<QComboBox>("cBPoint")->currentIndex(), 0);
    QCOMPARE(widget<QComboBox>("cBPoint")->count(), 12);
    QCOMPARE(widget<QComboBox>("cBPoint")->itemText(11), QString("Point 12"));
    QCOMPARE(widget<QSpinBox>("sBPointY")->value(), 3);
    // On a fixed curve the point box and paste are off while copy stays on.
    QVERIFY(!widget<QComboBox>("cBPoint")->isEnabled());
    QVERIFY(!widget<QPushButton>("pBPasteCurve")->isEnabled());
    QVERIFY(widget<QPushButton>("pBCopyCurve")->isEnabled());
    QCOMPARE(widget<PlotWidget>("wPlot")->setpoints(),
             m_config.curves.at(ChannelConfig::CurveLinear).setpoints);
}

// Rows 0..4 are the fixed curves and 5..9 the user curves; the texts are in row order.
void TstCurveEditor::controlsFollowTheCurveKind_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("editable");

    const char *texts[] = {"Logarithmic", "Linear", "Exponential", "ON - OFF", "Reversed",
                           "User1",       "User2",  "User3",       "User4",    "User5"};
    for (int row = 0; row < 10; ++row)
        QTest::newRow(texts[row]) << row << QString(texts[row]) << (row >= 5);
}

void TstCurveEditor::controlsFollowTheCurveKind()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(bool, editable);

    // Selecting the row that is already current would not change the row, so the slot starts on
    // row 2, or on row 3 when row 2 is the one tested.
    selectCurve(row == 2 ? 3 : 2); // start elsewhere, so that the row really changes
    widget<QComboBox>("cBPoint")->setCurrentIndex(0);
    selectCurve(row);

    QCOMPARE(widget<QListWidget>("lWCurveType")->item(row)->text(), text);
    QCOMPARE(widget<QPushButton>("pBPasteCurve")->isEnabled(), editable);
    QCOMPARE(widget<QPushButton>("pBSetPoint")->isEnabled(), editable);
    QCOMPARE(widget<QComboBox>("cBPoint")->isEnabled(), editable);
    QCOMPARE(widget<QSpinBox>("sBPointY")->isEnabled(), editable);
    // Point 1 is tested first: its x stays locked even on a user curve, and only choosing point 4
    // afterwards may enable x.
    QVERIFY(!widget<QSpinBox>("sBPointX")->isEnabled()); // point 1 keeps its x
    QVERIFY(widget<QPushButton>("pBCopyCurve")->isEnabled());
    QCOMPARE(widget<PlotWidget>("wPlot")->values(), m_config.curves.at(row).values);

    widget<QComboBox>("cBPoint")->setCurrentIndex(3);
    QCOMPARE(widget<QSpinBox>("sBPointX")->isEnabled(), editable);
    QCOMPARE(widget<QSpinBox>("sBPointX")->value(), int(m_config.curves.at(row).setpoints.at(3).x));
    QCOMPARE(widget<QSpinBox>("sBPointY")->value(), int(m_config.curves.at(row).setpoints.at(3).y));
}

// Typing into the y box alone must leave the record untouched; only the set button writes, with
// the same numbers as the first setPoint_data row. Afterwards the point box and y box keep their
// positions, the plot shows the new table, and every other curve still equals its default.
void TstCurveEditor::setPointAsUser()
{
    selectCurve(ChannelConfig::CurveUser2);
    widget<QComboBox>("cBPoint")->setCurrentIndex(6);
    QCOMPARE(widget<QSpinBox>("sBPointX")->value(), 139);
    auto *y = widget<QSpinBox>("sBPointY");
    y->selectAll();
    QTest::keyClicks(y, "80");
    QCOMPARE(m_config.curves.at(ChannelConfig::CurveUser2),
             DimmerConfig::defaultCurve(ChannelConfig::CurveUser2)); // not before "set"

    release("pBSetPoint");

    const CurveConfig &curve = m_config.curves.at(ChannelConfig::CurveUser2);
    QCOMPARE(int(curve.values.at(139)), 800);
    QCOMPARE(int(curve.values.at(162)), 630);
    QCOMPARE(curve.setpoints.at(6), (CurvePoint{139, 80}));
    QCOMPARE(widget<PlotWidget>("wPlot")->values(), curve.values);
    QCOMPARE(widget<QComboBox>("cBPoint")->currentIndex(), 6);
    QCOMPARE(y->value(), 80);
    for (int row = 0; row < DimmerConfig::CurveCount; ++row) {
        if (row != ChannelConfig::CurveUser2)
            QCOMPARE(m_config.curves.at(row), DimmerConfig::defaultCurve(row));
    }
}

// Copying is allowed from a fixed curve; pasting replaces both values and set points and leaves
// the source alone.
void TstCurveEditor::copyExponentialIntoUser1()
{
    selectCurve(ChannelConfig::CurveExponential);
    release("pBCopyCurve");
    selectCurve(ChannelConfig::CurveUser1);
    release("pBPasteCurve");

    const CurveConfig exponential = DimmerConfig::defaultCurve(ChannelConfig::CurveExponential);
    QCOMPARE(m_config.curves.at(ChannelConfig::CurveUser1), exponential);
    QCOMPARE(m_config.curves.at(ChannelConfig::CurveExponential), exponential);
    QCOMPARE(widget<PlotWidget>("wPlot")->values(), exponential.values);
    QCOMPARE(widget<PlotWidget>("wPlot")->setpoints(), exponential.setpoints);

    // The copy outlives the record: it pastes into another configuration too.
    DimmerConfig other;
    // The copy is held by the editor and not by the record, so rebinding to a second configuration
    // keeps it pasteable.
    m_editor->setConfig(&other);
    selectCurve(ChannelConfig::CurveUser5);
    release("pBPasteCurve");
    QCOMPARE(other.curves.at(ChannelConfig::CurveUser5), exponential);
}

// Ctrl+C and Ctrl+V on the focused list act as the copy and paste buttons; the waits are polled,
// so a result delivered after the key event returns still counts, and the copy button is waited on
// until it is no longer down before the next curve is chosen.
void TstCurveEditor::copyAndPasteByKeyboard()
{
    m_editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_editor));
    auto *list = widget<QListWidget>("lWCurveType");

    selectCurve(ChannelConfig::CurveLogarythmic);
    QTRY_VERIFY_WITH_TIMEOUT(list->hasFocus(), 5000);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!widget<QPushButton>("pBCopyCurve")->isDown(), 5000);
    selectCurve(ChannelConfig::CurveUser4);
    QTest::keyClick(list, Qt::Key_V, Qt::ControlModifier);

    QTRY_COMPARE_WITH_TIMEOUT(m_config.curves.at(ChannelConfig::CurveUser4),
                              DimmerConfig::defaultCurve(ChannelConfig::CurveLogarythmic), 5000);
}

// The editor is new in init, so nothing has been copied into it yet.
void TstCurveEditor::pasteWithNothingCopiedDoesNothing()
{
    selectCurve(ChannelConfig::CurveUser3);
    const DimmerConfig before = m_config;
    release("pBPasteCurve");
    QCOMPARE(m_config, before);
}

void TstCurveEditor::fixedCurvesCannotBeEdited_data()
{
    QTest::addColumn<int>("row");
    for (int row = 0; row < 5; ++row)
        QTest::newRow(qPrintable(QString("fixed curve %1").arg(row))) << row;
}

// The snapshot is taken after the User1 edit and the copy, so it compares only the paste button,
// Ctrl+V on the editor and the set button, none of which may touch a fixed curve.
void TstCurveEditor::fixedCurvesCannotBeEdited()
{
    QFETCH(int, row);

    // Something to paste: a reshaped user curve.
    selectCurve(ChannelConfig::CurveUser1);
    widget<QComboBox>("cBPoint")->setCurrentIndex(2);
    widget<QSpinBox>("sBPointY")->setValue(99);
    release("pBSetPoint");
    release("pBCopyCurve");
    const DimmerConfig before = m_config;

    selectCurve(row);
    release("pBPasteCurve");
    QTest::keyClick(m_editor, Qt::Key_V, Qt::ControlModifier);
    release("pBSetPoint");
    QCOMPARE(m_config, before);
}

// Each user curve gets one moved point, point index row − 4, and a point 4 at x 1000. Visiting
// every curve and point and rebinding back and forth fills the spin boxes, which cannot hold x
// 1000, yet the record must come out identical, so filling the controls must never write back.
void TstCurveEditor::fillingNeverChangesTheRecord()
{
    DimmerConfig config;
    for (int row = ChannelConfig::CurveUser1; row <= ChannelConfig::CurveUser5; ++row) {
        CurveEditor::setPoint(config.curves[row], row - 4, CurvePoint{quint16(20 * row), 77});
        config.curves[row].setpoints[3].x = 1000; // out of range, as a damaged file may carry
    }
    const DimmerConfig before = config;

    m_editor->setConfig(&config);
    for (int row = 0; row < DimmerConfig::CurveCount; ++row) {
        selectCurve(row);
        for (int point = 0; point < 12; ++point)
            widget<QComboBox>("cBPoint")->setCurrentIndex(point);
    }
    m_editor->setConfig(&m_config);
    m_editor->setConfig(&config);
    QCOMPARE(config, before);
}

void TstCurveEditor::plotDrawsTheCurve()
{
    auto *plot = widget<PlotWidget>("wPlot");
    const CurveConfig onOff = DimmerConfig::defaultCurve(ChannelConfig::CurveOnOff);
    plot->setCurve(onOff.values, onOff.setpoints);
    // Per its comment, the 256 input levels span pixels 40..295 and outputs 1000..0 span pixels
    // 5..200.
    plot->setFixedSize(311, 226); // plot area 40..295 × 5..200
    const QImage image = plot->grab().toImage();

    // Scans five pixels around the target row for a mainly red pixel, allowing for line width and
    // rounding.
    auto isCurve = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy) {
            const QColor c = image.pixelColor(x, y + dy);
            if (c.red() > 150 && c.green() < 80 && c.blue() < 80)
                return true;
        }
        return false;
    };
    // Off over the lower half of the inputs (on the bottom axis), on over the upper half.
    QVERIFY(isCurve(40 + 60, 200));
    QVERIFY(isCurve(40 + 200, 5));
    QVERIFY(!isCurve(40 + 60, 5 + 100));
}

void TstCurveEditor::plotMarksOnlyTheUsedPoints()
{
    CurveConfig curve = DimmerConfig::defaultCurve(ChannelConfig::CurveUser1);
    CurveEditor::setPoint(curve, 4, CurvePoint{50, 60}); // point 5 behind point 4
    auto *plot = widget<PlotWidget>("wPlot");
    plot->setCurve(curve.values, curve.setpoints);
    plot->setFixedSize(311, 226); // plot area 40..295 × 5..200
    const QImage image = plot->grab().toImage();

    // Marker centre of a point (x, y in percent) inside the plot area.
    auto isMarker = [&](qreal x, qreal percent) {
        const QColor c = image.pixelColor(qRound(40 + x * 256 / 255),
                                          qRound(5 + 196 - percent * 10 * 196 / 1000));
        return c.red() > 200 && c.green() < 60 && c.blue() < 60;
    };
    QVERIFY(isMarker(0, 0));
    QVERIFY(isMarker(46, 18));
    QVERIFY(isMarker(69, 27));  // point 4, the last one that shapes the curve
    QVERIFY(!isMarker(50, 60)); // point 5 left the curve
    QVERIFY(!isMarker(115, 45));
    // The end marker sits at x 255 with the output of the last used point, where the flat tail
    // ends.
    QVERIFY(isMarker(255, 27)); // the end of the curve
}

void TstCurveEditor::polishTexts()
{
    // The translator is installed only while the editor is built and removed before the checks, so
    // the texts are fixed at construction; removing it also happens before this stack object is
    // destroyed.
    QTranslator polish;
    QVERIFY(polish.load("polish.qm", ":/translations", QString(), QString()));
    QCoreApplication::installTranslator(&polish);
    CurveEditor editor;
    QCoreApplication::removeTranslator(&polish);

    QCOMPARE(editor.title(), QString("Krzywe"));
    QCOMPARE(editor.findChild<QListWidget *>("lWCurveType")->item(2)->text(),
             QString::fromUtf8("Wykładnicza"));
    QCOMPARE(editor.findChild<QComboBox *>("cBPoint")->itemText(11), QString("Punkt 12"));
    QCOMPARE(editor.findChild<QPushButton *>("pBSetPoint")->text(), QString("ustaw"));
}

// Because Q_OBJECT sits in this source file, its moc output has to be included here.
QTEST_MAIN(TstCurveEditor)
#include "tst_curveeditor.moc"
