/*
 * Drives a SpecimenDialog through its child widgets and checks what specimen() gives back. Each
 * test builds its own dialog, loads it with setSpecimen(), may then work the widgets as a user
 * would, and reads the outcome from the widgets and from specimen(). Widgets are found by object
 * name, so a rename in the form breaks these tests. The default locale is state the cases share,
 * and a case that changes it has to set it back to C.
 */
#include "specimendialog.h"

#include "methodseriesstore.h"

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

// NaN stands for a dimension not given, and NaN == NaN is false, so two absent lengths need their
// own check. Other values must match exactly.
bool sameLength(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Callers pass NaN for dimensions the shape does not have. The notes hold a line break, so a field
// that joins lines would fail the round trip.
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
    // Numbers as the C locale writes them, unless a case says otherwise.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void roundTrip_data();
    void roundTrip();
    void otherShapesDimensionsAreNotKept();
    void impossibleTubeCannotBeAccepted();
    void seriesGivesTheSpecimenId_data();
    void seriesGivesTheSpecimenId();
};

// The areas are π·10²/4 = 78.540, 2.5·20 = 50.000 and, for the tube, π·(20 − 2)·2 = 113.097.
void TestSpecimenDialog::roundTrip_data()
{
    QTest::addColumn<Specimen>("specimen");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("crossSection");
    QTest::addColumn<QLocale>("locale");

    QTest::newRow("round") << make(Specimen::Shape::Round, 10, NaN, NaN, NaN, NaN) << 0
                           << QString::fromUtf8("78.540 mm²") << QLocale::c();
    QTest::newRow("rectangular") << make(Specimen::Shape::Rectangular, NaN, 2.5, 20, NaN, NaN)
                                 << 1 << QString::fromUtf8("50.000 mm²") << QLocale::c();
    QTest::newRow("tube") << make(Specimen::Shape::Tube, NaN, NaN, NaN, 20, 2) << 2
                          << QString::fromUtf8("113.097 mm²") << QLocale::c();
    // In the language's numbers, as beside it in the dialog.
    QTest::newRow("round, Finnish") << make(Specimen::Shape::Round, 10, NaN, NaN, NaN, NaN) << 0
                                    << QString::fromUtf8("78,540 mm²")
                                    << QLocale(QLocale::Finnish, QLocale::Finland);
    // A dimension not given stays not given, and so does the area.
    QTest::newRow("round without diameter") << make(Specimen::Shape::Round, NaN, NaN, NaN, NaN, NaN)
                                            << 0 << "not given" << QLocale::c();
    QTest::newRow("rectangular without width")
        << make(Specimen::Shape::Rectangular, NaN, 2.5, NaN, NaN, NaN) << 1 << "not given" << QLocale::c();
}

void TestSpecimenDialog::roundTrip()
{
    QFETCH(Specimen, specimen);
    QFETCH(int, page);
    QFETCH(QString, crossSection);
    QFETCH(QLocale, locale);

    // Widgets take the default locale when they are constructed, so it is set before the dialog
    // exists. It goes back to C before the first QCOMPARE, because a failing check returns from
    // the function at once and would leave Finnish numbers to the next case.
    QLocale::setDefault(locale);
    SpecimenDialog dialog;
    dialog.setSpecimen(specimen);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(dialog.findChild<QStackedWidget *>("sW_dimensions")->currentIndex(), page);
    QCOMPARE(dialog.findChild<QLabel *>("label_crossSection")->text(), crossSection);
    // The rows without a diameter or width expect OK enabled too, so a missing dimension must not
    // block the dialog.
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
    // The 10 set before the switch must be gone, or a rectangular specimen would carry a diameter.
    QVERIFY(std::isnan(back.d0));
    QCOMPARE(back.a0, 3.0);
    QCOMPARE(back.b0, 4.0);
    QCOMPARE(back.crossSection(), 12.0);
}

void TestSpecimenDialog::impossibleTubeCannotBeAccepted()
{
    SpecimenDialog dialog;
    // Two walls of 6 need 12, more than the diameter of 10, so no bore is left.
    dialog.setSpecimen(make(Specimen::Shape::Tube, NaN, NaN, NaN, 10, 6));
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QVERIFY(!ok->isEnabled());
    QVERIFY(dialog.findChild<QLabel *>("label_crossSection")->text().contains("wall"));

    // OK has to follow the spin box as it changes, without another setSpecimen().
    dialog.findChild<QDoubleSpinBox *>("dSB_wall")->setValue(5);
    QVERIFY(ok->isEnabled()); // a wall of half the diameter is a solid rod
}

// The id given is the series name, a dash and the number of tests plus one, in at least two
// digits: 2 tests give 03, 9 give 10, and a new series starts at 01. On opening, an id that
// already has the series' form, such as Heat 4711-07, is renumbered, while S-0042 stays until a
// series is chosen by hand. A typed id outlasts even that choice.
void TestSpecimenDialog::seriesGivesTheSpecimenId_data()
{
    QTest::addColumn<QString>("carried");
    QTest::addColumn<qint64>("openOn");  // the series chosen when the dialog opens
    QTest::addColumn<QString>("typed");  // typed into the id before the choice
    QTest::addColumn<QString>("choose"); // a series' name, "new:NAME" or none
    QTest::addColumn<QString>("expected");
    // The qint64 casts are needed: a cell's type must match its column's, and Qt Test rejects a
    // plain int here at run time. An openOn of 0 means no series.
    QTest::newRow("open on a series") << "" << qint64(1) << "" << "" << "Heat 4711-03";
    QTest::newRow("open on a series, its id carried over")
        << "Heat 4711-07" << qint64(1) << "" << "" << "Heat 4711-03";
    QTest::newRow("open on a series, another lot's id carried over")
        << "S-0042" << qint64(1) << "" << "" << "S-0042";
    QTest::newRow("series chosen") << "S-0042" << qint64(0) << "" << "Heat 4711" << "Heat 4711-03";
    QTest::newRow("tenth specimen") << "" << qint64(0) << "" << "Lot 9" << "Lot 9-10";
    QTest::newRow("new series") << "S-0042" << qint64(1) << "" << "new:Heat 4712" << "Heat 4712-01";
    QTest::newRow("typed id stays") << "" << qint64(0) << "X-1" << "Heat 4711" << "X-1";
    QTest::newRow("series left") << "" << qint64(1) << "" << "none" << "Heat 4711-03";
}

void TestSpecimenDialog::seriesGivesTheSpecimenId()
{
    QFETCH(QString, carried);
    QFETCH(qint64, openOn);
    QFETCH(QString, typed);
    QFETCH(QString, choose);
    QFETCH(QString, expected);
    TestMethod method;
    method.id = 5;
    method.version = 1;
    method.name = QStringLiteral("S355");
    MethodSeriesStore::SeriesInfo heat;
    heat.id = 1;
    heat.name = QStringLiteral("Heat 4711");
    heat.methodId = 5;
    heat.tests = 2;
    MethodSeriesStore::SeriesInfo lot = heat;
    lot.id = 2;
    lot.name = QStringLiteral("Lot 9");
    lot.tests = 9;

    SpecimenDialog dialog;
    Specimen specimen;
    specimen.id = carried;
    // The specimen goes in first, so that setChoices() meets the carried id and can keep or
    // replace it.
    dialog.setSpecimen(specimen);
    dialog.setChoices({method}, 5, {heat, lot}, openOn);
    auto *id = dialog.findChild<QLineEdit *>("lE_specimenId");
    // Key clicks count as edits by the user; setText() would not make QLineEdit emit textEdited.
    if (!typed.isEmpty()) {
        id->clear();
        QTest::keyClicks(id, typed);
    }
    auto *series = dialog.findChild<QComboBox *>("cB_series");
    if (choose == "none") {
        series->setCurrentIndex(0);
    } else if (choose.startsWith("new:")) {
        // The last entry stands for a new series, as index 0 does for none. mid(4) cuts off "new:"
        // and leaves "Heat 4712" to type.
        series->setCurrentIndex(series->count() - 1);
        QTest::keyClicks(dialog.findChild<QLineEdit *>("lE_newSeries"), choose.mid(4));
    } else if (!choose.isEmpty()) {
        series->setCurrentIndex(series->findText(choose));
    }
    QCOMPARE(id->text(), expected);
    QCOMPARE(dialog.specimen().id, expected);
}

QTEST_MAIN(TestSpecimenDialog)
#include "tst_specimendialog.moc"
