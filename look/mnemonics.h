#ifndef MNEMONICS_H
#define MNEMONICS_H

class QMenuBar;
class QString;

// Gives every menu of a bar and every entry of a menu an Alt mnemonic of its
// own, chosen from its text in the language shown: a word's first letter
// where it is free, else another letter of the text. Texts that already
// have one keep it.
class Mnemonics
{
public:
    static void assign(QMenuBar *bar);
    // The text with "&" before its first letter not in `taken`, which gets it.
    static QString marked(const QString &text, QString *taken);
};

#endif
