#ifndef RECENTANSWER_H
#define RECENTANSWER_H

#include "webresponse.h"

#include <QElapsedTimer>
#include <QMutex>

#include <functional>

// An answer that every open page asks for each second, made at most once a
// while and handed meanwhile to all that ask: fifty browsers cost the
// archive what one does. Shared by the server's threads.
class RecentAnswer
{
public:
    explicit RecentAnswer(int maxAgeMs) : m_maxAgeMs(maxAgeMs) {}

    // The answer kept while it is younger than the age, else the one `make`
    // gives; only a success is kept. Those who ask while it is made wait for it.
    WebResponse get(const std::function<WebResponse()> &make);

private:
    const int m_maxAgeMs;
    QMutex m_mutex;
    QElapsedTimer m_made;
    WebResponse m_answer;
};

#endif
