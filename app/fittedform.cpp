#include "fittedform.h"

#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QScrollArea>
#include <QStatusBar>

FittedForm::FittedForm(QMainWindow *window, QWidget *form, QSize drawnFor)
    : QObject(window), m_window(window), m_form(form), m_drawnFor(drawnFor)
{
    // Taken first: a new central widget would delete the old one.
    window->takeCentralWidget();
    auto *scrollArea = new QScrollArea;
    scrollArea->setObjectName(QStringLiteral("formScrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    // The window's gradient shows through, as it did behind the form alone.
    scrollArea->viewport()->setAutoFillBackground(false);
    scrollArea->setWidgetResizable(true);
    scrollArea->setWidget(form);
    window->setCentralWidget(scrollArea);
    form->installEventFilter(this);
    update();
}

void FittedForm::stretch(QWidget *widget, QPoint place, int width)
{
    m_stretching = widget;
    m_place = place;
    m_rightMargin = m_drawnFor.width() - place.x() - width;
    placeStretching();
}

void FittedForm::update()
{
    const int statusHeight = m_window->statusBar()->sizeHint().height();
    const QSize least(m_drawnFor.width(), m_drawnFor.height() - menuHeight() - statusHeight);
    m_form->setMinimumSize(least);
    m_form->resize(m_form->size().expandedTo(least));
    placeStretching();
}

QPixmap FittedForm::grabStretching(QSize size)
{
    // A hidden window's form takes its pending resize while the grab paints;
    // the widget keeps the size asked for until the grab is done.
    m_grabbing = true;
    const QRect placed = m_stretching->geometry();
    m_stretching->resize(size);
    const QPixmap picture = m_stretching->grab(QRect(QPoint(0, 0), size));
    m_stretching->setGeometry(placed);
    m_grabbing = false;
    placeStretching();
    return picture;
}

int FittedForm::menuHeight() const
{
    const QWidget *menu = m_window->menuWidget();
    return menu ? menu->sizeHint().height() : 0;
}

void FittedForm::placeStretching()
{
    if (!m_stretching || m_grabbing)
        return;
    // In the form's coordinates, which begin below the menu bar.
    const QPoint topLeft(m_place.x(), m_place.y() - menuHeight());
    m_stretching->setGeometry(topLeft.x(), topLeft.y(), m_form->width() - m_rightMargin - topLeft.x(),
                              m_form->height() - topLeft.y());
}

bool FittedForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form && event->type() == QEvent::Resize)
        placeStretching();
    return QObject::eventFilter(watched, event);
}
