/*
 * Manages the archive's test methods: lists them, shows one in a MethodForm, and saves, locks,
 * deletes, imports and exports them. Archive access goes through ArchiveTask, given one function
 * that works on the archive and one that brings the result into the dialog. reload() fills
 * m_methods, and chosen() finds the entry of the list's current row in it. A change runs from a
 * button's slot, which checks the right and the lock, through apply() to applied(), which reports
 * the outcome and reloads the list.
 */
#include "methodsdialog.h"

#include "archivetask.h"
#include "benchuser.h"
#include "methodform.h"
#include "methodjson.h"
#include "methodseriesstore.h"
#include "savefiledialog.h"
#include "windowlook.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QVBoxLayout>

// Builds the window without reading the archive; the list stays empty until reload() is called.
// With no user given rights are not checked, and with no password function a locked method is
// refused.
MethodsDialog::MethodsDialog(const ArchiveConfig &config, const BenchUser *user,
                             PasswordGate askAdminPassword, QWidget *parent)
    : QDialog(parent), m_config(config), m_user(user),
      m_askAdminPassword(std::move(askAdminPassword)), m_list(new QListWidget(this)),
      m_version(new QComboBox(this)), m_form(new MethodForm(this)), m_status(new QLabel(this)),
      m_new(new QPushButton(tr("New"), this)), m_copy(new QPushButton(tr("New from this"), this)),
      m_save(new QPushButton(tr("Save"), this)), m_lock(new QPushButton(tr("Lock"), this)),
      m_delete(new QPushButton(tr("Delete..."), this)),
      m_import(new QPushButton(tr("Import..."), this)),
      m_export(new QPushButton(tr("Export..."), this))
{
    setObjectName(QStringLiteral("MethodsDialog"));
    setWindowTitle(tr("Methods"));
    resize(1040, 620);
    m_list->setObjectName(QStringLiteral("lW_methods"));
    // Room for a lab's method names beside the form's long rows.
    m_list->setMinimumWidth(220);
    m_version->setObjectName(QStringLiteral("cB_methodVersion"));
    m_status->setObjectName(QStringLiteral("label_methodStatus"));
    m_status->setWordWrap(true);
    m_new->setObjectName(QStringLiteral("pB_newMethod"));
    m_copy->setObjectName(QStringLiteral("pB_copyMethod"));
    m_save->setObjectName(QStringLiteral("pB_saveMethod"));
    m_lock->setObjectName(QStringLiteral("pB_lockMethod"));
    m_delete->setObjectName(QStringLiteral("pB_deleteMethod"));
    m_import->setObjectName(QStringLiteral("pB_importMethod"));
    m_export->setObjectName(QStringLiteral("pB_exportMethod"));
    auto *closeBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a field of the
    // form could then press one of them.
    for (QPushButton *button : {m_new, m_copy, m_save, m_lock, m_delete, m_import, m_export})
        button->setAutoDefault(false);

    auto *right = new QWidget(this);
    auto *versionRow = new QHBoxLayout;
    versionRow->addWidget(new QLabel(tr("Version"), right));
    versionRow->addWidget(m_version, 1);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addLayout(versionRow);
    rightLayout->addWidget(m_form, 1);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_list);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *button : {m_new, m_copy, m_save, m_lock, m_delete, m_import, m_export})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(closeBox);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    WindowLook::applyBaseColour(this);

    connect(m_list, &QListWidget::currentRowChanged, this, &MethodsDialog::methodChosen);
    // activated() comes from the operator's choice alone, so clearing and filling the box in the
    // code does not run versionChosen().
    connect(m_version, QOverload<int>::of(&QComboBox::activated), this,
            &MethodsDialog::versionChosen);
    connect(m_new, &QPushButton::clicked, this, &MethodsDialog::newMethod);
    connect(m_copy, &QPushButton::clicked, this, &MethodsDialog::copyMethod);
    connect(m_save, &QPushButton::clicked, this, &MethodsDialog::save);
    connect(m_lock, &QPushButton::clicked, this, &MethodsDialog::toggleLock);
    connect(m_delete, &QPushButton::clicked, this, &MethodsDialog::deleteMethod);
    connect(m_import, &QPushButton::clicked, this, &MethodsDialog::importMethod);
    connect(m_export, &QPushButton::clicked, this, &MethodsDialog::exportMethod);
    // The Close button has the reject role, so its click arrives as rejected().
    connect(closeBox, &QDialogButtonBox::rejected, this, &QDialog::close);
    // What may be edited depends on the user, so the buttons and the form's lock are worked out
    // again when the user changes.
    if (m_user)
        connect(m_user, &BenchUser::changed, this, &MethodsDialog::updateButtons);
    updateButtons();
}

QString MethodsDialog::status() const
{
    return m_status->text();
}

void MethodsDialog::showMessage(const QString &message, bool problem)
{
    m_status->setText(message);
    // The empty style sheet takes away the red of an earlier problem.
    m_status->setStyleSheet(problem ? QStringLiteral("color: #b00000") : QString());
}

void MethodsDialog::refuse(const QString &message)
{
    showMessage(message, true);
    emit refused(message);
}

// Null while a new method is being set up or when no row is chosen. The pointer leads into
// m_methods and holds only until reload() replaces that list.
const TestMethod *MethodsDialog::chosen() const
{
    const int row = m_list->currentRow();
    return !m_creating && row >= 0 && row < m_methods.size() ? &m_methods.at(row) : nullptr;
}

// Reads the methods again and chooses the one with the given name, or the first when none has it.
// A new method still being typed is given up once the list arrives.
void MethodsDialog::reload(const QString &select)
{
    // versionChosen() counts on the same member, so an answer overtaken by a newer read is
    // recognised: once read 4 has begun, the answer to read 3 is ignored.
    const int generation = ++m_generation;
    ArchiveTask::run<QVector<TestMethod>>(
        m_config, ArchiveTask::Where::Configured, this,
        [](TestArchive &archive, QVector<TestMethod> *methods) {
            *methods = archive.methodsAndSeries()->methods();
            // An archive without methods gives an empty list too, so success is judged by the
            // store's error text.
            return archive.methodsAndSeries()->lastError().isEmpty();
        },
        [this, select, generation](const ArchiveResult<QVector<TestMethod>> &result) {
            if (generation != m_generation)
                return;
            if (!result.ok) {
                refuse(tr("The methods cannot be read: %1").arg(result.error));
                // Sent after a failed read as well, so that a listener does not wait for a list
                // that will not come.
                emit listed();
                return;
            }
            m_methods = result.value;
            m_creating = false;
            // Clearing and filling move the current row. With the signals blocked, methodChosen()
            // does not run on a half-filled list but once, when it is called below.
            const QSignalBlocker block(m_list);
            m_list->clear();
            int row = m_methods.isEmpty() ? -1 : 0;
            for (int i = 0; i < m_methods.size(); ++i) {
                const TestMethod &m = m_methods.at(i);
                m_list->addItem(m.locked ? tr("%1 (version %2, locked)").arg(m.name).arg(m.version)
                                         : tr("%1 (version %2)").arg(m.name).arg(m.version));
                if (m.name == select)
                    row = i;
            }
            m_list->setCurrentRow(row);
            methodChosen();
            emit listed();
        });
}

void MethodsDialog::methodChosen()
{
    const TestMethod *method = chosen();
    m_creating = false;
    m_version->clear();
    if (!method) {
        m_form->setMethod(TestMethod(), false);
        m_form->setReadOnly(true);
        updateButtons();
        return;
    }
    // Newest first, and the first item added becomes the current one: version 3 gives "3
    // (latest)", "2" and "1". The number is kept as item data, because the text is translated and
    // decorated.
    for (int v = method->version; v >= 1; --v)
        m_version->addItem(v == method->version ? tr("%1 (latest)").arg(v) : QString::number(v), v);
    m_form->setMethod(*method, false);
    // Comes after the version box is filled, since it compares the box with the method to decide
    // whether the form is open.
    updateButtons();
}

// The latest version is already in m_methods and is shown at once. An earlier one is read from the
// archive, and the form changes when it arrives.
void MethodsDialog::versionChosen()
{
    const TestMethod *method = chosen();
    if (!method)
        return;
    const int version = m_version->currentData().toInt();
    if (version == method->version) {
        m_form->setMethod(*method, false);
        updateButtons();
        emit versionShown(version);
        return;
    }
    // Copied out because the entry that method points to may be gone by the time the task uses the
    // id.
    const qint64 id = method->id;
    const int generation = ++m_generation;
    ArchiveTask::run<TestMethod>(
        m_config, ArchiveTask::Where::Configured, this,
        [id, version](TestArchive &archive, TestMethod *method) {
            return archive.methodsAndSeries()->method(id, version, method);
        },
        [this, generation, version](const ArchiveResult<TestMethod> &result) {
            if (generation != m_generation)
                return;
            if (!result.ok)
                return refuse(tr("Version %1 cannot be read: %2").arg(version).arg(result.error));
            // An earlier version is to look at: changes start from the latest.
            m_form->setMethod(result.value, false);
            updateButtons();
            emit versionShown(version);
        });
}

// Works out the buttons and the form's lock from the user's right, m_busy, the choice and the
// version shown. It has to be called again after a change to any of them.
void MethodsDialog::updateButtons()
{
    const bool permitted = !m_user || m_user->permits(AccountRole::Permission::EditMethods);
    const TestMethod *method = chosen();
    // Edits start from the latest version: with 3 as the latest and 2 in the box, Save is off and
    // the form is locked.
    const bool latest = method && m_version->currentData().toInt() == method->version;
    m_new->setEnabled(permitted && !m_busy);
    m_copy->setEnabled(permitted && !m_busy && method);
    m_save->setEnabled(permitted && !m_busy && (m_creating || latest));
    m_lock->setEnabled(permitted && !m_busy && method);
    m_lock->setText(method && method->locked ? tr("Unlock...") : tr("Lock"));
    m_delete->setEnabled(permitted && !m_busy && method);
    m_import->setEnabled(permitted && !m_busy);
    m_export->setEnabled(method);
    m_form->setReadOnly(!permitted || !(m_creating || latest));
}

// The slots ask here although the buttons are off without the right. A refusal tells the operator
// whether to log in or that the role does not allow it.
bool MethodsDialog::mayEdit()
{
    if (!m_user || m_user->permits(AccountRole::Permission::EditMethods))
        return true;
    refuse(m_user->loggedIn()
               ? tr("%1 (%2) may not change methods: a supervisor or an administrator does.")
                     .arg(m_user->who(), AccountRole::title(m_user->account().role))
               : tr("Log in first."));
    return false;
}

// True when the change may go on. *admin is set only when the password was given for a locked
// method, and apply() passes it on to the store. The lock is judged by the list as last read; one
// set since then is dealt with in applied().
bool MethodsDialog::passwordIfLocked(bool *admin)
{
    *admin = false;
    const TestMethod *method = chosen();
    if (!method || !method->locked)
        return true;
    if (m_askAdminPassword && m_askAdminPassword()) {
        *admin = true;
        return true;
    }
    refuse(tr("The method \"%1\" is locked: it changes only with the administrator password.")
               .arg(method->name));
    return false;
}

// Opens the form for a method that is not in the archive yet, with the given one as its template.
// The id of 0 marks it as new, and apply() then skips its comparison with the archive's version.
void MethodsDialog::startNew(const TestMethod &from)
{
    if (!mayEdit())
        return;
    TestMethod method = from;
    method.id = 0;
    method.version = 0;
    method.locked = false;
    // save() refuses a new method under a listed name, so a copy begins without one.
    method.name.clear();
    m_creating = true;
    {
        // Unblocked, the change of row would run methodChosen(), which ends the creating state and
        // locks the form.
        const QSignalBlocker block(m_list);
        m_list->setCurrentRow(-1);
    }
    m_version->clear();
    m_form->setMethod(method, true);
    updateButtons();
    showMessage(tr("Name the new method, set it up and save it."), false);
}

void MethodsDialog::newMethod()
{
    startNew(TestMethod());
}

// Takes the method as the list holds it, without edits made in the form.
void MethodsDialog::copyMethod()
{
    if (const TestMethod *method = chosen())
        startNew(*method);
}

// Brings a method from a JSON file into the form. The archive is not changed until save().
void MethodsDialog::importMethod()
{
    if (!mayEdit())
        return;
    const QString path = QFileDialog::getOpenFileName(this, tr("Import method"), SaveFileDialog::folder(),
                                                      tr("JSON (*.json)"), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (path.isEmpty())
        return;
    // Larger than any method: not a file to read into memory whole.
    constexpr qint64 MaxBytes = 1 << 20;
    QFile file(path);
    TestMethod method;
    QString error;
    if (!file.open(QIODevice::ReadOnly))
        error = file.errorString();
    // Asks for one byte more than allowed, so a file that is too large shows itself without being
    // read whole: 1048576 bytes pass, 1048577 are refused.
    const QByteArray bytes = error.isEmpty() ? file.read(MaxBytes + 1) : QByteArray();
    if (error.isEmpty() && bytes.size() > MaxBytes)
        error = tr("the file is larger than a method can be");
    // Failures to open, to keep to the size and to parse share one message; the parser runs only
    // when the first two have not occurred.
    if (!error.isEmpty() || !MethodJson::fromBytes(bytes, &method, &error))
        return refuse(tr("\"%1\" cannot be imported: %2").arg(path, error));
    // Under a name in use it is that method's next version, once saved.
    for (int row = 0; row < m_methods.size(); ++row) {
        if (m_methods.at(row).name != method.name)
            continue;
        m_list->setCurrentRow(row);
        const TestMethod &existing = m_methods.at(row);
        // The id, version and lock come from the list and not from the file. The version is the
        // one the import was laid over, which apply() compares with the archive's.
        method.id = existing.id;
        method.version = existing.version;
        method.locked = existing.locked;
        m_form->setMethod(method, false);
        return showMessage(tr("\"%1\" imported over version %2: save it to make it the next "
                              "version.")
                               .arg(method.name)
                               .arg(existing.version),
                           false);
    }
    startNew(method);
    // startNew() has cleared the name, so the form is filled once more to show the one from the
    // file. The message below replaces the one startNew() left.
    m_form->setMethod(method, true);
    showMessage(tr("\"%1\" imported: save it to add it.").arg(method.name), false);
}

// Writes the method as last read from the archive; edits in the form are not part of it.
void MethodsDialog::exportMethod()
{
    const TestMethod *method = chosen();
    if (!method)
        return;
    const QString path = SaveFileDialog::getSaveFileName(tr("Export method"), tr("JSON (*.json)"),
                                                         method->name);
    if (path.isEmpty())
        return;
    // QSaveFile writes beside the target and puts the result in place at commit(), so a failed
    // export leaves an existing file as it was.
    QSaveFile file(path);
    const QByteArray bytes = MethodJson::toBytes(*method);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return refuse(tr("\"%1\" cannot be written: %2").arg(path, file.errorString()));
    showMessage(tr("\"%1\" exported to \"%2\".").arg(method->name, path), false);
}

// Checks the right, the fields, the name and the lock in this order. The first failure ends the
// save with a message, and the form keeps what was typed.
void MethodsDialog::save()
{
    if (!mayEdit())
        return;
    TestMethod method;
    QString problem;
    if (!m_form->method(&method, &problem))
        return refuse(problem);
    // The form has trimmed the name, so one of blanks alone counts as empty.
    if (method.name.isEmpty())
        return refuse(tr("A method needs a name."));
    // A name in use stops a new method only; a method from the list naturally finds its own name
    // there.
    if (m_creating) {
        for (const TestMethod &m : m_methods) {
            if (m.name == method.name)
                return refuse(tr("There is a method \"%1\" already: choose it to change it, "
                                 "or give the new one another name.")
                                  .arg(method.name));
        }
    }
    bool admin = false;
    if (!m_creating && !passwordIfLocked(&admin))
        return;
    apply(Change::Save, method, admin);
}

// Locking an open method needs no password. Unlocking does, because passwordIfLocked() asks
// whenever the method is locked.
void MethodsDialog::toggleLock()
{
    const TestMethod *method = chosen();
    if (!method || !mayEdit())
        return;
    bool admin = false;
    if (!passwordIfLocked(&admin))
        return;
    apply(method->locked ? Change::Unlock : Change::Lock, *method, admin);
}

void MethodsDialog::deleteMethod()
{
    const TestMethod *method = chosen();
    if (!method || !mayEdit())
        return;
    QMessageBox box(QMessageBox::Question, tr("Delete method"),
                    tr("Take the method \"%1\" out of the list? Tests and series keep the "
                       "versions they ran under.")
                        .arg(method->name),
                    QMessageBox::Yes | QMessageBox::No, this);
    // With No as the default, pressing Enter keeps the method.
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes)
        return;
    // Asked after the question, so an operator who answers No is not bothered for the password.
    bool admin = false;
    if (!passwordIfLocked(&admin))
        return;
    apply(Change::Delete, *method, admin);
}

// Runs one change on the archive. m_busy keeps the buttons that change methods off until the
// answer comes, so they cannot start a second change meanwhile. Both functions hold copies of the
// arguments, since method may refer to an entry of m_methods, which a reload replaces.
void MethodsDialog::apply(Change change, const TestMethod &method, bool admin)
{
    m_busy = true;
    updateButtons();
    ArchiveTask::run<Outcome>(
        m_config, ArchiveTask::Where::Configured, this,
        [change, method, admin](TestArchive &archive, Outcome *outcome) {
            MethodSeriesStore &store = *archive.methodsAndSeries();
            outcome->method = method;
            switch (change) {
            case Change::Save: {
                // A change made on another bench since this one read the
                // method is not overwritten unseen.
                TestMethod latest;
                // A form filled from version 3 is turned back when the archive holds version 4,
                // and nothing is saved. A new method, with id 0, has no earlier version to
                // compare.
                if (method.id != 0 && store.method(method.name, 0, &latest)
                    && latest.version != method.version) {
                    outcome->error = MethodsDialog::tr("\"%1\" has been saved as version %2 "
                                                       "elsewhere meanwhile: it is shown now, "
                                                       "make the change on it.")
                                         .arg(method.name)
                                         .arg(latest.version);
                    outcome->stale = true;
                    // True although nothing was saved: the task itself has worked. Refusals travel
                    // in the outcome, so that a failed result is left to mean an archive out of
                    // reach.
                    return true;
                }
                // The store works on the outcome's copy, whose version applied() compares with the
                // one asked for.
                outcome->done = store.saveMethod(&outcome->method, admin);
                break;
            }
            case Change::Lock:
            case Change::Unlock:
                outcome->done = store.setLocked(method.name, change == Change::Lock, admin);
                break;
            case Change::Delete:
                outcome->done = store.deleteMethod(method.name, admin);
                break;
            }
            outcome->refusedAsLocked = store.refusedAsLocked();
            outcome->error = store.lastError();
            return true;
        },
        [this, change, method, admin](const ArchiveResult<Outcome> &result) {
            // Cleared before applied(), which may start another apply() that sets it again.
            m_busy = false;
            updateButtons();
            if (!result.ok)
                return refuse(tr("The archive cannot be reached: %1").arg(result.error));
            applied(change, method, admin, result.value);
        });
}

void MethodsDialog::applied(Change change, const TestMethod &asked, bool admin,
                            const Outcome &outcome)
{
    // Asks for the password only after an attempt without it. The second attempt carries admin, so
    // a further refusal is reported below instead of asking again.
    if (!outcome.done && outcome.refusedAsLocked && !admin) {
        // Locked by another bench since the list was read.
        if (m_askAdminPassword && m_askAdminPassword())
            return apply(change, asked, true);
        // Brings the lock set elsewhere into the list.
        reload(asked.name);
        return refuse(tr("The method \"%1\" is locked: it changes only with the administrator "
                         "password.")
                          .arg(asked.name));
    }
    if (!outcome.done) {
        // The reload replaces the edits in the form with the newer version, as the message says.
        // After another error the form keeps them.
        if (outcome.stale)
            reload(asked.name);
        return refuse(outcome.error);
    }
    const TestMethod &method = outcome.method;
    switch (change) {
    case Change::Save:
        // Asked with version 3 and answered with 3, the store has made no new version; answered
        // with 4, the change is saved. A new method is asked with 0.
        if (method.version == asked.version) {
            showMessage(tr("Nothing changed: version %1 stays.").arg(method.version), false);
        } else {
            showMessage(tr("\"%1\" saved as version %2.").arg(method.name).arg(method.version), false);
            emit changed(method.name, QStringLiteral("saved"), QString::number(method.version));
            emit methodSaved(method);
        }
        break;
    case Change::Lock:
        showMessage(tr("\"%1\" is locked.").arg(method.name), false);
        emit changed(method.name, QStringLiteral("locked"), QString());
        break;
    case Change::Unlock:
        showMessage(tr("\"%1\" is unlocked.").arg(method.name), false);
        emit changed(method.name, QStringLiteral("unlocked"), QString());
        break;
    case Change::Delete:
        showMessage(tr("\"%1\" is deleted; its tests keep their versions.").arg(method.name), false);
        emit changed(method.name, QStringLiteral("deleted"), QString());
        break;
    }
    // After a deletion there is no name to look for, so reload() falls back to the first row.
    reload(change == Change::Delete ? QString() : method.name);
}
