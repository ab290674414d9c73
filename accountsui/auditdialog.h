#ifndef AUDITDIALOG_H
#define AUDITDIALOG_H

#include "archiveconfig.h"
#include "auditentry.h"

#include <QDialog>
#include <QVector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;

// The audit trail of the archive, filtered by object, user and date, read on
// a pool thread; the entries shown can be exported as csv.
class AuditDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AuditDialog(const ArchiveConfig &config, QWidget *parent = nullptr);

    const QVector<AuditEntry> &entries() const { return m_entries; }
    // The entries shown, with a header line; false with the reason on failure.
    bool exportCsv(const QString &path, QString *error) const;

signals:
    void loaded();

public slots:
    void reload();

private slots:
    void askExport();

private:
    void showEntries(const QVector<AuditEntry> &entries);

    ArchiveConfig m_config;
    QComboBox *m_object;
    QLineEdit *m_objectId;
    QLineEdit *m_user;
    QDateEdit *m_from;
    QDateEdit *m_to;
    QTableWidget *m_table;
    QLabel *m_status;
    QVector<AuditEntry> m_entries;
};

#endif
