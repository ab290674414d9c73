#include "options.h"
#include "ui_options.h"

#include "calibrationconstants.h"
#include "windowlook.h"

#include <QLabel>

namespace {
// Index of the "Valitse muuttuja" entry, which stands for no key.
const int PlaceholderIndex = 0;
}

Options::Options(QWidget *parent)
    : QDialog(parent),
      ui(new Ui::Options)
{
    ui->setupUi(this);
    ui->comboBox->addItem(tr("Valitse muuttuja"));
    connect(ui->comboBox, SIGNAL(currentIndexChanged(QString)), this, SLOT(getvalueforoption(QString)));
    // The keys are the file's; below them, what the chosen one holds.
    m_keyTitle = new QLabel(this);
    m_keyTitle->setObjectName(QStringLiteral("keyTitle"));
    m_keyTitle->setGeometry(40, 60, 410, 60);
    m_keyTitle->setWordWrap(true);
    m_keyTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWindowTitle(tr("Option manager"));
    WindowLook::applyBaseColour(this);
    updateGradient();
}

Options::~Options()
{
    delete ui;
}

void Options::getvalueforoption(QString kohde)
{
    m_keyTitle->setText(ui->comboBox->currentIndex() == PlaceholderIndex ? QString()
                                                                          : CalibrationConstants::title(kohde));
    emit getvalueforoptionsignal(kohde);
}

void Options::write_value_for_option(double arvo)
{
    ui->doubleSpinBox->setValue(arvo);
}

void Options::on_pB_tallenna_muutos_clicked()
{
    // The placeholder names no stored value; saving it would add a bogus key.
    if (ui->comboBox->currentIndex() == PlaceholderIndex)
        return;
    const double value = ui->doubleSpinBox->value();
    emit sendmuutos(ui->comboBox->currentText(), value);
}

void Options::updateGradient()
{
    WindowLook::paintGradient(this);
}

void Options::write_optionlist(QStringList lista)
{
    optionlist = lista;
    ui->comboBox->addItems(lista);
    // What each key holds, already while the list is open.
    for (int i = 0; i < lista.size(); ++i)
        ui->comboBox->setItemData(ui->comboBox->count() - lista.size() + i,
                                  CalibrationConstants::title(lista.at(i)), Qt::ToolTipRole);
}
