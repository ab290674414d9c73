/*
 * Shows the audit trail in a table and exports it. reload turns the filter widgets into a filter,
 * reads the entries in an archive task and passes them to showEntries, which keeps them in
 * m_entries beside the table. exportCsv writes from m_entries, so the file matches the last
 * successful reading even if the filter fields have been edited since. Table and file both take
 * their columns from fieldsOf.
 */
#include "auditdialog.h"

#include "archivestore.h"
#include "archivetask.h"
#include "audittrail.h"
#include "savefiledialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// RFC 4180: a field with a comma, a quote or a line break is quoted.
QString csvField(const QString &text)
{
    // Text without these four characters is returned unchanged. Otherwise inner quotes are doubled
    // before the outer pair is added: 5" bolt, steel becomes "5"" bolt, steel".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The one place that sets the column order. The table's nine headings and the header line in
// exportCsv are written out separately and have to be changed along with it.
QStringList fieldsOf(const AuditEntry &e)
{
    return {QString::number(e.seq), ArchiveStore::isoUtc(e.at), e.who,       e.objectType,
            e.objectId,             e.action,                   e.oldValue, e.newValue,
            e.reason};
}

}

AuditDialog::AuditDialog(const ArchiveConfig &config, QWidget *parent)
    : QDialog(parent), m_config(config), m_object(new QComboBox(this)),
      m_objectId(new QLineEdit(this)), m_user(new QLineEdit(this)), m_from(new QDateEdit(this)),
      m_to(new QDateEdit(this)), m_table(new QTableWidget(this)), m_status(new QLabel(this))
{
    setWindowTitle(tr("Audit trail"));
    resize(1000, 600);
    m_object->setObjectName(QStringLiteral("auditObject"));
    // The item's data, not its visible text, goes into the filter, so this translated entry
    // carries an empty one.
    m_object->addItem(tr("All objects"), QString());
    for (const char *kind : {AuditEntry::Setting, AuditEntry::ZeroPoint, AuditEntry::Calibration,
                             AuditEntry::Method, AuditEntry::Test, AuditEntry::Series,
                             AuditEntry::Account, AuditEntry::Bench})
        m_object->addItem(QString::fromLatin1(kind), QString::fromLatin1(kind));
    m_objectId->setObjectName(QStringLiteral("auditObjectId"));
    m_objectId->setPlaceholderText(tr("any"));
    m_user->setObjectName(QStringLiteral("auditUser"));
    m_user->setPlaceholderText(tr("anyone"));
    // Taken in UTC like the time column and the filter bounds; the local date can be a day ahead
    // or behind around midnight.
    const QDate today = QDateTime::currentDateTimeUtc().date();
    m_from->setObjectName(QStringLiteral("auditFrom"));
    m_from->setCalendarPopup(true);
    m_from->setDate(today.addYears(-1));
    m_to->setObjectName(QStringLiteral("auditTo"));
    m_to->setCalendarPopup(true);
    m_to->setDate(today);
    m_table->setObjectName(QStringLiteral("auditTable"));
    m_table->setColumnCount(9);
    m_table->setHorizontalHeaderLabels({tr("No."), tr("Time (UTC)"), tr("User"), tr("Object"),
                                        tr("Id"), tr("Action"), tr("Old value"), tr("New value"),
                                        tr("Reason")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();

    auto *filters = new QHBoxLayout;
    filters->addWidget(m_object);
    filters->addWidget(m_objectId);
    filters->addWidget(new QLabel(tr("User:"), this));
    filters->addWidget(m_user);
    filters->addWidget(new QLabel(tr("From:"), this));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(tr("To:"), this));
    filters->addWidget(m_to);
    auto *show = new QPushButton(tr("Show"), this);
    show->setObjectName(QStringLiteral("auditShow"));
    filters->addWidget(show);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // ActionRole leaves the dialog open after a click; only Close leads to reject.
    auto *exportButton = buttons->addButton(tr("Export csv..."), QDialogButtonBox::ActionRole);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_table);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
    connect(show, &QPushButton::clicked, this, &AuditDialog::reload);
    connect(exportButton, &QPushButton::clicked, this, &AuditDialog::askExport);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Fills the table at once with the default filter: all objects, any user, the past year.
    reload();
}

// Also the slot behind Show; edits to the fields have no effect until it runs. The filter is
// copied into the task, so changing a widget during the reading does not alter it.
void AuditDialog::reload()
{
    AuditTrail::Filter filter;
    filter.objectType = m_object->currentData().toString();
    filter.objectId = m_objectId->text().trimmed();
    filter.who = m_user->text().trimmed();
    filter.from = QDateTime(m_from->date(), QTime(0, 0), Qt::UTC);
    // Midnight after the chosen day, so that the whole day is covered: with the 5th selected the
    // bound is the 6th at 00:00 UTC, and an entry made on the 5th at 23:59 lies before it.
    filter.to = QDateTime(m_to->date().addDays(1), QTime(0, 0), Qt::UTC);
    m_status->setText(tr("Reading..."));
    ArchiveTask::run<QVector<AuditEntry>>(
        m_config, ArchiveTask::Where::Configured, this,
        [filter](TestArchive &archive, QVector<AuditEntry> *entries) {
            AuditTrail trail(archive.database());
            *entries = trail.list(filter);
            // Tells a failed reading from an empty trail, as both can leave the list without
            // entries.
            return trail.lastError().isEmpty();
        },
        [this](const ArchiveResult<QVector<AuditEntry>> &result) {
            // A failure changes only the status line. Table and m_entries keep the earlier reading
            // together, so an export still matches what is shown.
            if (!result.ok)
                m_status->setText(tr("The audit trail cannot be read: %1").arg(result.error));
            else
                showEntries(result.value);
            // Emitted after success and failure alike: it says that the reading is over, not that
            // it worked.
            emit loaded();
        });
}

void AuditDialog::showEntries(const QVector<AuditEntry> &entries)
{
    m_entries = entries;
    // Sets the number of rows outright, so rows left from a longer list disappear.
    m_table->setRowCount(entries.size());
    for (int row = 0; row < entries.size(); ++row) {
        const QStringList fields = fieldsOf(entries.at(row));
        // The table takes ownership of each item and deletes the one it replaces, so repeated
        // readings do not pile up.
        for (int column = 0; column < fields.size(); ++column)
            m_table->setItem(row, column, new QTableWidgetItem(fields.at(column)));
    }
    m_status->setText(tr("%1 entries").arg(entries.size()));
}

// Needs a valid error pointer, which is written only on failure. With no entries the file holds
// just the header line.
bool AuditDialog::exportCsv(const QString &path, QString *error) const
{
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed export
    // leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    QString text = QStringLiteral("seq,at,who,object_type,object_id,action,old_value,new_value,reason\r\n");
    for (const AuditEntry &e : m_entries) {
        QStringList fields;
        for (const QString &field : fieldsOf(e))
            fields << csvField(field);
        // Lines end in CR LF on every platform, as RFC 4180 has it, the last one included.
        text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    // A failed write skips the commit, and the file object then discards what was written.
    if (file.write(text.toUtf8()) < 0 || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

void AuditDialog::askExport()
{
    // Opens where the other exports do, not in the program's working folder.
    const QString path = SaveFileDialog::getSaveFileName(
        tr("Export the audit trail"), tr("CSV files (*.csv)"),
        SaveFileDialog::suggestedName(tr("audit trail"), QDate::currentDate()));
    // An empty path means the file dialog was cancelled, which is not an error and needs no
    // message.
    if (path.isEmpty())
        return;
    QString error;
    if (!exportCsv(path, &error)) {
        QMessageBox box(QMessageBox::Critical, tr("Export the audit trail"),
                        tr("\"%1\" cannot be written: %2").arg(path, error), QMessageBox::Ok, this);
        box.exec();
    }
}
