#ifndef WINDOWLOOK_H
#define WINDOWLOOK_H

class QWidget;

// The common look of every window of the program: a light blue base colour
// that the background gradient fades into.
namespace WindowLook {

// The application's font, which the forms' fixed geometry fits: an 8 pt
// dialog font of Arial's width (the wider desktop default would clip).
void useProgramFont();

// Background auto-fill and a palette built from RGB (165, 193, 228).
void applyBaseColour(QWidget *widget);

// Vertical gradient from white at the top to the palette's button colour
// at 70 % of the height, set as the window brush of all colour groups.
void paintGradient(QWidget *widget);

}

#endif
