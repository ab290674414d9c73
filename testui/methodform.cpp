/*
 * Shows a test method on five tabs and turns the fields back into a method. setMethod() keeps the
 * given method in m_shown and fills the widgets from it; method() starts from that copy, so the
 * id, version and lock, which have no field, pass through unchanged. A number that is not given is
 * NaN in the method and 0 in its box, converted by setGiven() and given(). The show slots enable
 * the fields that the chosen shape, gauge rule and elastic range use, and do nothing while
 * m_readOnly is set.
 */
#include "methodform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Upper end of the length boxes. A spin box clamps a larger value to its maximum instead of
// refusing it.
constexpr double MaxLengthMm = 100000;
constexpr double MaxStressMPa = 100000;

// 0 stands for a value not given, as in the Specimen dialog.
void setGiven(QDoubleSpinBox *box, double value)
{
    // NaN, infinite and negative values all end up as 0, the minimum of a box made by number().
    box->setValue(std::isfinite(value) && value > 0 ? value : 0);
}

// The way back from setGiven(): 12.5 in the box is 12.5 in the method, while 0 becomes NaN and not
// a real zero.
double given(const QDoubleSpinBox *box)
{
    return box->value() > 0 ? box->value() : NaN;
}

// Text for a cell of the rules table, empty for NaN, which parseNumber() reads back as NaN. Twelve
// significant digits show 0.1 without the tail of its binary form.
QString numberText(double value)
{
    return std::isfinite(value) ? QLocale().toString(value, 'g', 12) : QString();
}

// The operator's locale first, then the C form a pasted value may have.
bool parseNumber(const QString &text, double *value)
{
    const QString trimmed = text.trimmed();
    // An empty cell is an answer, not an error: the caller gets true with NaN and decides what a
    // missing number means.
    if (trimmed.isEmpty()) {
        *value = NaN;
        return true;
    }
    bool ok = false;
    *value = QLocale().toDouble(trimmed, &ok);
    if (!ok)
        *value = QLocale::c().toDouble(trimmed, &ok);
    // Texts such as "inf" and "nan" can convert as well, so a finite result is asked for. The
    // value counts only when this returns true.
    return ok && std::isfinite(*value);
}

}

MethodForm::MethodForm(QWidget *parent) : QWidget(parent), m_rules(new QTableWidget(this))
{
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tW_methodPages"));
    // The page functions create the widgets behind the member pointers, so they have to run before
    // setMethod() below writes to them.
    tabs->addTab(methodPage(), tr("Method"));
    tabs->addTab(specimenPage(), tr("Specimen"));
    tabs->addTab(evaluationPage(), tr("Evaluation"));
    m_rules->setObjectName(QStringLiteral("tW_rules"));
    m_rules->setColumnCount(5);
    m_rules->setHorizontalHeaderLabels(
        {tr("Result"), tr("Reported"), tr("Rounded to"), tr("Minimum"), tr("Maximum")});
    m_rules->verticalHeader()->hide();
    m_rules->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Has to follow the call for all columns, which would overwrite it. The result names get the
    // width of their longest text and the other columns share the rest.
    m_rules->horizontalHeader()->setSectionResizeMode(ResultColumn, QHeaderView::ResizeToContents);
    tabs->addTab(m_rules, tr("Results and limits"));
    tabs->addTab(reportPage(), tr("Report"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs);
    // Fills the rules table and m_ruleQuantities from an empty method, so that method() and
    // ruleRow() work before a caller sets one.
    setMethod(TestMethod(), true);
}

// Makes a box for a value that may be missing. A spin box shows its special text in place of its
// minimum, here 0, so the 0 that setGiven() writes reads as "not given".
QDoubleSpinBox *MethodForm::number(const char *name, double maximum, int decimals,
                                   const QString &suffix)
{
    auto *box = new QDoubleSpinBox(this);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, maximum);
    box->setDecimals(decimals);
    box->setSuffix(suffix);
    box->setSpecialValueText(tr("not given"));
    return box;
}

QWidget *MethodForm::methodPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    m_name = new QLineEdit(page);
    m_name->setObjectName(QStringLiteral("lE_methodName"));
    m_standard = new QLineEdit(page);
    m_standard->setObjectName(QStringLiteral("lE_standard"));
    m_label = new QLineEdit(page);
    m_label->setObjectName(QStringLiteral("lE_methodLabel"));
    m_requiredCount = new QSpinBox(page);
    m_requiredCount->setObjectName(QStringLiteral("sB_requiredCount"));
    // A count of 0 is shown as "none" but stored as 0; it does not become NaN as the missing
    // lengths and speeds do.
    m_requiredCount->setRange(0, 1000);
    m_requiredCount->setSpecialValueText(tr("none"));
    m_elasticSpeed = number("dSB_elasticSpeed", 1000, 3, QStringLiteral(" mm/min"));
    m_plasticSpeed = number("dSB_plasticSpeed", 1000, 3, QStringLiteral(" mm/min"));
    form->addRow(tr("Name"), m_name);
    form->addRow(tr("Standard"), m_standard);
    form->addRow(tr("Method label"), m_label);
    form->addRow(tr("Specimens a series needs"), m_requiredCount);
    form->addRow(tr("Speed in the elastic range"), m_elasticSpeed);
    form->addRow(tr("Speed on to Fm"), m_plasticSpeed);
    return page;
}

QWidget *MethodForm::specimenPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    m_shape = new QComboBox(page);
    m_shape->setObjectName(QStringLiteral("cB_methodShape"));
    // In the order of Specimen::Shape.
    m_shape->addItems({tr("Round"), tr("Rectangular"), tr("Tube")});
    m_d0 = number("dSB_methodD0", MaxLengthMm, 3, QStringLiteral(" mm"));
    m_a0 = number("dSB_methodA0", MaxLengthMm, 3, QStringLiteral(" mm"));
    m_b0 = number("dSB_methodB0", MaxLengthMm, 3, QStringLiteral(" mm"));
    m_outerDiameter = number("dSB_methodOuterDiameter", MaxLengthMm, 3, QStringLiteral(" mm"));
    m_wall = number("dSB_methodWall", MaxLengthMm, 3, QStringLiteral(" mm"));
    m_gaugeRule = new QComboBox(page);
    m_gaugeRule->setObjectName(QStringLiteral("cB_gaugeRule"));
    // The item data holds the factor k of L0 = k·√S0, with NaN for a fixed length; for S0 = 100
    // mm², 5.65 gives L0 = 56.5 mm. showGaugeRule() and method() go by this data and not by the
    // text. The fixed length has to stay at index 0, which setMethod() uses when no factor
    // applies.
    m_gaugeRule->addItem(tr("fixed L0"), NaN);
    m_gaugeRule->addItem(QStringLiteral("L0 = 5.65·√S0"), 5.65);
    m_gaugeRule->addItem(QStringLiteral("L0 = 11.3·√S0"), 11.3);
    m_gaugeLength = number("dSB_methodGaugeLength", MaxLengthMm, 3, QStringLiteral(" mm"));
    m_parallelLength = number("dSB_parallelLength", MaxLengthMm, 3, QStringLiteral(" mm"));
    m_measuredRequired = new QCheckBox(tr("The operator enters the measured dimensions of each "
                                          "specimen before \"Start graph\""),
                                       page);
    m_measuredRequired->setObjectName(QStringLiteral("cB_measuredRequired"));
    form->addRow(tr("Shape"), m_shape);
    form->addRow(QStringLiteral("d0"), m_d0);
    form->addRow(QStringLiteral("a0"), m_a0);
    form->addRow(QStringLiteral("b0"), m_b0);
    form->addRow(tr("Outer diameter"), m_outerDiameter);
    form->addRow(tr("Wall thickness"), m_wall);
    form->addRow(tr("Gauge length"), m_gaugeRule);
    form->addRow(QStringLiteral("L0"), m_gaugeLength);
    form->addRow(tr("Parallel length"), m_parallelLength);
    form->addRow(m_measuredRequired);
    // Connected last: the first item added to a combo box moves its index from -1 to 0, and the
    // slots would then run before the boxes they enable exist.
    connect(m_shape, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MethodForm::showShape);
    connect(m_gaugeRule, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MethodForm::showGaugeRule);
    return page;
}

QWidget *MethodForm::evaluationPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    m_proofOffset = new QDoubleSpinBox(page);
    m_proofOffset->setObjectName(QStringLiteral("dSB_proofOffset"));
    // The proof offset is always given: its range begins at 0.01, so there is no value left to
    // stand for a missing one.
    m_proofOffset->setRange(0.01, 10);
    m_proofOffset->setDecimals(2);
    m_proofOffset->setSuffix(QStringLiteral(" %"));
    m_elasticAutomatic = new QCheckBox(tr("found from the curve"), page);
    m_elasticAutomatic->setObjectName(QStringLiteral("cB_elasticAutomatic"));
    m_elasticLower = number("dSB_elasticLower", MaxStressMPa, 1, QStringLiteral(" MPa"));
    m_elasticUpper = number("dSB_elasticUpper", MaxStressMPa, 1, QStringLiteral(" MPa"));
    m_breakDrop = new QDoubleSpinBox(page);
    m_breakDrop->setObjectName(QStringLiteral("dSB_breakDrop"));
    m_breakDrop->setRange(0.1, 100);
    m_breakDrop->setDecimals(1);
    m_breakDrop->setSuffix(tr(" % of Fm"));
    m_breakMinimumForce = new QDoubleSpinBox(page);
    m_breakMinimumForce->setObjectName(QStringLiteral("dSB_breakMinimumForce"));
    // Here 0 is a force like any other, so no special text is set and method() takes the value
    // without given().
    m_breakMinimumForce->setRange(0, 1e7);
    m_breakMinimumForce->setDecimals(1);
    m_breakMinimumForce->setSuffix(QStringLiteral(" N"));
    m_stopAtBreak = new QCheckBox(tr("Stop the graph at the break"), page);
    m_stopAtBreak->setObjectName(QStringLiteral("cB_stopAtBreak"));
    form->addRow(tr("Proof strength offset"), m_proofOffset);
    form->addRow(tr("Elastic range for E"), m_elasticAutomatic);
    form->addRow(tr("from"), m_elasticLower);
    form->addRow(tr("to"), m_elasticUpper);
    form->addRow(tr("Break: the force falls by"), m_breakDrop);
    form->addRow(tr("once it has passed"), m_breakMinimumForce);
    form->addRow(m_stopAtBreak);
    connect(m_elasticAutomatic, &QCheckBox::toggled, this, &MethodForm::showElasticBounds);
    return page;
}

QWidget *MethodForm::reportPage()
{
    auto *page = new QWidget(this);
    auto *form = new QFormLayout(page);
    m_reportLab = new QLineEdit(page);
    m_reportLab->setObjectName(QStringLiteral("lE_reportLab"));
    m_reportTitle = new QLineEdit(page);
    m_reportTitle->setObjectName(QStringLiteral("lE_reportTitle"));
    m_reportNotes = new QPlainTextEdit(page);
    m_reportNotes->setObjectName(QStringLiteral("pTE_reportNotes"));
    form->addRow(tr("Lab"), m_reportLab);
    form->addRow(tr("Title"), m_reportTitle);
    form->addRow(tr("Notes"), m_reportNotes);
    return page;
}

// Replaces what the fields hold, edits not yet read by method() included. The form stays locked or
// open as setReadOnly() left it, apart from the name field, whose state is set here.
void MethodForm::setMethod(const TestMethod &method, bool nameEditable)
{
    m_shown = method;
    m_name->setText(method.name);
    m_name->setReadOnly(!nameEditable);
    m_standard->setText(method.standard);
    m_label->setText(method.methodLabel);
    m_requiredCount->setValue(method.requiredCount);
    setGiven(m_elasticSpeed, method.elasticSpeedMmPerMin);
    setGiven(m_plasticSpeed, method.plasticSpeedMmPerMin);

    const Specimen &nominal = method.nominal;
    // The list index is the enum's value, here and in method(), so a new shape needs its entry at
    // the matching place in specimenPage().
    m_shape->setCurrentIndex(int(nominal.shape));
    setGiven(m_d0, nominal.d0);
    setGiven(m_a0, nominal.a0);
    setGiven(m_b0, nominal.b0);
    setGiven(m_outerDiameter, nominal.outerDiameter);
    setGiven(m_wall, nominal.wall);
    setGiven(m_gaugeLength, nominal.gaugeLength);
    // An imported method may set a factor of its own.
    const bool proportional = std::isfinite(method.proportionalK) && method.proportionalK > 0;
    // Rule 0 is the fixed length and also means that no entry matched, so the search begins at 1.
    // Factors match by exact equality: 5.65 finds its entry, 5.6 does not.
    int rule = 0;
    for (int i = 1; proportional && i < m_gaugeRule->count(); ++i) {
        if (m_gaugeRule->itemData(i).toDouble() == method.proportionalK)
            rule = i;
    }
    if (proportional && rule == 0) {
        // A factor of 5.6 is appended after the three built-in entries and becomes index 3. It
        // stays in the list, so the next method with 5.6 finds it in the search above.
        m_gaugeRule->addItem(QStringLiteral("L0 = %1·√S0").arg(QLocale().toString(method.proportionalK)),
                             method.proportionalK);
        rule = m_gaugeRule->count() - 1;
    }
    m_gaugeRule->setCurrentIndex(rule);
    setGiven(m_parallelLength, method.parallelLengthMm);
    m_measuredRequired->setChecked(method.measuredDimensionsRequired);

    const ResultOptions &options = method.options;
    m_proofOffset->setValue(options.proofOffsetPercent);
    // The method has no flag for this box: missing bounds mean that the range is found from the
    // curve, and method() writes NaN bounds for a ticked box.
    m_elasticAutomatic->setChecked(!options.hasElasticBounds());
    setGiven(m_elasticLower, options.elasticLowerMPa);
    setGiven(m_elasticUpper, options.elasticUpperMPa);
    m_breakDrop->setValue(options.breakDropPercent);
    m_breakMinimumForce->setValue(options.breakMinimumForceN);
    m_stopAtBreak->setChecked(method.stopAtBreak);

    fillRules(method);
    m_reportLab->setText(method.reportLab);
    m_reportTitle->setText(method.reportTitle);
    m_reportNotes->setPlainText(method.reportNotes);
    // Called outright because the signals come only on a change: a second round specimen leaves
    // the index at its place, and nothing would run the slot.
    showShape();
    showGaugeRule();
    showElasticBounds();
}

// Rebuilds the table from the method. m_ruleQuantities fixes which quantity each row stands for,
// and method() and ruleRow() rely on the same order. The table owns the items given to setItem()
// and deletes those they replace, so filling it again does not pile them up.
void MethodForm::fillRules(const TestMethod &method)
{
    m_ruleQuantities.clear();
    // The break's row number is not a result anyone reports or judges.
    for (TestResults::Quantity q : TestResults::all()) {
        if (q != TestResults::Quantity::BreakRow)
            m_ruleQuantities << q;
    }
    m_rules->setRowCount(m_ruleQuantities.size());
    for (int row = 0; row < m_ruleQuantities.size(); ++row) {
        const TestResults::Quantity q = m_ruleQuantities.at(row);
        const ResultRule &rule = method.rule(q);
        const QString unit = TestResults::unit(q);
        auto *name = new QTableWidgetItem(unit.isEmpty() ? method.resultLabel(q)
                                                         : QStringLiteral("%1 (%2)").arg(method.resultLabel(q), unit));
        // Without the editable flag the name stays fixed even when the table accepts edits.
        name->setFlags(Qt::ItemIsEnabled);
        auto *shown = new QTableWidgetItem;
        // New items have to take over the read-only state here, because setReadOnly() changes only
        // the items present when it is called.
        shown->setFlags(m_readOnly ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        shown->setCheckState(rule.shown ? Qt::Checked : Qt::Unchecked);
        m_rules->setItem(row, ResultColumn, name);
        m_rules->setItem(row, ShownColumn, shown);
        m_rules->setItem(row, RoundingColumn, new QTableWidgetItem(numberText(rule.roundingStep)));
        m_rules->setItem(row, MinimumColumn, new QTableWidgetItem(numberText(rule.limit.minimum)));
        m_rules->setItem(row, MaximumColumn, new QTableWidgetItem(numberText(rule.limit.maximum)));
    }
}

int MethodForm::ruleRow(TestResults::Quantity quantity) const
{
    return m_ruleQuantities.indexOf(quantity);
}

// Works on a copy and writes *method after the last check, so a refused form leaves the caller's
// method as it was and puts the reason into *error. The spin boxes keep their numbers in range by
// themselves; what needs checking are the elastic bounds and the typed cells of the table.
bool MethodForm::method(TestMethod *method, QString *error) const
{
    TestMethod m = m_shown;
    m.name = m_name->text().trimmed();
    m.standard = m_standard->text().trimmed();
    m.methodLabel = m_label->text().trimmed();
    m.requiredCount = m_requiredCount->value();
    m.elasticSpeedMmPerMin = given(m_elasticSpeed);
    m.plasticSpeedMmPerMin = given(m_plasticSpeed);

    // Only the chosen shape's dimensions are kept.
    Specimen nominal;
    nominal.shape = Specimen::Shape(m_shape->currentIndex());
    switch (nominal.shape) {
    case Specimen::Shape::Round:
        nominal.d0 = given(m_d0);
        break;
    case Specimen::Shape::Rectangular:
        nominal.a0 = given(m_a0);
        nominal.b0 = given(m_b0);
        break;
    case Specimen::Shape::Tube:
        nominal.outerDiameter = given(m_outerDiameter);
        nominal.wall = given(m_wall);
        break;
    }
    m.proportionalK = m_gaugeRule->currentData().toDouble();
    // A length typed before a factor was chosen is dropped, so the result does not carry both a
    // factor and a fixed L0.
    nominal.gaugeLength = std::isfinite(m.proportionalK) ? NaN : given(m_gaugeLength);
    m.nominal = nominal;
    m.parallelLengthMm = given(m_parallelLength);
    m.measuredDimensionsRequired = m_measuredRequired->isChecked();

    m.options.proofOffsetPercent = m_proofOffset->value();
    // The disabled boxes may still hold bounds from before; with the range found from the curve
    // they are left out.
    m.options.elasticLowerMPa = m_elasticAutomatic->isChecked() ? NaN : given(m_elasticLower);
    m.options.elasticUpperMPa = m_elasticAutomatic->isChecked() ? NaN : given(m_elasticUpper);
    // The same test decides in setMethod() whether the box is ticked, so a range it turns down
    // would come back as an automatic one.
    if (!m_elasticAutomatic->isChecked() && !m.options.hasElasticBounds()) {
        *error = tr("The elastic range for E needs a lower bound below its upper one.");
        return false;
    }
    m.options.breakDropPercent = m_breakDrop->value();
    m.options.breakMinimumForceN = m_breakMinimumForce->value();
    m.stopAtBreak = m_stopAtBreak->isChecked();

    for (int row = 0; row < m_ruleQuantities.size(); ++row) {
        const TestResults::Quantity q = m_ruleQuantities.at(row);
        ResultRule &rule = m.rule(q);
        const QString result = m.resultLabel(q);
        rule.shown = m_rules->item(row, ShownColumn)->checkState() == Qt::Checked;
        double step = 0;
        // An empty cell passes, since NaN < 0 is false, and becomes a step of 0 below; a negative
        // step or a word is refused.
        if (!parseNumber(m_rules->item(row, RoundingColumn)->text(), &step) || step < 0) {
            *error = tr("The rounding of %1 is not a step of 0 or more.").arg(result);
            return false;
        }
        rule.roundingStep = std::isfinite(step) ? step : 0;
        // An empty limit is stored as NaN. The numbers go straight into the rule of the copy,
        // which is dropped when one of them fails.
        if (!parseNumber(m_rules->item(row, MinimumColumn)->text(), &rule.limit.minimum)
            || !parseNumber(m_rules->item(row, MaximumColumn)->text(), &rule.limit.maximum)) {
            *error = tr("A limit of %1 is not a number.").arg(result);
            return false;
        }
        // Compared only when both limits are given. Equal ones pass: 10 and 10 is accepted, 12 and
        // 10 is refused.
        if (rule.limit.hasMinimum() && rule.limit.hasMaximum()
            && rule.limit.minimum > rule.limit.maximum) {
            *error = tr("The minimum of %1 is above its maximum.").arg(result);
            return false;
        }
    }

    m.reportLab = m_reportLab->text().trimmed();
    m.reportTitle = m_reportTitle->text().trimmed();
    // Unlike the single-line texts, the notes are not trimmed and keep their blank lines.
    m.reportNotes = m_reportNotes->toPlainText();
    *method = m;
    return true;
}

// Locks or opens the fields without touching their values. Opening leaves the name as it is,
// because setMethod() decides whether it can be typed; locking closes it too, so the lock has to
// be set after setMethod().
void MethodForm::setReadOnly(bool readOnly)
{
    // Set before anything else, since the show slots called at the end return at once while it is
    // true.
    m_readOnly = readOnly;
    for (QLineEdit *edit : {m_standard, m_label, m_reportLab, m_reportTitle})
        edit->setReadOnly(readOnly);
    if (readOnly)
        m_name->setReadOnly(true);
    m_reportNotes->setReadOnly(readOnly);
    for (QWidget *field : std::initializer_list<QWidget *>{
             m_requiredCount, m_elasticSpeed, m_plasticSpeed, m_shape, m_d0, m_a0, m_b0,
             m_outerDiameter, m_wall, m_gaugeRule, m_gaugeLength, m_parallelLength,
             m_measuredRequired, m_proofOffset, m_elasticAutomatic, m_elasticLower,
             m_elasticUpper, m_breakDrop, m_breakMinimumForce, m_stopAtBreak})
        field->setEnabled(!readOnly);
    // The triggers govern the text cells. A check box answers a click without them, so the loop
    // below locks that column through its flags.
    m_rules->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                      : QAbstractItemView::AllEditTriggers);
    for (int row = 0; row < m_rules->rowCount(); ++row) {
        QTableWidgetItem *shown = m_rules->item(row, ShownColumn);
        shown->setFlags(readOnly ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    }
    // The loop over the fields has enabled all of them; the slots now close again those that the
    // present choices do not use.
    if (!readOnly) {
        showShape();
        showGaugeRule();
        showElasticBounds();
    }
}

// Opens the dimensions of the chosen shape: for a tube the outer diameter and the wall, with d0,
// a0 and b0 closed. Closed boxes keep their numbers, so going back to round brings d0 back.
void MethodForm::showShape()
{
    // setMethod() calls this on a locked form too, where enabling a box would open it to edits.
    if (m_readOnly)
        return;
    const auto shape = Specimen::Shape(m_shape->currentIndex());
    m_d0->setEnabled(shape == Specimen::Shape::Round);
    m_a0->setEnabled(shape == Specimen::Shape::Rectangular);
    m_b0->setEnabled(shape == Specimen::Shape::Rectangular);
    m_outerDiameter->setEnabled(shape == Specimen::Shape::Tube);
    m_wall->setEnabled(shape == Specimen::Shape::Tube);
}

// L0 is typed under the fixed rule, whose item data is NaN; with a factor it follows from S0 and
// its box is closed.
void MethodForm::showGaugeRule()
{
    if (!m_readOnly)
        m_gaugeLength->setEnabled(!std::isfinite(m_gaugeRule->currentData().toDouble()));
}

// The bounds stay in their boxes while these are closed, so unticking the box shows them again.
void MethodForm::showElasticBounds()
{
    if (m_readOnly)
        return;
    m_elasticLower->setEnabled(!m_elasticAutomatic->isChecked());
    m_elasticUpper->setEnabled(!m_elasticAutomatic->isChecked());
}
