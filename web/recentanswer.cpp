/*
 * Keeps the last success under one lock; a failure goes to its caller alone, and the next one
 * tries again.
 */
#include "recentanswer.h"

#include <QMutexLocker>

WebResponse RecentAnswer::get(const std::function<WebResponse()> &make)
{
    QMutexLocker lock(&m_mutex);
    if (m_made.isValid() && m_made.elapsed() < m_maxAgeMs)
        return m_answer;
    WebResponse answer = make();
    if (answer.status == 200) {
        m_answer = answer;
        m_made.start();
    }
    return answer;
}
