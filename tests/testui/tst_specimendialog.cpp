#include "specimendialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include <cmath>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

bool sameLength(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

Specimen make(Specimen::Shape shape, double d0, double a0, double b0, double outer, double wall)
{
    Specimen s;
    s.id = QStringLiteral("S-0042");
    s.material = QStringLiteral("S355");
    s.operatorName = QStringLiteral("Operator A");
    s.notes = QStringLiteral("first line\nsecond line");
    s.shape = shape;
    s.d0 = d0;
    s.a0 = a0;
    s.b0 = b0;
    s.outerDiameter = outer;
    s.wall = wall;
    s.gaugeLength = 50;
    return s;
}

}

class TestSpecimenDialog : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void otherShapesDimensionsAreNotKept();
    void impossibleTubeCannotBeAccepted();
};

void TestSpecimenDialog::roundTrip_data()
{
    QTest::addColumn<Specimen>("specimen");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("crossSection");

    QTest::newRow("round") << make(Specimen::Shape::Round, 10, NaN, NaN, NaN, NaN) << 0
                           << QString::fromUtf8("78.540 mm²");
    QTest::newRow("rectangular") << make(Specimen::Shape::Rectangular, NaN, 2.5, 20, NaN, NaN)
                                 << 1 << QString::fromUtf8("50.000 mm²");
    QTest::newRow("tube") << make(Specimen::Shape::Tube, NaN, NaN, NaN, 20, 2) << 2
                          << QString::fromUtf8("113.097 mm²");
    // A dimension not given stays not given, and so does the area.
    QTest::newRow("round without diameter") << make(Specimen::Shape::Round, NaN, NaN, NaN, NaN, NaN)
                                            << 0 << "not given";
    QTest::newRow("rectangular without width")
        << make(Specimen::Shape::Rectangular, NaN, 2.5, NaN, NaN, NaN) << 1 << "not given";
}

void TestSpecimenDialog::roundTrip()
{
    QFETCH(Specimen, specimen);
    QFETCH(int, page);
    QFETCH(QString, crossSection);

    SpecimenDialog dialog;
    dialog.setSpecimen(specimen);
    QCOMPARE(dialog.findChild<QStackedWidget *>("sW_dimensions")->currentIndex(), page);
    QCOMPARE(dialog.findChild<QLabel *>("label_crossSection")->text(), crossSection);
    QVERIFY(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled());

    const Specimen back = dialog.specimen();
    QCOMPARE(back.id, specimen.id);
    QCOMPARE(back.material, specimen.material);
    QCOMPARE(back.operatorName, specimen.operatorName);
    QCOMPARE(back.notes, specimen.notes);
    QCOMPARE(back.shape, specimen.shape);
    QVERIFY(sameLength(back.d0, specimen.d0));
    QVERIFY(sameLength(back.a0, specimen.a0));
    QVERIFY(sameLength(back.b0, specimen.b0));
    QVERIFY(sameLength(back.outerDiameter, specimen.outerDiameter));
    QVERIFY(sameLength(back.wall, specimen.wall));
    QCOMPARE(back.gaugeLength, specimen.gaugeLength);
}

void TestSpecimenDialog::otherShapesDimensionsAreNotKept()
{
    SpecimenDialog dialog;
    dialog.setSpecimen(make(Specimen::Shape::Round, 10, NaN, NaN, NaN, NaN));
    dialog.findChild<QComboBox *>("cB_shape")->setCurrentIndex(1);
    dialog.findChild<QDoubleSpinBox *>("dSB_a0")->setValue(3);
    dialog.findChild<QDoubleSpinBox *>("dSB_b0")->setValue(4);
    QCOMPARE(dialog.findChild<QStackedWidget *>("sW_dimensions")->currentIndex(), 1);
    QCOMPARE(dialog.findChild<QLabel *>("label_crossSection")->text(),
             QString::fromUtf8("12.000 mm²"));

    const Specimen back = dialog.specimen();
    QCOMPARE(back.shape, Specimen::Shape::Rectangular);
    QVERIFY(std::isnan(back.d0));
    QCOMPARE(back.a0, 3.0);
    QCOMPARE(back.b0, 4.0);
    QCOMPARE(back.crossSection(), 12.0);
}

void TestSpecimenDialog::impossibleTubeCannotBeAccepted()
{
    SpecimenDialog dialog;
    dialog.setSpecimen(make(Specimen::Shape::Tube, NaN, NaN, NaN, 10, 6));
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QVERIFY(!ok->isEnabled());
    QVERIFY(dialog.findChild<QLabel *>("label_crossSection")->text().contains("wall"));

    dialog.findChild<QDoubleSpinBox *>("dSB_wall")->setValue(5);
    QVERIFY(ok->isEnabled()); // a wall of half the diameter is a solid rod
}

QTEST_MAIN(TestSpecimenDialog)
#include "tst_specimendialog.moc"
