/*
 * Tests the calibration dialog without a PLC: the tests press its buttons and play the link's part
 * themselves. The dialog asks for a sample with sendweight; the answer is an average written to
 * arvo1 or arvo2, followed by calibrationdone(), in that order because the call takes the average
 * over into the display. Once both weights are in, a button turns them into newtons per count, and
 * a second button stores the value behind a password. Message boxes and password prompts are
 * modal, so their answers are queued before the click that opens them.
 */
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

#include <cmath>

#include "force_kalibration.h"
#include "modalanswerer.h"
#include "passwordsetup.h"
#include "scopedworkdir.h"

namespace {

const QString Password = QStringLiteral("calibration-test");

// The type must match as well as the name; otherwise the result is null.
template <typename T>
T *child(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

// Runs the two-weight calibration as the operator and the PLC link do: the
// PLC link answers each weight with its average and reports it ready.
void sampleBothWeights(force_kalibration &dialog, double mass1, double mass2, double average1, double average2)
{
    // Sender and receiver live on one thread, so this runs inside click(): when the click returns,
    // the average is stored and reported.
    QObject::connect(&dialog, &force_kalibration::sendweight, &dialog, [&](int punnus) {
        if (punnus == 1)
            dialog.arvo1 = average1;
        else
            dialog.arvo2 = average2;
        dialog.calibrationdone(true, punnus);
    });
    // click() does nothing on a disabled button, and the weight buttons start disabled. Hence the
    // order here: entering a mass enables its button, and the second mass has to be entered after
    // the first button was pressed.
    child<QPushButton>(&dialog, "pB_Calc_Forcemultiplier")->click();
    child<QDoubleSpinBox>(&dialog, "dSB_punnus1")->setValue(mass1);
    child<QPushButton>(&dialog, "pB_first_weight")->click();
    child<QDoubleSpinBox>(&dialog, "dSB_punnus2")->setValue(mass2);
    child<QPushButton>(&dialog, "pB_second_weight")->click();
}

}

class ForceKalibrationTest : public QObject
{
    Q_OBJECT

private slots:
    void formMatchesItsTable_data();
    void formMatchesItsTable();
    void stateAtOpening();
    void helpDocument();
    void secondWeightNeedsFirstPressed();
    void multiplierFromTwoWeights_data();
    void multiplierFromTwoWeights();
    void unsolvableSamplesWarn_data();
    void unsolvableSamplesWarn();
    void notReadySampleDoesNotCount();
    void failedSampleKeepsMassWithItsReading_data();
    void failedSampleKeepsMassWithItsReading();
    void lateAnswerPairsWithItsRequest();
    void storeNeedsPassword();
    void cancelledPasswordStoresNothing();
    void negativeMultiplierIsShown();
};

// One row per widget. The geometry is relative to the parent named in the row, and the text stays
// empty for widgets that carry none, such as the spin boxes and the frame.
void ForceKalibrationTest::formMatchesItsTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    const QString d = "force_kalibration", f = "frame";
    QTest::newRow("label") << "label" << d << QRect(20, 10, 351, 41)
                           << "Anna kerroin jolla ulkoisen voima-anturin arvo muutetaan Newtoneiksi:";
    QTest::newRow("dSB_kerroin") << "dSB_kerroin" << d << QRect(370, 20, 91, 22) << "";
    QTest::newRow("label_2") << "label_2" << d << QRect(20, 50, 131, 31)
                             << QString::fromUtf8("Mikäli et tiedä anturin\nkerrointa selvitä se tästä:");
    QTest::newRow("pB_Calc_Forcemultiplier") << "pB_Calc_Forcemultiplier" << d << QRect(150, 50, 101, 23)
                                             << "Anturikeroimeni";
    QTest::newRow("frame") << "frame" << d << QRect(20, 90, 601, 311) << "";
    QTest::newRow("label_3") << "label_3" << f << QRect(20, 10, 481, 51) << QString::fromUtf8(
        "Aseta voima-anturi roikkumaan jostain, ja kiinnitä siihen punnus jonka massan tunnet.\n"
        "Kun anturi ja punnus ovat paikallaan roikkumassa lisää ensimmäisen punnuksen massa\n"
        "laatikkoon ja paina nappia. Vaihda punnus ja paina toista nappi. Lopuksi paina vielä \"laske\"-nappia.\n"
        "Muista vielä tallentaa kertoimesi.");
    QTest::newRow("dSB_punnus1") << "dSB_punnus1" << f << QRect(140, 70, 81, 22) << "";
    QTest::newRow("label_4") << "label_4" << f << QRect(20, 70, 121, 21) << "Punnus 1 massa (kg) :";
    QTest::newRow("label_5") << "label_5" << f << QRect(20, 95, 121, 31) << "Punnus 2 massa (kg) :";
    QTest::newRow("dSB_punnus2") << "dSB_punnus2" << f << QRect(140, 100, 81, 22) << "";
    QTest::newRow("pB_first_weight") << "pB_first_weight" << f << QRect(230, 70, 121, 23) << "1. punnus paikallaan";
    QTest::newRow("pB_second_weight") << "pB_second_weight" << f << QRect(230, 100, 121, 23) << "2. punnus paikallaan";
    QTest::newRow("label_6") << "label_6" << f << QRect(20, 140, 191, 21) << "Anturi arvot ilmoittamalasi painolla on:";
    QTest::newRow("dSB_arvo1") << "dSB_arvo1" << f << QRect(160, 170, 121, 22) << "";
    QTest::newRow("label_7") << "label_7" << f << QRect(20, 170, 141, 21) << QString::fromUtf8("Arvo ensimmäisellä painolla:");
    QTest::newRow("dSB_arvo2") << "dSB_arvo2" << f << QRect(160, 200, 121, 22) << "";
    QTest::newRow("label_8") << "label_8" << f << QRect(20, 200, 131, 21) << "Arvo toisella painolla:";
    QTest::newRow("pB_calc_multiplier") << "pB_calc_multiplier" << f << QRect(20, 240, 81, 23) << "Laske kerroin";
    QTest::newRow("lineEdit") << "lineEdit" << f << QRect(20, 280, 261, 20) << "Voima-anturisi muuntokerroin on: ";
    QTest::newRow("pB_set_force_multiplier") << "pB_set_force_multiplier" << d << QRect(470, 20, 75, 23) << "Aseta";
}

void ForceKalibrationTest::formMatchesItsTable()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    ScopedWorkDir dir;
    force_kalibration dialog(0);
    // Looked up as a plain QWidget, so that one test function serves labels, buttons, boxes and
    // the frame.
    QWidget *widget = dialog.findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), geometry);
    // QLabel derives from QFrame, not the other way round, so the plain frame fails this cast and
    // its empty text is not compared. The same goes for the spin boxes.
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    else if (auto *button = qobject_cast<QPushButton *>(widget))
        QCOMPARE(button->text(), text);
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        QCOMPARE(edit->text(), text);
}

void ForceKalibrationTest::stateAtOpening()
{
    ScopedWorkDir dir;
    force_kalibration dialog(0);
    QCOMPARE(dialog.objectName(), QString("force_kalibration"));
    QCOMPARE(dialog.windowTitle(), QString("Force kalibration"));
    QCOMPARE(dialog.size(), QSize(640, 480));
    QVERIFY(dialog.autoFillBackground());
    // isHidden() tells whether the frame itself was hidden. The dialog is not shown in this test,
    // so isVisible() would be false even for widgets that are meant to appear.
    QVERIFY(child<QFrame>(&dialog, "frame")->isHidden());
    QCOMPARE(child<QFrame>(&dialog, "frame")->frameShape(), QFrame::StyledPanel);
    QCOMPARE(child<QFrame>(&dialog, "frame")->frameShadow(), QFrame::Raised);
    for (const char *name : {"pB_first_weight", "pB_second_weight", "pB_calc_multiplier"})
        QVERIFY2(!child<QPushButton>(&dialog, name)->isEnabled(), name);
    auto *kerroinBox = child<QDoubleSpinBox>(&dialog, "dSB_kerroin");
    QCOMPARE(kerroinBox->decimals(), 6);
    QCOMPARE(kerroinBox->maximum(), 1e9);
    // A multiplier may be negative, for a sensor whose reading falls with load, so the box has to
    // reach far below zero.
    QVERIFY(kerroinBox->minimum() <= -1e9);
    QCOMPARE(child<QDoubleSpinBox>(&dialog, "dSB_punnus1")->decimals(), 4);
    QCOMPARE(child<QDoubleSpinBox>(&dialog, "dSB_punnus1")->maximum(), 100.0);
    QCOMPARE(child<QDoubleSpinBox>(&dialog, "dSB_punnus2")->decimals(), 4);
    QCOMPARE(child<QDoubleSpinBox>(&dialog, "dSB_punnus2")->maximum(), 200.0);
    for (const char *name : {"dSB_arvo1", "dSB_arvo2"}) {
        auto *box = child<QDoubleSpinBox>(&dialog, name);
        // The box must hold the full range of a signed 16-bit reading, or a large average would be
        // clamped on display.
        QVERIFY2(box->minimum() <= -32768 && box->maximum() >= 32767, name);
        // The mean of ten whole counts can end in a tenth, as in 104.5.
        QVERIFY2(box->decimals() >= 1, name);
    }
    QCOMPARE(dialog.kerroin, 0.0);
    QCOMPARE(dialog.punnus1, 0.0);
    QCOMPARE(dialog.arvo2, 0.0);
}

void ForceKalibrationTest::helpDocument()
{
    ScopedWorkDir dir;
    force_kalibration dialog(0);
    const QString help = child<QDoubleSpinBox>(&dialog, "dSB_kerroin")->whatsThis();
    QVERIFY(help.contains("qrichtext"));
    QVERIFY(help.contains("DTD HTML 4.0"));
    QVERIFY(help.contains("font-family:'MS Shell Dlg 2'; font-size:8.25pt"));
    QTextDocument document;
    document.setHtml(help);
    // Two paragraphs, an empty one and a last one; the empty one shows as the blank line in the
    // plain text below.
    QCOMPARE(document.blockCount(), 4);
    QCOMPARE(document.toPlainText(), QString::fromUtf8(
        "Voima-anturin raaka-arvo tulee muuttaa keroimella SI-yksiköksi. Tätä kerrointa käytetään "
        "ohjelmassa muokkaamaan ulkoisen voima-anturin data Newtoneiksi. \n"
        "Jos et tiedä kerrointa anturille voit selvittää sen anturin kalibrointitodistuksesta tai "
        "mitata sen asettamalla kaksi eripainoista punnusta vuorotellen anturille vetäväksi painoksi.\n"
        "\n"
        "Tämä ohjelma sisältää myös anturin kalibrointifunktion jonka saat avattua "
        "\"anturikertoimeni\"-napilla."));
}

// Follows the enabling of the two weight buttons step by step. No link is connected, so nothing is
// answered until the test calls calibrationdone() itself.
void ForceKalibrationTest::secondWeightNeedsFirstPressed()
{
    ScopedWorkDir dir;
    force_kalibration dialog(0);
    QSignalSpy weights(&dialog, SIGNAL(sendweight(int)));
    auto *mass1 = child<QDoubleSpinBox>(&dialog, "dSB_punnus1");
    auto *mass2 = child<QDoubleSpinBox>(&dialog, "dSB_punnus2");
    auto *first = child<QPushButton>(&dialog, "pB_first_weight");
    auto *second = child<QPushButton>(&dialog, "pB_second_weight");
    child<QPushButton>(&dialog, "pB_Calc_Forcemultiplier")->click();
    QVERIFY(!child<QFrame>(&dialog, "frame")->isHidden());

    // A second mass entered too early does not open the second button.
    mass2->setValue(2.0);
    QVERIFY(!second->isEnabled());
    mass1->setValue(1.5);
    QVERIFY(first->isEnabled());
    // Zero is a valid first mass, for a sensor hanging without a weight, so going back to it must
    // not disable the button.
    mass1->setValue(0.0);
    QVERIFY(first->isEnabled());
    first->click();
    QCOMPARE(dialog.punnus1, 0.0);
    QVERIFY(!second->isEnabled());
    // Pressing the first button is not enough; the second mass has to change afterwards. The value
    // differs from the 2.0 above because setValue() with the same value emits no signal.
    mass2->setValue(2.5);
    QVERIFY(second->isEnabled());
    second->click();
    // The mass counts once its sample is in.
    QCOMPARE(dialog.punnus2, 0.0);
    // Stands in for the link's answer to the second request, which takes the 2.5 over.
    dialog.calibrationdone(true, 2);
    QCOMPARE(dialog.punnus2, 2.5);
    QCOMPARE(weights.size(), 2);
    QCOMPARE(weights[0][0].toInt(), 1);
    QCOMPARE(weights[1][0].toInt(), 2);
}

void ForceKalibrationTest::multiplierFromTwoWeights_data()
{
    QTest::addColumn<double>("mass1");
    QTest::addColumn<double>("mass2");
    QTest::addColumn<double>("average1");
    QTest::addColumn<double>("average2");
    QTest::addColumn<double>("newtonsPerCount");
    // (m2 - m1) * 9.80665 / (a2 - a1)
    QTest::newRow("readings rise with load") << 1.0 << 5.0 << 100.0 << 500.0 << 0.0980665;
    // Both differences change sign and cancel out: (1 - 5) * 9.80665 / (100 - 500) = 0.0980665,
    // the same as in the row before.
    QTest::newRow("swapped weights") << 5.0 << 1.0 << 500.0 << 100.0 << 0.0980665;
    // The load rises while the count falls: 2 * 9.80665 / -200 = -0.0980665.
    QTest::newRow("idling near -817, falling with load") << 0.5 << 2.5 << -817.0 << -1017.0 << -0.0980665;
    // The first average is negative and the second positive, so the difference is 200 counts;
    // using magnitudes would give 0 and no solution.
    QTest::newRow("readings straddle zero") << 1.0 << 3.0 << -100.0 << 100.0 << 0.0980665;
    QTest::newRow("ten-sample averages") << 2.0 << 10.0 << 104.5 << 904.5 << 0.0980665;
}

void ForceKalibrationTest::multiplierFromTwoWeights()
{
    QFETCH(double, mass1);
    QFETCH(double, mass2);
    QFETCH(double, average1);
    QFETCH(double, average2);
    QFETCH(double, newtonsPerCount);
    ScopedWorkDir dir;
    force_kalibration dialog(0);
    auto *calculate = child<QPushButton>(&dialog, "pB_calc_multiplier");
    sampleBothWeights(dialog, mass1, mass2, average1, average2);

    QCOMPARE(child<QDoubleSpinBox>(&dialog, "dSB_arvo1")->value(), average1);
    QCOMPARE(child<QDoubleSpinBox>(&dialog, "dSB_arvo2")->value(), average2);
    // Enabled because both averages have been reported, which sampleBothWeights() does within its
    // clicks.
    QVERIFY(calculate->isEnabled());
    calculate->click();
    QVERIFY(std::abs(dialog.kerroin - newtonsPerCount) < 1e-12);
    // The box rounds to six decimals, while the field compared above keeps full precision.
    QCOMPARE(child<QDoubleSpinBox>(&dialog, "dSB_kerroin")->value(), std::round(newtonsPerCount * 1e6) / 1e6);
    // The averages are kept as measured, sign included.
    QCOMPARE(dialog.arvo1, average1);
    QCOMPARE(dialog.arvo2, average2);
}

void ForceKalibrationTest::unsolvableSamplesWarn_data()
{
    QTest::addColumn<double>("mass1");
    QTest::addColumn<double>("mass2");
    QTest::addColumn<double>("average1");
    QTest::addColumn<double>("average2");
    QTest::addColumn<QString>("mentions");
    // The divisor a2 - a1 would be 0.
    QTest::newRow("equal averages") << 1.0 << 2.0 << -817.0 << -817.0 << "arvot";
    // The multiplier would come out as 0, turning any reading into 0 N.
    QTest::newRow("equal masses") << 2.0 << 2.0 << 100.0 << 300.0 << "massat";
}

// A pair of samples that gives no usable multiplier must lead to a warning and change neither the
// multiplier in use nor the number typed in the box.
void ForceKalibrationTest::unsolvableSamplesWarn()
{
    QFETCH(double, mass1);
    QFETCH(double, mass2);
    QFETCH(double, average1);
    QFETCH(double, average2);
    QFETCH(QString, mentions);
    ScopedWorkDir dir;
    force_kalibration dialog(0);
    dialog.kerroin = 0.25;
    dialog.displaykerroin();
    // Differs from the 0.25 in the field, so the checks at the end can tell whether the field or
    // the box was overwritten.
    child<QDoubleSpinBox>(&dialog, "dSB_kerroin")->setValue(0.3);
    sampleBothWeights(dialog, mass1, mass2, average1, average2);

    QString text;
    // Not a QMessageBox icon value, so the comparison fails if something other than a message box
    // appeared.
    int icon = -1;
    ModalAnswerer answerer;
    answerer.enqueue([&](QWidget *w) {
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            text = box->text();
            icon = box->icon();
        }
        // Pressed outside the if, after the text has been read, so that the click below can
        // return.
        ModalAnswerer::pressButton(QMessageBox::Ok)(w);
    });
    child<QPushButton>(&dialog, "pB_calc_multiplier")->click();
    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(icon, int(QMessageBox::Warning));
    QVERIFY2(text.contains(mentions), qPrintable(text));
    QCOMPARE(dialog.kerroin, 0.25);
    QCOMPARE(child<QDoubleSpinBox>(&dialog, "dSB_kerroin")->value(), 0.3);
}

// Feeds answers straight into calibrationdone(): a good first one, a failed second one, one for a
// weight that does not exist, and at last a good second one. The calculation opens only with the
// last.
void ForceKalibrationTest::notReadySampleDoesNotCount()
{
    ScopedWorkDir dir;
    force_kalibration dialog(0);
    dialog.arvo1 = 120;
    dialog.calibrationdone(true, 1);
    QStringList boxes;
    ModalAnswerer answerer;
    answerer.enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
    dialog.calibrationdone(false, 2);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].contains("Punnuksen 2 näytettä ei saatu"), qPrintable(boxes[0]));
    // Reported as successful, but 3 is neither weight, so it must not stand in for the missing
    // second sample.
    dialog.calibrationdone(true, 3);
    QVERIFY(!child<QPushButton>(&dialog, "pB_calc_multiplier")->isEnabled());
    QCOMPARE(child<QDoubleSpinBox>(&dialog, "dSB_arvo1")->value(), 120.0);
    QCOMPARE(child<QDoubleSpinBox>(&dialog, "dSB_arvo2")->value(), 0.0);
    // A failure is not final: the same weight can be sampled again, and the first reading is still
    // there to pair with.
    dialog.arvo2 = 150;
    dialog.calibrationdone(true, 2);
    QVERIFY(child<QPushButton>(&dialog, "pB_calc_multiplier")->isEnabled());
}

void ForceKalibrationTest::failedSampleKeepsMassWithItsReading_data()
{
    QTest::addColumn<int>("weight");
    QTest::newRow("first weight") << 1;
    QTest::newRow("second weight") << 2;
}

// Repeats one weight of a finished calibration with a new mass and lets the sample fail. The old
// pair of mass and average must stay whole, for either weight.
void ForceKalibrationTest::failedSampleKeepsMassWithItsReading()
{
    QFETCH(int, weight);
    ScopedWorkDir dir;
    force_kalibration dialog(0);
    sampleBothWeights(dialog, 1.0, 5.0, 100.0, 500.0);
    QCOMPARE(dialog.punnus1, 1.0);
    QCOMPARE(dialog.punnus2, 5.0);

    // A new mass, and a sample that fails: the link leaves the average alone.
    QObject::disconnect(&dialog, &force_kalibration::sendweight, nullptr, nullptr);
    // Takes the place of the handler from sampleBothWeights(), which would have answered the next
    // press with success.
    QObject::connect(&dialog, &force_kalibration::sendweight, &dialog,
                     [&dialog](int punnus) { dialog.calibrationdone(false, punnus); });
    const char *mass = weight == 1 ? "dSB_punnus1" : "dSB_punnus2";
    const char *button = weight == 1 ? "pB_first_weight" : "pB_second_weight";
    // Differs from both the 1.0 and the 5.0 in use, so a mass taken over by mistake shows up for
    // either weight.
    child<QDoubleSpinBox>(&dialog, mass)->setValue(3.0);
    QStringList boxes;
    ModalAnswerer answerer;
    answerer.enqueue(ModalAnswerer::recordAndPress(&boxes, QMessageBox::Ok));
    child<QPushButton>(&dialog, button)->click();

    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith(QString("Force kalibration: Punnuksen %1 näytettä ei saatu").arg(weight)),
             qPrintable(boxes[0]));
    QCOMPARE(dialog.punnus1, 1.0);
    QCOMPARE(dialog.punnus2, 5.0);
    // The old pairs still give (5 - 1) * 9.80665 / 400 = 0.0980665. Had the 3 kg been taken over
    // for either weight, the difference would be 2 kg and the result half of that, about 0.049033.
    child<QPushButton>(&dialog, "pB_calc_multiplier")->click();
    QVERIFY(std::abs(dialog.kerroin - 0.0980665) < 1e-12);
}

// Masses are remembered per request and matched to the answers in the order of asking, so a
// reading is not paired with whatever the box shows when it arrives.
void ForceKalibrationTest::lateAnswerPairsWithItsRequest()
{
    ScopedWorkDir dir;
    force_kalibration dialog(0);
    auto *mass1 = child<QDoubleSpinBox>(&dialog, "dSB_punnus1");
    auto *first = child<QPushButton>(&dialog, "pB_first_weight");
    child<QPushButton>(&dialog, "pB_Calc_Forcemultiplier")->click();

    // Two requests in flight; the operator types on while they run.
    mass1->setValue(1.0);
    first->click();
    mass1->setValue(2.0);
    // The button can be pressed again while the first request is still open; both requests then
    // wait with their own mass, 1.0 and 2.0.
    first->click();
    // Typed but not sent, so this value must not appear in punnus1 after either answer.
    mass1->setValue(7.0);
    QCOMPARE(dialog.punnus1, 0.0);

    dialog.arvo1 = 100;
    dialog.calibrationdone(true, 1);
    // The first answer belongs to the first press, although 2.0 has been requested since and the
    // box shows 7.0.
    QCOMPARE(dialog.punnus1, 1.0);
    QCOMPARE(child<QDoubleSpinBox>(&dialog, "dSB_arvo1")->value(), 100.0);
    dialog.arvo1 = 200;
    dialog.calibrationdone(true, 1);
    QCOMPARE(dialog.punnus1, 2.0);
    QCOMPARE(child<QDoubleSpinBox>(&dialog, "dSB_arvo1")->value(), 200.0);
}

// Storing asks for the password, and a wrong one brings a message and then a new prompt. The value
// is sent once, after the right password.
void ForceKalibrationTest::storeNeedsPassword()
{
    ScopedWorkDir dir;
    QString error;
    // Written to the test's own folder before the button is pressed, so that the prompt has a
    // password to check against.
    QVERIFY(PasswordSetup::install(dir.path(), Password, &error));
    force_kalibration dialog(0);
    QSignalSpy stored(&dialog, SIGNAL(sendKerroin(QString,double)));
    child<QDoubleSpinBox>(&dialog, "dSB_kerroin")->setValue(-0.0980665);

    ModalAnswerer answerer;
    // The answers are used in this order: wrong entry, the message about it, right entry. A
    // different sequence of dialogs would not fit them.
    answerer.enqueue(ModalAnswerer::acceptText("wrong"));
    answerer.enqueue(ModalAnswerer::pressButton(QMessageBox::Ok));
    answerer.enqueue(ModalAnswerer::acceptText(Password));
    child<QPushButton>(&dialog, "pB_set_force_multiplier")->click();
    QCOMPARE(answerer.answered(), 3);
    QCOMPARE(stored.size(), 1);
    // The signal carries the name of the setting along with its value, so the receiver knows which
    // one to store.
    QCOMPARE(stored[0][0].toString(), QString("external_kerroin"));
    // The value shown, rounded to six decimals, is what is stored.
    QCOMPARE(stored[0][1].toDouble(), -0.098067);
    // The field takes the rounded value too, so the multiplier in use and the stored one agree.
    QCOMPARE(dialog.kerroin, -0.098067);
}

void ForceKalibrationTest::cancelledPasswordStoresNothing()
{
    ScopedWorkDir dir;
    QString error;
    QVERIFY(PasswordSetup::install(dir.path(), Password, &error));
    force_kalibration dialog(0);
    dialog.kerroin = 0.25;
    QSignalSpy stored(&dialog, SIGNAL(sendKerroin(QString,double)));
    // Entered but not confirmed: cancelling must leave the field at 0.25 and send no signal.
    child<QDoubleSpinBox>(&dialog, "dSB_kerroin")->setValue(0.5);
    ModalAnswerer answerer;
    answerer.enqueue(ModalAnswerer::reject());
    child<QPushButton>(&dialog, "pB_set_force_multiplier")->click();
    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(stored.size(), 0);
    QCOMPARE(dialog.kerroin, 0.25);
}

// Covers display alone: the sign is kept and the sixth decimal is rounded, giving -0.012346, where
// cutting off the digits would give -0.012345.
void ForceKalibrationTest::negativeMultiplierIsShown()
{
    ScopedWorkDir dir;
    force_kalibration dialog(0);
    dialog.kerroin = -0.0123456789;
    dialog.displaykerroin();
    QCOMPARE(child<QDoubleSpinBox>(&dialog, "dSB_kerroin")->value(), -0.012346);
}

QTEST_MAIN(ForceKalibrationTest)
#include "tst_forcekalibration.moc"
