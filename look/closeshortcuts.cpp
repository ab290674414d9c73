/*
 * Adds shortcuts whose activation calls the window's close(); each is a child of the window and
 * goes with it.
 */
#include "closeshortcuts.h"

#include <QDialog>
#include <QKeySequence>
#include <QShortcut>

void CloseShortcuts::install(QWidget *window)
{
    QList<QKeySequence> keys{QKeySequence(Qt::CTRL + Qt::Key_W)};
    // A dialog handles Esc itself, by rejecting.
    if (!qobject_cast<QDialog *>(window))
        keys << QKeySequence(Qt::Key_Escape);
    for (const QKeySequence &sequence : keys) {
        auto *shortcut = new QShortcut(sequence, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
    }
}
