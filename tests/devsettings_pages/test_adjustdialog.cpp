// The reference pressure dialog of the adjustments.

#include "device_settings_baseclass.h"
#include "fakeservices.h"
#include "page_adjust_input_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "qscaledsciencespinbox.h"

// The helpers find child widgets by object name, so renaming them in the dialog breaks these
// tests.
class TestAdjustDialog : public QObject
{
    Q_OBJECT
    static QScaledScienceSpinBox* box(QWidget* d)
    {
        return d->findChild<QScaledScienceSpinBox*>("spinboxReferencePressure");
    }
    static QPushButton* ok(QWidget* d)
    {
        return d->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok);
    }

private Q_SLOTS:
    // The help text follows the range: 800..1200 gives the ATM text, while 1e-4..0.1 and 1..2 give
    // the Zero text.
    void helpFollowsRange()
    {
        ui_device_settings_adjust_input_dialog d;
        d.setRange(800, 1200);
        QVERIFY(d.whatsThis().contains("Reference Pressure at ATM"));
        d.setRange(1e-4, 0.1);
        QVERIFY(d.whatsThis().contains("Reference Pressure at Zero"));
        d.setRange(1.0, 2.0);
        QVERIFY(d.whatsThis().contains("Reference Pressure at Zero"));
    }

    // Return commits the typed 990 and enables OK, but it must not accept the dialog: the dialog
    // stays visible and its result is still 0.
    void returnOnlyEndsEditing()
    {
        ui_device_settings_adjust_input_dialog d;
        d.setRange(800, 1200);
        d.clearInput();
        d.show();
        QVERIFY(!ok(&d)->isEnabled());
        QVERIFY(!d.hasEnteredValue());
        box(&d)->setFocus();
        QTest::keyClicks(box(&d)->findChild<QLineEdit*>(), "990");
        QTest::keyClick(box(&d)->findChild<QLineEdit*>(), Qt::Key_Return);
        QVERIFY(ok(&d)->isEnabled());
        QVERIFY(d.isVisible());
        QCOMPARE(d.result(), 0);
        QVERIFY(d.hasEnteredValue());
        QCOMPARE(d.referencePressure(), 990.0);
    }

    // A value of 0 shown with the special text counts as no entered value, yet the input is still
    // valid.
    void specialTextMeansNone()
    {
        ui_device_settings_adjust_input_dialog d;
        d.setRange(1e-4, 0.1);
        d.setSpecialValueText("< 5e-05");
        d.setReferencePressure(0.0);
        QCOMPARE(box(&d)->text(), QString("< 5e-05"));
        QVERIFY(!d.hasEnteredValue());
        QVERIFY(d.isInputValid());
    }

    // With Torr at 0.750061683, the box shows 1000 × 0.750061683 ≈ 750.06, while referencePressure
    // still returns 1000 in the base unit; QDoubleSpinBox::value reads the shown number.
    void displayUnit()
    {
        FakeServices units;
        units.fixPressureUnit(QStringLiteral("Torr"), 0.750061683);
        ui_device_settings_adjust_input_dialog d;
        QCOMPARE(d.findChild<QLabel*>("labelUnit")->text(), QString("[Torr]"));
        d.setRange(800, 1200);
        d.setReferencePressure(1000.0);
        QCOMPARE(d.referencePressure(), 1000.0);
        QVERIFY(qAbs(box(&d)->QDoubleSpinBox::value() - 750.061683) < 0.01);
    }
};

QTEST_MAIN(TestAdjustDialog)
#include "test_adjustdialog.moc"
