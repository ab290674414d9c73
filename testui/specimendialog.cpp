/*
 * Edits the description of one specimen together with the method and series it belongs to.
 * setSpecimen and specimen convert between a Specimen and the widgets, where a missing dimension
 * is NaN on one side and 0 in a box on the other. A chosen series brings its method, the method's
 * nominal dimensions fill gaps, and the series proposes a specimen id until one is typed. A change
 * of shape or of a dimension recomputes the cross-section, which can turn OK off. accept makes the
 * last checks before the dialog closes.
 */
#include "specimendialog.h"
#include "ui_specimendialog.h"

#include "windowlook.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QPushButton>
#include <QStackedWidget>

#include <cmath>

namespace {
// Longer than any specimen a bench of this size takes.
constexpr double MaxLengthMm = 100000;
// The boxes round to this, so the smallest length that can be given is 0.001 mm; 0.0004 becomes 0
// and reads as not given.
constexpr int LengthDecimals = 3;
// The spin box's lowest value stands for a temperature not given.
constexpr double NoTemperature = -274;
// The series box's last entry starts a new series.
constexpr qint64 NewSeries = -1;
}

SpecimenDialog::SpecimenDialog(QWidget *parent)
    : QDialog(parent), m_ui(new Ui::SpecimenDialog)
{
    m_ui->setupUi(this);
    // Has to come before setSpecimen below, which writes to the fields made here.
    addFields();
    // The combo box and the pages follow the order of Specimen::Shape.
    for (QDoubleSpinBox *box : {m_ui->dSB_d0, m_ui->dSB_a0, m_ui->dSB_b0, m_ui->dSB_outerDiameter,
                                m_ui->dSB_wall, m_ui->dSB_gaugeLength}) {
        box->setDecimals(LengthDecimals);
        box->setRange(0, MaxLengthMm);
        // 0 stands for a dimension not given.
        box->setSpecialValueText(tr("not given"));
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &SpecimenDialog::showCrossSection);
    }
    connect(m_ui->cB_shape, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SpecimenDialog::showShape);
    alignLabelColumns();
    WindowLook::applyBaseColour(this);
    WindowLook::paintGradient(this);
    setSpecimen(Specimen());
}

SpecimenDialog::~SpecimenDialog()
{
    // The Ui object only holds pointers; the widgets themselves are children of the dialog and are
    // deleted with it.
    delete m_ui;
}

// setSpecimen writes this field as well, read-only or not, so a later call with another operator
// replaces the name set here.
void SpecimenDialog::fixOperator(const QString &name)
{
    m_ui->lE_operator->setText(name);
    m_ui->lE_operator->setReadOnly(true);
}

void SpecimenDialog::setSpecimen(const Specimen &specimen)
{
    m_ui->lE_specimenId->setText(specimen.id);
    m_ui->lE_material->setText(specimen.material);
    m_ui->lE_operator->setText(specimen.operatorName);
    m_ui->pTE_notes->setPlainText(specimen.notes);
    setLength(m_ui->dSB_d0, specimen.d0);
    setLength(m_ui->dSB_a0, specimen.a0);
    setLength(m_ui->dSB_b0, specimen.b0);
    setLength(m_ui->dSB_outerDiameter, specimen.outerDiameter);
    setLength(m_ui->dSB_wall, specimen.wall);
    setLength(m_ui->dSB_gaugeLength, specimen.gaugeLength);
    m_order->setText(specimen.order);
    m_heat->setText(specimen.heat);
    m_position->setText(specimen.samplingPosition);
    // Without a finite temperature the box goes to its lowest value, which shows as not given. The
    // box clamps what lies outside its range, so 1600 becomes 1500.
    m_temperature->setValue(std::isfinite(specimen.temperatureC) ? specimen.temperatureC
                                                                 : NoTemperature);
    m_ui->cB_shape->setCurrentIndex(int(specimen.shape));
    // Called directly as well, because the combo box signals only a change of index. With the same
    // shape as before, the page sizes and the cross-section would otherwise not be brought up to
    // date.
    showShape(int(specimen.shape));
}

Specimen SpecimenDialog::specimen() const
{
    Specimen specimen;
    specimen.id = m_ui->lE_specimenId->text().trimmed();
    specimen.material = m_ui->lE_material->text().trimmed();
    specimen.operatorName = m_ui->lE_operator->text().trimmed();
    specimen.notes = m_ui->pTE_notes->toPlainText();
    specimen.order = m_order->text().trimmed();
    specimen.heat = m_heat->text().trimmed();
    specimen.samplingPosition = m_position->text().trimmed();
    // At the lowest value the temperature stays as a new Specimen has it. With one decimal, -273.9
    // is the lowest that counts as given.
    if (m_temperature->value() > NoTemperature)
        specimen.temperatureC = m_temperature->value();
    specimen.shape = Specimen::Shape(m_ui->cB_shape->currentIndex());
    // Only the dimensions of the chosen shape are read, so figures left on another page do not get
    // into the result: with Round chosen, a wall typed for a tube is ignored.
    switch (specimen.shape) {
    case Specimen::Shape::Round:
        specimen.d0 = length(m_ui->dSB_d0);
        break;
    case Specimen::Shape::Rectangular:
        specimen.a0 = length(m_ui->dSB_a0);
        specimen.b0 = length(m_ui->dSB_b0);
        break;
    case Specimen::Shape::Tube:
        specimen.outerDiameter = length(m_ui->dSB_outerDiameter);
        specimen.wall = length(m_ui->dSB_wall);
        break;
    }
    specimen.gaugeLength = length(m_ui->dSB_gaugeLength);
    return specimen;
}

void SpecimenDialog::showShape(int index)
{
    // Only the shown page counts for the height, so no rows of another shape
    // leave a gap.
    QStackedWidget *pages = m_ui->sW_dimensions;
    for (int i = 0; i < pages->count(); ++i) {
        const QSizePolicy::Policy policy = i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        pages->widget(i)->setSizePolicy(policy, policy);
    }
    pages->setCurrentIndex(index);
    pages->adjustSize();
    adjustSize();
    showCrossSection();
}

void SpecimenDialog::alignLabelColumns()
{
    // The pages of dimensions have form layouts of their own: one width for
    // every label keeps their fields in line with the dialog's other fields.
    const QList<QLabel *> labels = findChildren<QLabel *>(QRegularExpression(QStringLiteral("^label_")));
    // The first pass finds the widest label that has a field as its buddy, the second gives that
    // width to all of them. The cross-section title is let in by name, so it lines up even without
    // a buddy.
    int width = 0;
    for (const QLabel *label : labels) {
        if (label->buddy())
            width = qMax(width, label->sizeHint().width());
    }
    for (QLabel *label : labels) {
        if (label->buddy() || label == m_ui->label_crossSectionTitle)
            label->setMinimumWidth(width);
    }
}

void SpecimenDialog::showCrossSection()
{
    const Specimen current = specimen();
    const double area = current.crossSection();
    // A tube whose walls meet in the middle is a typing error, not a rod.
    const bool impossibleTube = current.shape == Specimen::Shape::Tube
        && std::isfinite(current.outerDiameter) && std::isfinite(current.wall)
        && 2 * current.wall > current.outerDiameter;
    // Tested before the area, so the message wins whatever the area is. For an outer diameter of
    // 10, a wall of 5 gives 10, which is not above 10, and OK stays on; a wall of 5.1 gives 10.2
    // and turns it off.
    if (impossibleTube)
        m_ui->label_crossSection->setText(tr("the wall is thicker than half the outer diameter"));
    else if (std::isfinite(area))
        m_ui->label_crossSection->setText(QStringLiteral("%1 mm²").arg(QLocale().toString(area, 'f', 3)));
    else
        m_ui->label_crossSection->setText(tr("not given"));
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!impossibleTube);
}

// NaN, infinity, zero and negative lengths all become 0, the value that shows as not given;
// length() is the way back.
void SpecimenDialog::setLength(QDoubleSpinBox *box, double millimetres)
{
    box->setValue(std::isfinite(millimetres) && millimetres > 0 ? millimetres : 0);
}

// Gives NaN rather than 0 for a dimension not given, so that a test with std::isfinite is enough
// to tell whether it is there.
double SpecimenDialog::length(const QDoubleSpinBox *box)
{
    const double value = box->value();
    return value > 0 ? value : std::numeric_limits<double>::quiet_NaN();
}

void SpecimenDialog::addFields()
{
    QFormLayout *form = m_ui->formLayout;
    m_method = new QComboBox(this);
    m_method->setObjectName(QStringLiteral("cB_method"));
    m_series = new QComboBox(this);
    m_series->setObjectName(QStringLiteral("cB_series"));
    m_newSeries = new QLineEdit(this);
    m_newSeries->setObjectName(QStringLiteral("lE_newSeries"));
    m_newSeries->setPlaceholderText(tr("name of the new series, e.g. heat and order"));
    m_newSeries->setVisible(false);
    m_number = new QLabel(this);
    m_number->setObjectName(QStringLiteral("label_seriesNumber"));
    form->insertRow(0, tr("Method"), m_method);
    form->insertRow(1, tr("Series"), m_series);
    form->insertRow(2, QString(), m_newSeries);
    form->insertRow(3, QString(), m_number);
    m_order = new QLineEdit(this);
    m_order->setObjectName(QStringLiteral("lE_order"));
    m_heat = new QLineEdit(this);
    m_heat->setObjectName(QStringLiteral("lE_heat"));
    m_position = new QLineEdit(this);
    m_position->setObjectName(QStringLiteral("lE_samplingPosition"));
    // After the operator, before the shape.
    int row = 0;
    QFormLayout::ItemRole role;
    // The row is looked up because the four rows inserted at the top have moved everything below
    // them. The gauge length is looked up again further down for the same reason, after three more
    // rows.
    form->getWidgetPosition(m_ui->lE_operator, &row, &role);
    form->insertRow(row + 1, tr("Order / customer"), m_order);
    form->insertRow(row + 2, tr("Heat / batch"), m_heat);
    form->insertRow(row + 3, tr("Sampling position"), m_position);
    m_temperature = new QDoubleSpinBox(this);
    m_temperature->setObjectName(QStringLiteral("dSB_temperature"));
    m_temperature->setRange(NoTemperature, 1500);
    m_temperature->setDecimals(1);
    m_temperature->setSuffix(tr(" °C"));
    m_temperature->setSpecialValueText(tr("not given"));
    form->getWidgetPosition(m_ui->dSB_gaugeLength, &row, &role);
    form->insertRow(row + 1, tr("Test temperature"), m_temperature);
    // Connected before proposeId on purpose of order: slots run in the order they were connected,
    // so the method and its dimensions are settled, which rewrites the id field through
    // setSpecimen, before a new id is proposed.
    connect(m_series, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SpecimenDialog::seriesChosen);
    connect(m_method, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SpecimenDialog::methodChosen);
    connect(m_series, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SpecimenDialog::proposeId);
    connect(m_newSeries, &QLineEdit::textChanged, this, &SpecimenDialog::proposeId);
    // textEdited comes from typing only, not from setText, so an id that was proposed or loaded
    // does not count as typed. While the flag is set, proposeSeriesId leaves the field alone.
    connect(m_ui->lE_specimenId, &QLineEdit::textEdited, this, [this] { m_idTyped = true; });
    setChoices({}, 0, {}, 0);
}

void SpecimenDialog::setChoices(const QVector<TestMethod> &methods, qint64 methodId,
                                const QVector<MethodSeriesStore::SeriesInfo> &series, qint64 seriesId)
{
    m_methods = methods;
    m_seriesList = series;
    // Both blockers last to the end of the function. Without them, refilling the boxes would run
    // the slots on half-filled lists; the direct calls at the end do that work once both are
    // complete.
    const QSignalBlocker blockMethod(m_method);
    const QSignalBlocker blockSeries(m_series);
    m_method->clear();
    m_method->addItem(tr("none (results.ini)"), qint64(0));
    for (const TestMethod &m : methods)
        m_method->addItem(tr("%1 (version %2)").arg(m.name).arg(m.version), m.id);
    // findData gives -1 for an id that is not in the list, and qMax turns that into entry 0,
    // "none". The series below is handled the same way.
    m_method->setCurrentIndex(qMax(0, m_method->findData(methodId)));
    m_series->clear();
    m_series->addItem(tr("none"), qint64(0));
    for (const MethodSeriesStore::SeriesInfo &info : series)
        m_series->addItem(info.name, info.id);
    m_series->addItem(tr("New series…"), NewSeries);
    m_series->setCurrentIndex(qMax(0, m_series->findData(seriesId)));
    seriesChosen();
    proposeSeriesId(true);
}

TestMethod SpecimenDialog::method() const
{
    const qint64 id = m_method->currentData().toLongLong();
    for (const TestMethod &m : m_methods) {
        if (m.id == id)
            return m;
    }
    return TestMethod();
}

// Gives 0 for no series and for a new one (-1) alike; a name from newSeriesName tells the two
// apart.
qint64 SpecimenDialog::seriesId() const
{
    return qMax<qint64>(0, m_series->currentData().toLongLong());
}

QString SpecimenDialog::newSeriesName() const
{
    return m_series->currentData().toLongLong() == NewSeries ? m_newSeries->text().trimmed()
                                                            : QString();
}

void SpecimenDialog::seriesChosen()
{
    // 0 is no series and -1 a new one, so the method can be chosen freely for any id up to 0.
    const qint64 id = m_series->currentData().toLongLong();
    m_newSeries->setVisible(id == NewSeries);
    // A series has one method: its own is chosen with it.
    m_method->setEnabled(id <= 0);
    m_number->clear();
    for (const MethodSeriesStore::SeriesInfo &info : m_seriesList) {
        if (info.id != id)
            continue;
        m_method->setCurrentIndex(qMax(0, m_method->findData(info.methodId)));
        // With 4 tests in the series this one is specimen 5; chosenSeries counts the same way for
        // the proposed id.
        m_number->setText(tr("specimen %1 of the series").arg(info.tests + 1));
    }
    m_number->setVisible(!m_number->text().isEmpty());
    // Called directly because the method box does not signal when its index stays the same or
    // while setChoices blocks it.
    methodChosen();
}

// Gives the name that ids are built from and, through number, the specimen's place in the series.
// A new series starts at 1. With no series, or a new one without a name yet, the result is empty
// and no id is proposed.
QString SpecimenDialog::chosenSeries(int *number) const
{
    const qint64 id = m_series->currentData().toLongLong();
    *number = 1;
    if (id == NewSeries)
        return newSeriesName();
    for (const MethodSeriesStore::SeriesInfo &info : m_seriesList) {
        if (info.id == id) {
            *number = info.tests + 1;
            return info.name;
        }
    }
    return QString();
}

// With keepOtherLots, an id that does not start with the series' name and a dash is kept: "A-03"
// stays when setChoices selects series "B". Without it, as when the operator picks "B", the id is
// replaced.
void SpecimenDialog::proposeSeriesId(bool keepOtherLots)
{
    int number = 0;
    const QString name = chosenSeries(&number);
    if (name.isEmpty() || m_idTyped)
        return;
    const QString current = m_ui->lE_specimenId->text().trimmed();
    if (keepOtherLots && !current.isEmpty() && !current.startsWith(name + QLatin1Char('-')))
        return;
    // The number is padded to at least two digits and grows beyond them: 5 in series "B" gives
    // "B-05", 120 gives "B-120".
    m_ui->lE_specimenId->setText(
        QStringLiteral("%1-%2").arg(name).arg(number, 2, 10, QLatin1Char('0')));
}

void SpecimenDialog::proposeId()
{
    proposeSeriesId(false);
}

void SpecimenDialog::methodChosen()
{
    // The method's nominal dimensions fill what the operator has not given.
    const TestMethod m = method();
    if (m.id == 0)
        return;
    const Specimen current = specimen();
    if (std::isfinite(current.crossSection()) && std::isfinite(current.gaugeLength))
        return;
    Specimen filled = current;
    // Shape and dimensions are taken over together, since they describe one cross-section; the
    // gauge length is filled separately. With an area known and L0 missing, only the gauge length
    // comes from the method.
    if (!std::isfinite(current.crossSection())) {
        filled.shape = m.nominal.shape;
        filled.d0 = m.nominal.d0;
        filled.a0 = m.nominal.a0;
        filled.b0 = m.nominal.b0;
        filled.outerDiameter = m.nominal.outerDiameter;
        filled.wall = m.nominal.wall;
    }
    if (!std::isfinite(current.gaugeLength))
        filled.gaugeLength = m.nominal.gaugeLength;
    setSpecimen(filled);
}

// Each early return leaves the dialog open with its entries in place, so the operator can complete
// them.
void SpecimenDialog::accept()
{
    if (m_series->currentData().toLongLong() == NewSeries && newSeriesName().isEmpty()) {
        QMessageBox::warning(this, tr("Specimen"), tr("Give the new series a name."));
        return;
    }
    const TestMethod m = method();
    // The check below looks at the specimen as the method's evaluated() returns it, not at the
    // bare entries.
    const Specimen s = m.evaluated(specimen());
    if (m.measuredDimensionsRequired
        && (!std::isfinite(s.crossSection()) || !std::isfinite(s.gaugeLength))) {
        QMessageBox::warning(this, tr("Specimen"),
                             tr("The method \"%1\" needs the measured dimensions and L0 of each "
                                "specimen.")
                                 .arg(m.name));
        return;
    }
    QDialog::accept();
}
