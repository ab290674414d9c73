#ifndef SERIESACTIONS_H
#define SERIESACTIONS_H

#include "methodseriesstore.h"
#include "testmethod.h"

#include <QObject>
#include <QPointer>
#include <QVector>

#include <functional>

class BenchSession;
class BenchUser;
class MethodsDialog;
class SeriesWindow;
class QWidget;

// The bench's method and series: the default method that "results.ini"
// becomes on the first start, the Specimen dialog that chooses method and
// series (or starts one), and the Series window. Archive reads and writes
// run off the GUI thread (ArchiveTask), in the archive the bench is
// configured with, so with a lab server every bench shares its methods.
class SeriesActions : public QObject
{
    Q_OBJECT

public:
    SeriesActions(BenchSession *session, QWidget *window, QObject *parent = nullptr);
    ~SeriesActions() override;

    SeriesWindow *seriesWindow() const;
    MethodsDialog *methodsDialog() const;
    // Who works at the bench (null: nobody logs in), which gates methods and
    // series and names the specimen's operator, and the administrator
    // password gate a locked method needs. Both outlive this object.
    void setMethodGates(const BenchUser *user, std::function<bool()> askAdminPassword);

public slots:
    // The bench's default method: the archive's method of the bench's name,
    // made from "results.ini" when there is none yet; it becomes the
    // session's method. Without an archive the bench runs on "results.ini".
    void takeDefaultMethod();
    // Reads the methods and series, then runs the Specimen dialog; the
    // accepted values become the session's specimen, method and series.
    void editSpecimen();
    // Shows (or raises) the Series window on the session's series.
    void showSeries();
    // Shows (or raises) the methods' dialog on the session's method.
    void showMethods();

signals:
    void specimenDialogShown();
    // A method saved, locked, unlocked or deleted here, for the audit trail.
    void methodChanged(const QString &name, const QString &action, const QString &value);
    void failed(const QString &message);

private:
    struct Choices
    {
        QVector<TestMethod> methods;
        QVector<MethodSeriesStore::SeriesInfo> series;
    };
    void runSpecimenDialog(const Choices &choices);
    void startSeries(const QString &name, const TestMethod &method);
    void takeSavedMethod(const TestMethod &method);

    BenchSession *m_session;
    QWidget *m_window;
    QPointer<SeriesWindow> m_seriesWindow;
    QPointer<MethodsDialog> m_methodsDialog;
    const BenchUser *m_user = nullptr;
    std::function<bool()> m_askAdminPassword;
    bool m_reading = false;
};

#endif
