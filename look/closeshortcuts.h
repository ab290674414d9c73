#ifndef CLOSESHORTCUTS_H
#define CLOSESHORTCUTS_H

class QWidget;

// Esc and Ctrl+W close a secondary window, as Esc closes a dialog; a dialog
// gets Ctrl+W beside its own Esc.
class CloseShortcuts
{
public:
    static void install(QWidget *window);
};

#endif
