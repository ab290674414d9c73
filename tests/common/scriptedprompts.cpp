/*
 * Logs each prompt, then answers it from the front of its queue. Logging comes first, so shown
 * also holds the prompts that found their queue empty.
 */
#include "scriptedprompts.h"

namespace {
QString entry(const QString &title, const QString &text)
{
    return title + QStringLiteral(": ") + text;
}
}

bool ScriptedPrompts::confirm(const QString &title, const QString &question)
{
    shown << entry(title, question);
    // The check comes first because dequeue() must not be called on an empty queue.
    return !confirmations.isEmpty() && confirmations.dequeue();
}

void ScriptedPrompts::warn(const QString &title, const QString &text)
{
    shown << entry(title, text);
}

void ScriptedPrompts::critical(const QString &title, const QString &text)
{
    shown << entry(title, text);
}

bool ScriptedPrompts::askSecret(const QString &title, const QString &label, QString *typed)
{
    shown << entry(title, label);
    // On a refusal *typed keeps its old value.
    if (secrets.isEmpty())
        return false;
    *typed = secrets.dequeue();
    return true;
}

QString ScriptedPrompts::saveFileName(const QString &caption, const QString &filter,
                                      const QString &suggestedName)
{
    shown << entry(caption, filter);
    // Noted even when no file name is queued, so entry n belongs to save question n.
    suggestedNames << suggestedName;
    return fileNames.isEmpty() ? QString() : fileNames.dequeue();
}
