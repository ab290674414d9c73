#ifndef MODALANSWERER_H
#define MODALANSWERER_H

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

// Answers modal dialogs from a timer: each queued handler gets the next
// modal widget that becomes active, in order. Used for message boxes,
// input dialogs and file dialogs that a slot runs with exec().
class ModalAnswerer : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(QWidget *)>;

    ModalAnswerer();

    void enqueue(Handler handler);
    int answered() const { return m_answered; }
    int pending() const { return int(m_handlers.size()); }

    // Common answers.
    static Handler pressButton(int standardButton);      // QMessageBox / QDialogButtonBox button
    static Handler acceptText(const QString &text);      // QInputDialog::getText
    static Handler acceptDouble(double value);           // QInputDialog::getDouble
    static Handler acceptFile(const QString &fileName);  // QFileDialog (non-native)
    static Handler reject();                             // Cancel / close
    // Records the widget's window title and text (for message boxes) before answering.
    static Handler recordAndPress(QStringList *log, int standardButton);

private:
    void poll();

    std::deque<Handler> m_handlers;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    int m_answered = 0;
};

#endif
