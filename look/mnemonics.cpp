/*
 * Works through a menu bar level by level: assignIn() collects the letters in use among one list
 * of actions, has marked() choose letters for the rest, then descends into the submenus. Each list
 * starts with its own set of letters, held in lower case.
 */
#include "mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

int mnemonicIndex(const QString &text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (text[i + 1] != QLatin1Char('&'))
                return i + 1;
            // Steps over the second half of "&&", a literal ampersand, so in "A && &B" the result
            // is B's index, 6.
            ++i;
        }
    }
    return -1;
}

void assignIn(const QList<QAction *> &actions)
{
    QString taken;
    // Those that have one keep it, and the others keep off it.
    for (QAction *action : actions) {
        const int index = mnemonicIndex(action->text());
        if (index >= 0)
            taken += action->text()[index].toLower();
    }
    for (QAction *action : actions) {
        if (action->isSeparator() || action->text().isEmpty() || mnemonicIndex(action->text()) >= 0)
            continue;
        action->setText(Mnemonics::marked(action->text(), &taken));
    }
    for (QAction *action : actions) {
        if (QMenu *menu = action->menu())
            assignIn(menu->actions());
    }
}

}

QString Mnemonics::marked(const QString &text, QString *taken)
{
    // With "s" taken, "Save As" becomes "Save &As" in the first pass, while "Save" has no other
    // word start and becomes "S&ave" in the second.
    auto freeAt = [&](int i) { return text[i].isLetterOrNumber() && !taken->contains(text[i].toLower()); };
    int chosen = -1;
    for (int i = 0; i < text.size() && chosen < 0; ++i) {
        if (freeAt(i) && (i == 0 || !text[i - 1].isLetterOrNumber()))
            chosen = i;
    }
    for (int i = 0; i < text.size() && chosen < 0; ++i) {
        if (freeAt(i))
            chosen = i;
    }
    if (chosen < 0)
        return text;
    taken->append(text[chosen].toLower());
    QString result = text;
    result.insert(chosen, QLatin1Char('&'));
    return result;
}

void Mnemonics::assign(QMenuBar *bar)
{
    assignIn(bar->actions());
}
