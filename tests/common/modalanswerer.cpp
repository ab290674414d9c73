/*
 * Watches for modal widgets with a 5 ms timer and gives each new one to the next queued handler.
 * enqueue starts the timer, poll pairs a handler with a dialog, and the handler itself runs from a
 * later event. Handlers have to be queued before the call that opens the dialog, since exec()
 * blocks its caller while its own event loop keeps the timer going.
 */
#include "modalanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

ModalAnswerer::ModalAnswerer()
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
}

void ModalAnswerer::enqueue(Handler handler)
{
    m_handlers.push_back(std::move(handler));
    // poll stops the timer when the queue runs empty, so each new handler starts it again.
    m_timer.start();
}

void ModalAnswerer::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    // A dialog stays active for a while after its handler was taken; m_last keeps it from using up
    // the next one. As a QPointer it turns null when that dialog is deleted.
    if (!modal || modal == m_last || !modal->isVisible())
        return;
    if (m_handlers.empty()) {
        m_timer.stop();
        return;
    }
    Handler handler = std::move(m_handlers.front());
    m_handlers.pop_front();
    m_last = modal;
    // Counts handlers handed out, before they run.
    ++m_answered;
    if (m_handlers.empty())
        m_timer.stop();
    // Answered from a fresh event, so that a dialog the answer opens in turn
    // (an overwrite question, a warning) finds this timer free to answer it.
    QPointer<QWidget> target = modal;
    QTimer::singleShot(0, this, [handler, target] {
        // The dialog may be deleted before this event arrives; its handler is then spent without
        // running.
        if (target)
            handler(target);
    });
}

ModalAnswerer::Handler ModalAnswerer::pressButton(int standardButton)
{
    return [standardButton](QWidget *w) {
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            if (QAbstractButton *b = box->button(QMessageBox::StandardButton(standardButton))) {
                b->click();
                return;
            }
        }
        if (auto *bb = w->findChild<QDialogButtonBox *>()) {
            if (QAbstractButton *b = bb->button(QDialogButtonBox::StandardButton(standardButton))) {
                b->click();
                return;
            }
        }
        // Without the wanted button the dialog is rejected, so that exec() returns and the test
        // does not hang.
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
    };
}

ModalAnswerer::Handler ModalAnswerer::acceptText(const QString &text)
{
    return [text](QWidget *w) {
        auto *dialog = qobject_cast<QInputDialog *>(w);
        // Another kind of widget stays open, though the handler is used up.
        if (!dialog)
            return;
        dialog->setTextValue(text);
        dialog->accept();
    };
}

ModalAnswerer::Handler ModalAnswerer::acceptDouble(double value)
{
    return [value](QWidget *w) {
        auto *dialog = qobject_cast<QInputDialog *>(w);
        if (!dialog)
            return;
        dialog->setDoubleValue(value);
        dialog->accept();
    };
}

ModalAnswerer::Handler ModalAnswerer::acceptFile(const QString &fileName)
{
    return [fileName](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        if (!dialog)
            return;
        // Typed into the name field: selectFile() of an existing file depends
        // on the dialog's asynchronous directory listing.
        const QFileInfo info(fileName);
        // The name field gets the bare file name, which the dialog resolves against this
        // directory.
        dialog->setDirectory(info.absolutePath());
        if (auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            nameEdit->setText(info.fileName());
        else
            dialog->selectFile(fileName);
        // accept() is protected in QFileDialog but public in QDialog; the virtual call still runs
        // the file dialog's own.
        static_cast<QDialog *>(dialog)->accept();
    };
}

ModalAnswerer::Handler ModalAnswerer::reject()
{
    return [](QWidget *w) {
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
    };
}

// Only the pointer is captured, so the log must outlive the handler. For a widget that is no
// message box the entry ends after "title: ".
ModalAnswerer::Handler ModalAnswerer::recordAndPress(QStringList *log, int standardButton)
{
    return [log, standardButton](QWidget *w) {
        QString text;
        if (auto *box = qobject_cast<QMessageBox *>(w))
            text = box->text();
        log->append(w->windowTitle() + QLatin1String(": ") + text);
        pressButton(standardButton)(w);
    };
}
