#pragma once

#include "platform/Prompter.h"

#include <QList>

namespace ovrin::test {

// Answers alerts from a script (the first button once the script is used up) and keeps
// every alert it was asked.
class ScriptedPrompter : public Prompter {
public:
    explicit ScriptedPrompter(QList<int> answers = {}) : m_answers(std::move(answers)) {}

    QCoro::Task<int> ask(Alert alert) override
    {
        asked.append(alert);
        co_return m_answers.isEmpty() ? 0 : m_answers.takeFirst();
    }

    QList<Alert> asked;

private:
    QList<int> m_answers;
};

} // namespace ovrin::test
