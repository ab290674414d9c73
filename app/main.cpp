#include "mainwindow.h"

#include <QApplication>
#include <QFont>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The forms' fixed geometry fits an 8 pt dialog font of Arial's width;
    // the wider desktop default would clip their texts.
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 8));
    MainWindow window;
    window.showMaximized();
    return application.exec();
}
