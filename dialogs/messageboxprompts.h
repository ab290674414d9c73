#ifndef MESSAGEBOXPROMPTS_H
#define MESSAGEBOXPROMPTS_H

#include "operatorprompts.h"

// The prompts as modal message boxes, input and file dialogs without a parent.
class MessageBoxPrompts : public OperatorPrompts
{
public:
    bool confirm(const QString &title, const QString &question) override;
    void warn(const QString &title, const QString &text) override;
    void critical(const QString &title, const QString &text) override;
    bool askSecret(const QString &title, const QString &label, QString *typed) override;
    QString saveFileName(const QString &caption, const QString &filter,
                         const QString &suggestedName) override;
};

#endif
