#ifndef SCRIPTEDPROMPTS_H
#define SCRIPTEDPROMPTS_H

#include "operatorprompts.h"

#include <QQueue>
#include <QStringList>

// Answers the prompts of the layers below the windows from scripted queues,
// without widgets, and keeps what was shown as "title: text".
class ScriptedPrompts : public OperatorPrompts
{
public:
    bool confirm(const QString &title, const QString &question) override;
    void warn(const QString &title, const QString &text) override;
    void critical(const QString &title, const QString &text) override;
    bool askSecret(const QString &title, const QString &label, QString *typed) override;
    QString saveFileName(const QString &caption, const QString &filter,
                         const QString &suggestedName) override;

    // Consumed in order; an empty queue answers No, Cancel or no file.
    QQueue<bool> confirmations;
    QQueue<QString> secrets;
    QQueue<QString> fileNames;
    // Every prompt in order, as "title: text" (for a file: "caption: filter").
    QStringList shown;
    // The names the save questions offered, in order.
    QStringList suggestedNames;
};

#endif
