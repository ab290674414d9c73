#include "specimendialog.h"
#include "ui_specimendialog.h"

#include "windowlook.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QRegularExpression>
#include <QPushButton>
#include <QStackedWidget>

#include <cmath>

namespace {
// Longer than any specimen a bench of this size takes.
constexpr double MaxLengthMm = 100000;
constexpr int LengthDecimals = 3;
}

SpecimenDialog::SpecimenDialog(QWidget *parent)
    : QDialog(parent), m_ui(new Ui::SpecimenDialog)
{
    m_ui->setupUi(this);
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
    delete m_ui;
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
    m_ui->cB_shape->setCurrentIndex(int(specimen.shape));
    showShape(int(specimen.shape));
}

Specimen SpecimenDialog::specimen() const
{
    Specimen specimen;
    specimen.id = m_ui->lE_specimenId->text().trimmed();
    specimen.material = m_ui->lE_material->text().trimmed();
    specimen.operatorName = m_ui->lE_operator->text().trimmed();
    specimen.notes = m_ui->pTE_notes->toPlainText();
    specimen.shape = Specimen::Shape(m_ui->cB_shape->currentIndex());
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
    if (impossibleTube)
        m_ui->label_crossSection->setText(tr("the wall is thicker than half the outer diameter"));
    else if (std::isfinite(area))
        m_ui->label_crossSection->setText(QStringLiteral("%1 mm²").arg(area, 0, 'f', 3));
    else
        m_ui->label_crossSection->setText(tr("not given"));
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!impossibleTube);
}

void SpecimenDialog::setLength(QDoubleSpinBox *box, double millimetres)
{
    box->setValue(std::isfinite(millimetres) && millimetres > 0 ? millimetres : 0);
}

double SpecimenDialog::length(const QDoubleSpinBox *box)
{
    const double value = box->value();
    return value > 0 ? value : std::numeric_limits<double>::quiet_NaN();
}
