#pragma once

#include "platform/Prompter.h"

#include <QList>

#include <qcorotimer.h>

#include <chrono>

namespace ovrin::test {

// Answers alerts from a script (the first button once the script is used up), each after
// `delay` (a person reading the question), and keeps every alert it was asked.
class ScriptedPrompter : public Prompter {
public:
    explicit ScriptedPrompter(QList<int> answers = {}, std::chrono::milliseconds delay = {})
        : m_answers(std::move(answers)), m_delay(delay)
    {
    }

    QCoro::Task<int> ask(Alert alert) override
    {
        asked.append(alert);
        if (m_delay.count() > 0)
            co_await QCoro::sleepFor(m_delay);
        co_return m_answers.isEmpty() ? 0 : m_answers.takeFirst();
    }

    QList<Alert> asked;

private:
    QList<int> m_answers;
    std::chrono::milliseconds m_delay;
};

} // namespace ovrin::test
