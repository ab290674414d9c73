/*
 * Builds the results window once and then only refills it. The constructor makes the widgets and
 * fills the settings with defaults; showResults() rewrites the labels and table cells for each new
 * set of results. setSettings() and settings() carry the settings into the widgets and back out,
 * and saveSettings() checks them, writes them to the file and announces them. Nothing is computed
 * or printed here: exporting, printing and applying the settings are left to whoever listens to
 * the signals.
 */
#include "resultsdialog.h"

#include "closeshortcuts.h"
#include "resultnumber.h"
#include "testreport.h"
#include "windowlook.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {
// The box has no parent yet; the layout that takes it gives it one. A value set from outside is
// clamped to the range and rounded to the decimals: with 0.01 to 5 and two decimals, 7 becomes 5
// and 1.234 becomes 1.23.
QDoubleSpinBox *spinBox(double minimum, double maximum, int decimals, const QString &suffix)
{
    auto *box = new QDoubleSpinBox;
    box->setRange(minimum, maximum);
    box->setDecimals(decimals);
    box->setSuffix(suffix);
    return box;
}
}

ResultsDialog::ResultsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ResultsDialog"));
    setWindowTitle(tr("Results"));
    setModal(false);
    CloseShortcuts::install(this);
    WindowLook::applyBaseColour(this);

    // The widgets are made without a parent and pass to the dialog when its layout takes them at
    // the end of the constructor.
    m_state = new QLabel;
    m_state->setObjectName(QStringLiteral("resultsState"));
    QFont bold = m_state->font();
    bold.setBold(true);
    m_state->setFont(bold);
    m_specimen = new QLabel;
    m_specimen->setObjectName(QStringLiteral("resultsSpecimen"));
    m_specimen->setWordWrap(true);

    // Row n of the table belongs to the nth quantity of this list. showResults() walks the same
    // list, so both must use the same order.
    const QVector<TestResults::Quantity> all = TestResults::all();
    m_table = new QTableWidget(all.size(), 4);
    m_table->setObjectName(QStringLiteral("resultsTable"));
    m_table->setHorizontalHeaderLabels({tr("Quantity"), tr("Value"), tr("Unit"), tr("Remarks")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    // Each cell gets its item here, since showResults() writes through item(), which is null for a
    // cell that was never filled.
    for (int row = 0; row < all.size(); ++row) {
        for (int col = 0; col < 4; ++col) {
            auto *item = new QTableWidgetItem;
            if (col == 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, col, item);
        }
    }
    m_table->setFocusPolicy(Qt::NoFocus);
    const int rowHeight = m_table->fontMetrics().height() + 6;
    m_table->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Counts the header as one more row, so the table fits without scrolling. If the font is 16 px
    // high, a row takes 22 px, and 12 quantities need 22 * 13 + 6 = 292 px.
    m_table->setMinimumSize(600, rowHeight * (all.size() + 1) + 6);

    auto *settingsBox = new QGroupBox(tr("Settings (results.ini)"));
    // Kept so that setSettingsShown() can hide the whole group, the save button included.
    m_settingsBox = settingsBox;
    auto *form = new QFormLayout(settingsBox);
    // The range leaves out 0 and 100 %.
    m_breakDrop = spinBox(0.1, 99.9, 1, tr(" % of Fm"));
    m_breakDrop->setObjectName(QStringLiteral("breakDrop"));
    m_breakMinimum = spinBox(0, 100000, 1, tr(" N"));
    m_breakMinimum->setObjectName(QStringLiteral("breakMinimum"));
    m_offset = spinBox(0.01, 5, 2, tr(" %"));
    m_offset->setObjectName(QStringLiteral("proofOffset"));
    m_elasticSet = new QCheckBox(tr("between"));
    m_elasticSet->setObjectName(QStringLiteral("elasticSet"));
    m_elasticLower = spinBox(0, 10000, 1, tr(" MPa"));
    m_elasticUpper = spinBox(0, 10000, 1, tr(" MPa"));
    auto *elastic = new QHBoxLayout;
    elastic->addWidget(m_elasticSet);
    elastic->addWidget(m_elasticLower);
    elastic->addWidget(new QLabel(tr("and")));
    elastic->addWidget(m_elasticUpper);
    // The bounds can be edited only while the box is ticked. These connections cover later
    // changes; setSettings() sets the state to start with.
    connect(m_elasticSet, &QCheckBox::toggled, m_elasticLower, &QWidget::setEnabled);
    connect(m_elasticSet, &QCheckBox::toggled, m_elasticUpper, &QWidget::setEnabled);
    m_stopAtBreak = new QCheckBox(tr("Stop the recording at the break"));
    m_stopAtBreak->setObjectName(QStringLiteral("stopAtBreak"));
    m_labName = new QLineEdit;
    m_labName->setObjectName(QStringLiteral("labName"));
    m_benchName = new QLineEdit;
    m_benchName->setObjectName(QStringLiteral("benchName"));
    m_benchName->setPlaceholderText(tr("the PLC's address"));
    form->addRow(tr("Break when the force falls below"), m_breakDrop);
    form->addRow(tr("once it has passed"), m_breakMinimum);
    form->addRow(tr("Proof strength offset"), m_offset);
    form->addRow(tr("Fit E automatically, or"), elastic);
    form->addRow(QString(), m_stopAtBreak);
    form->addRow(tr("Laboratory (report header)"), m_labName);
    form->addRow(tr("Bench (report header)"), m_benchName);
    auto *save = new QPushButton(tr("Save settings"));
    save->setObjectName(QStringLiteral("saveSettings"));
    connect(save, &QPushButton::clicked, this, &ResultsDialog::saveSettings);
    form->addRow(QString(), save);

    auto *buttons = new QDialogButtonBox;
    QPushButton *exportButton = buttons->addButton(tr("Export report..."), QDialogButtonBox::ActionRole);
    exportButton->setObjectName(QStringLiteral("exportReport"));
    QPushButton *printButton = buttons->addButton(tr("Print report..."), QDialogButtonBox::ActionRole);
    printButton->setObjectName(QStringLiteral("printReport"));
    buttons->addButton(QDialogButtonBox::Close);
    connect(exportButton, &QPushButton::clicked, this, &ResultsDialog::exportReportRequested);
    connect(printButton, &QPushButton::clicked, this, &ResultsDialog::printReportRequested);
    // The Close button has the reject role. It only hides the dialog, so settings typed but not
    // saved are still there when the same dialog is shown again.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_state);
    layout->addWidget(m_specimen);
    layout->addWidget(m_table, 1);
    layout->addWidget(settingsBox);
    layout->addWidget(buttons);
    WindowLook::paintGradient(this);
    // Comes last because it writes to the widgets made above. The defaults stand until the owner
    // passes its own settings.
    setSettings(ResultSettings());
}

void ResultsDialog::setSettingsShown(bool shown)
{
    m_settingsBox->setVisible(shown);
}

// Leaves the settings widgets alone, so a refresh during a recording does not disturb what the
// operator is typing there.
void ResultsDialog::showResults(const TestResults &results, const QString &state, const Specimen &specimen)
{
    m_state->setText(state);
    // No unit after a length that is not there.
    auto mm = [&](double v) {
        return std::isfinite(v) ? ResultNumber::text(v, 2) + QStringLiteral(" mm") : tr("not given");
    };
    // One arg() call with three texts replaces them in a single pass, so an id that happens to
    // contain "%2" is shown as it is.
    m_specimen->setText(tr("Specimen %1: %2, L0 = %3")
                            .arg(specimen.id.isEmpty() ? tr("(no id)") : specimen.id,
                                 TestReport::shapeText(specimen), mm(specimen.gaugeLength)));
    const QVector<TestResults::Quantity> all = TestResults::all();
    for (int row = 0; row < all.size(); ++row) {
        const TestResults::Quantity q = all[row];
        const ResultValue &v = results.value(q);
        QString remark = v.reason();
        // E also tells the stress range it was fitted over, placed before any reason and parted
        // from it by "; ". An E that was not determined shows its reason alone.
        if (q == TestResults::Quantity::E && v.isDetermined()) {
            const QString range = tr("between %1 and %2 MPa")
                                      .arg(ResultNumber::text(results.elasticLowerMPa, 1),
                                           ResultNumber::text(results.elasticUpperMPa, 1));
            remark = remark.isEmpty() ? range : range + QStringLiteral("; ") + remark;
        }
        // The label is written again each time because that of Rp contains the offset, which the
        // settings can change.
        m_table->item(row, 0)->setText(results.label(q));
        m_table->item(row, 1)->setText(results.displayText(q));
        m_table->item(row, 2)->setText(TestResults::unit(q));
        m_table->item(row, 3)->setText(remark);
        m_table->item(row, 3)->setToolTip(remark);
        // Starts from the cell's own font and sets italic both ways, so a value that is determined
        // later goes back to upright.
        QFont font = m_table->item(row, 1)->font();
        font.setItalic(!v.isDetermined());
        m_table->item(row, 1)->setFont(font);
    }
}

void ResultsDialog::setSettings(const ResultSettings &settings)
{
    // The path has no widget of its own; it is kept so that settings() can build an object that
    // saves to the same file.
    m_filePath = settings.filePath();
    m_breakDrop->setValue(settings.options.breakDropPercent);
    m_breakMinimum->setValue(settings.options.breakMinimumForceN);
    m_offset->setValue(settings.options.proofOffsetPercent);
    const bool bounds = settings.options.hasElasticBounds();
    m_elasticSet->setChecked(bounds);
    // toggled is emitted only when the tick changes. A new box is already unticked, so without
    // these two lines the bounds would stay enabled in a dialog opened without them.
    m_elasticLower->setEnabled(bounds);
    m_elasticUpper->setEnabled(bounds);
    // Without bounds the two boxes keep their former numbers, so ticking the box again offers the
    // earlier range.
    if (bounds) {
        m_elasticLower->setValue(settings.options.elasticLowerMPa);
        m_elasticUpper->setValue(settings.options.elasticUpperMPa);
    }
    m_stopAtBreak->setChecked(settings.stopAtBreak);
    m_labName->setText(settings.labName);
    m_benchName->setText(settings.benchName);
}

ResultSettings ResultsDialog::settings() const
{
    ResultSettings s(m_filePath.isEmpty() ? QString::fromLatin1(ResultSettings::FileName) : m_filePath);
    s.options.breakDropPercent = m_breakDrop->value();
    s.options.breakMinimumForceN = m_breakMinimum->value();
    s.options.proofOffsetPercent = m_offset->value();
    // Unticked, the bounds stay as the new object has them, whatever the disabled boxes show.
    if (m_elasticSet->isChecked()) {
        s.options.elasticLowerMPa = m_elasticLower->value();
        s.options.elasticUpperMPa = m_elasticUpper->value();
    }
    s.stopAtBreak = m_stopAtBreak->isChecked();
    s.labName = m_labName->text().trimmed();
    s.benchName = m_benchName->text().trimmed();
    return s;
}

void ResultsDialog::saveSettings()
{
    const ResultSettings s = settings();
    // A ticked box must give bounds that the options accept. Otherwise nothing is written or
    // emitted, and the typed numbers stay for the operator to correct.
    if (m_elasticSet->isChecked() && !s.options.hasElasticBounds()) {
        QMessageBox box(QMessageBox::Warning, tr("Results"),
                        tr("The upper stress bound of E must lie above the lower one."));
        box.exec();
        return;
    }
    if (!s.save()) {
        QMessageBox box(QMessageBox::Critical, tr("Error"),
                        tr("The settings could not be saved to \"%1\".").arg(s.filePath()));
        box.exec();
        return;
    }
    // Emitted only after the file was written, so a failed save leaves the settings in force as
    // they were.
    emit settingsSaved(s);
}
