/*
 * Sets the application font and a widget's palette. paintGradient takes its colour from the
 * palette that applyBaseColour installs, so it must run second, or the gradient is replaced.
 */
#include "windowlook.h"

#include <QApplication>
#include <QFont>
#include <QLinearGradient>
#include <QPalette>
#include <QWidget>

namespace WindowLook {

void useProgramFont()
{
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 8));
}

void applyBaseColour(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    widget->setPalette(QPalette(QColor(165, 193, 228, 255)));
}

void paintGradient(QWidget *widget)
{
    QPalette palette = widget->palette();
    const QColor buttonColour = palette.button().color();
    QLinearGradient gradient(0, 0, 0, 1);
    // Coordinates 0 to 1 span the whole device, so the gradient follows its height.
    gradient.setCoordinateMode(QGradient::StretchToDeviceMode);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(0.7, buttonColour);
    gradient.setColorAt(1, buttonColour);
    palette.setBrush(QPalette::Window, QBrush(gradient));
    widget->setPalette(palette);
}

}
