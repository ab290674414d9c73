#ifndef OPERATORPROMPTS_H
#define OPERATORPROMPTS_H

#include <QString>

// The questions and messages of the PLC link, the settings store, the
// password gate and the export. They hold no widgets: the window side
// shows these as modal boxes without a parent, and the texts stay with the
// class that words them.
class OperatorPrompts
{
public:
    virtual ~OperatorPrompts() = default;

    // A warning with the buttons Yes and No; true only for Yes.
    virtual bool confirm(const QString &title, const QString &question) = 0;
    virtual void warn(const QString &title, const QString &text) = 0;
    virtual void critical(const QString &title, const QString &text) = 0;
    // A line typed hidden; false when cancelled.
    virtual bool askSecret(const QString &title, const QString &label, QString *typed) = 0;
    // The file to save to, with the selected filter's suffix; empty when cancelled.
    // The name offered first (no folder, no suffix) may be empty.
    virtual QString saveFileName(const QString &caption, const QString &filter,
                                 const QString &suggestedName) = 0;
};

#endif
