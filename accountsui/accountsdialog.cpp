/*
 * Shows the archive's accounts in a table and sends changes to the chosen one through
 * AccountStore. Reads and changes both go through ArchiveTask, whose work part gets the archive
 * and whose second part updates the dialog with the result. After a change the whole list is read
 * again, so the table shows what the archive holds and not what was asked for. A refused change
 * leaves its text in m_problem, which showAccounts puts in the status line and then clears.
 */
#include "accountsdialog.h"

#include "accountstore.h"
#include "archivestore.h"
#include "archivetask.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

AccountsDialog::AccountsDialog(const ArchiveConfig &config, const QString &who, QWidget *parent)
    : QDialog(parent), m_config(config), m_who(who), m_table(new QTableWidget(this)),
      m_status(new QLabel(this)), m_role(new QPushButton(tr("Change role..."), this)),
      m_active(new QPushButton(tr("Deactivate"), this)),
      m_password(new QPushButton(tr("Set password..."), this))
{
    setObjectName(QStringLiteral("AccountsDialog"));
    setWindowTitle(tr("Accounts"));
    resize(720, 420);
    m_table->setObjectName(QStringLiteral("accountsTable"));
    m_table->setColumnCount(5);
    m_table->setHorizontalHeaderLabels(
        {tr("User"), tr("Full name"), tr("Role"), tr("State"), tr("Locked until (UTC)")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_status->setObjectName(QStringLiteral("accountsStatus"));
    m_status->setWordWrap(true);
    m_role->setObjectName(QStringLiteral("accountsRole"));
    m_active->setObjectName(QStringLiteral("accountsActive"));
    m_password->setObjectName(QStringLiteral("accountsPassword"));
    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {m_role, m_active, m_password}) {
        // Push buttons in a QDialog are auto-default, so Enter could otherwise press one of these.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &AccountsDialog::updateButtons);
    connect(m_role, &QPushButton::clicked, this, &AccountsDialog::changeRole);
    connect(m_active, &QPushButton::clicked, this, &AccountsDialog::toggleActive);
    connect(m_password, &QPushButton::clicked, this, &AccountsDialog::setPassword);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Nothing is chosen before the first read, so this disables the three buttons.
    updateButtons();
    reload();
}

void AccountsDialog::reload()
{
    m_status->setText(tr("Reading..."));
    ArchiveTask::run<QVector<Account>>(
        m_config, ArchiveTask::Where::Configured, this,
        [](TestArchive &archive, QVector<Account> *accounts) {
            AccountStore store(archive.database());
            *accounts = store.list();
            // An empty list alone does not show a failure, so the error text decides.
            return store.lastError().isEmpty();
        },
        [this](const ArchiveResult<QVector<Account>> &result) {
            if (!result.ok) {
                m_status->setText(tr("The accounts cannot be read: %1").arg(result.error));
                // The old rows stay, and m_problem is kept for the next read that succeeds.
                // loaded() is not emitted.
                return;
            }
            showAccounts(result.value);
            emit loaded();
        });
}

void AccountsDialog::showAccounts(const QVector<Account> &accounts)
{
    // Taken by name before m_accounts is replaced, since chosen() points into it and the account's
    // row may move.
    const QString selected = chosen() ? chosen()->name : QString();
    // Replaced before the table is touched: changing the rows can signal a new selection, and
    // updateButtons then looks into this list.
    m_accounts = accounts;
    m_table->setRowCount(accounts.size());
    for (int row = 0; row < accounts.size(); ++row) {
        const Account &a = accounts.at(row);
        // A lock that has run out is shown as none, even if the archive still holds its time.
        const bool locked = a.lockedUntil.isValid() && a.lockedUntil > QDateTime::currentDateTimeUtc();
        const QStringList cells = {a.name, a.fullName, AccountRole::title(a.role),
                                   a.active ? tr("active") : tr("inactive"),
                                   locked ? ArchiveStore::isoUtc(a.lockedUntil) : QString()};
        for (int column = 0; column < cells.size(); ++column)
            m_table->setItem(row, column, new QTableWidgetItem(cells.at(column)));
        if (a.name == selected)
            m_table->selectRow(row);
    }
    m_table->resizeColumnsToContents();
    m_status->setText(m_problem.isEmpty() ? tr("%1 accounts").arg(accounts.size()) : m_problem);
    m_problem.clear();
    updateButtons();
}

// Row n of the table is element n of m_accounts, so the table must not be sorted by itself. The
// pointer holds only until showAccounts replaces the list. The selection is checked as well,
// because a current row can exist with nothing selected.
const Account *AccountsDialog::chosen() const
{
    const int row = m_table->currentRow();
    return row >= 0 && row < m_accounts.size() && m_table->selectionModel()->hasSelection()
               ? &m_accounts.at(row)
               : nullptr;
}

void AccountsDialog::updateButtons()
{
    const Account *account = chosen();
    for (QPushButton *button : {m_role, m_active, m_password})
        button->setEnabled(account);
    // The text names what a click would do, the opposite of the account's present state.
    m_active->setText(account && !account->active ? tr("Activate") : tr("Deactivate"));
}

// The work runs away from the GUI thread, so the function passed in must carry its own copies and
// not touch the dialog.
void AccountsDialog::change(std::function<bool(AccountStore &)> change)
{
    m_status->setText(tr("Saving..."));
    ArchiveTask::run<QString>(
        m_config, ArchiveTask::Where::Configured, this,
        [change](TestArchive &archive, QString *problem) {
            AccountStore store(archive.database());
            if (!change(store))
                *problem = store.lastError();
            // A change the store refuses still counts as a finished task; its reason travels as
            // the value. result.error is left for failures of the task itself.
            return true;
        },
        [this](const ArchiveResult<QString> &result) {
            // Said once the list is read again, so it stays in view.
            m_problem = result.ok ? result.value : result.error;
            reload();
        });
}

void AccountsDialog::changeRole()
{
    const Account *account = chosen();
    if (!account)
        return;
    const QStringList roles = AccountRole::titles();
    bool ok = false;
    // The list is not editable, so the answer is one of the titles. The role's value serves as the
    // index, which preselects the present role.
    const QString role = QInputDialog::getItem(this, tr("Change role"), tr("Role of %1:").arg(account->name),
                                               roles, int(account->role), false, &ok);
    if (!ok)
        return;
    const QString name = account->name;
    // Turns the title back into a role by its position: the second title, index 1, is Supervisor.
    const auto newRole = AccountRole::Role(roles.indexOf(role));
    const QString who = m_who;
    change([name, newRole, who](AccountStore &store) { return store.setRole(name, newRole, who); });
}

void AccountsDialog::toggleActive()
{
    const Account *account = chosen();
    if (!account)
        return;
    const QString name = account->name;
    // Worked out from the list as last read and sent as a fixed state, so it does not flip
    // whatever the archive holds by then.
    const bool active = !account->active;
    const QString who = m_who;
    change([name, active, who](AccountStore &store) { return store.setActive(name, active, who); });
}

void AccountsDialog::setPassword()
{
    const Account *account = chosen();
    if (!account)
        return;
    const QString title = tr("New password of %1").arg(account->name);
    bool ok = false;
    const QString password =
        QInputDialog::getText(this, title, tr("Password:"), QLineEdit::Password, QString(), &ok);
    if (!ok)
        return;
    // Cancelling this second prompt ends like a mismatch, with nothing sent to the archive.
    if (QInputDialog::getText(this, title, tr("The password again:"), QLineEdit::Password, QString(), &ok)
            != password
        || !ok) {
        m_status->setText(tr("The passwords do not match."));
        return;
    }
    const QString name = account->name;
    const QString who = m_who;
    // The length is checked by the store, and its refusal comes back through m_problem.
    change([name, password, who](AccountStore &store) { return store.setPassword(name, password, who); });
}
