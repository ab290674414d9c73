/*
 * Puts questions and messages to the operator as modal Qt dialogs, each call blocking until it is
 * answered. No state is kept between calls.
 */
#include "messageboxprompts.h"

#include "savefiledialog.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

bool MessageBoxPrompts::confirm(const QString &title, const QString &question)
{
    QMessageBox box(QMessageBox::Warning, title, question, QMessageBox::Yes | QMessageBox::No);
    // Each question asks before something is overwritten: Enter must not do it.
    box.setDefaultButton(QMessageBox::No);
    // Escape or closing the box counts as No, so only a deliberate Yes confirms.
    return box.exec() == QMessageBox::Yes;
}

void MessageBoxPrompts::warn(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok);
    box.exec();
}

void MessageBoxPrompts::critical(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.exec();
}

bool MessageBoxPrompts::askSecret(const QString &title, const QString &label, QString *typed)
{
    // On cancel getText() returns a null string, so *typed is overwritten either way; only this
    // flag tells a cancelled prompt from an empty entry.
    bool accepted = false;
    *typed = QInputDialog::getText(nullptr, title, label, QLineEdit::Password, QString(), &accepted);
    return accepted;
}

QString MessageBoxPrompts::saveFileName(const QString &caption, const QString &filter,
                                        const QString &suggestedName)
{
    return SaveFileDialog::getSaveFileName(caption, filter, suggestedName);
}
