#ifndef DATAEXPORT_H
#define DATAEXPORT_H

#include <QFile>
#include <QObject>
#include <QString>
#include <QVector>

class OperatorPrompts;

// Appends a recording to a semicolon-separated text file: one title line,
// then one line per tick, each ending in CR LF.
class dataexport : public QObject
{
    Q_OBJECT

public:
    explicit dataexport(QObject *parent);

    // Who asks for the file and shows failures; outlives this object or is unset first.
    void setPrompts(OperatorPrompts *prompts);
    // The file name the next question offers.
    void setSuggestedName(const QString &name) { m_suggestedName = name; }

    // Appends the series to fileName without asking. A file that cannot be
    // opened or written is reported as critical, naming it and the reason;
    // returns false then.
    bool writeSeries(const QString &fileName, const QVector<double> &force,
                     const QVector<double> &force_ext, const QVector<double> &stretch,
                     const QVector<double> &time, const QVector<double> &tension,
                     double maxforce, bool extsensor, bool timeonx, bool stretchincluded,
                     bool jannitys);

signals:
    // A file asked for and written whole.
    void exported(const QString &fileName);

public slots:
    void ExporttoFile2(QVector<double> force, QVector<double> force_ext,
                       QVector<double> stretch, QVector<double> time,
                       QVector<double> tension, double maxforce, bool extsensor,
                       bool timeonx, bool stretchincluded, bool jannitys);

private:
    // Asks for the file and opens it for appending; false on cancel or failure.
    bool openexportfile();
    bool openForAppend(const QString &fileName);
    // Writes the title and data lines to the open file and closes it.
    bool writeOpenFile(const QVector<double> &force, const QVector<double> &force_ext,
                       const QVector<double> &stretch, const QVector<double> &time,
                       const QVector<double> &tension, double maxforce, bool extsensor,
                       bool timeonx, bool stretchincluded, bool jannitys);
    void reportFailure(const QString &reason);

    QFile m_file;
    QString m_suggestedName;
    OperatorPrompts *m_prompts;
};

#endif
