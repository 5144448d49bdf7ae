#pragma once

#include "ui/SelectorOption.h"
#include "ui/SelectorView.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace ovrin {

// Binds a selector to one enumeration field of a form through the field's labels: the
// selector reads the label of the current case (never its default title), and a chosen text
// sets the first case with that label; an absent or unknown text changes nothing. The
// enumeration gives its cases in order (allCases) and each case's label (text()).
template <class Enum>
class CaseSelector {
public:
    // The label of a case, as the selector shows it.
    static QString label(Enum value) { return value.text(); }

    // The first case whose label equals the text; none for an absent or unknown text.
    static std::optional<Enum> parse(const std::optional<QString>& text)
    {
        if (!text)
            return std::nullopt;
        for (const Enum value : Enum::allCases())
            if (value.text() == *text)
                return value;
        return std::nullopt;
    }

    // The options: every label in case order, each with the description at its position
    // (none past the end of the list).
    static QList<SelectorOption> options(const QList<std::optional<QString>>& descriptions = {})
    {
        QList<SelectorOption> options;
        const QList<Enum> cases = Enum::allCases();
        for (qsizetype i = 0; i < cases.size(); ++i)
            options.append(SelectorOption::make(cases[i].text(), descriptions.value(i)));
        return options;
    }

    // A selector showing `read()` and writing through `write`; it follows the form through
    // `changed` (a signal of `form`), so a write that changes nothing is not echoed.
    template <class Form, class Signal>
    static SelectorView* make(const QString& title, const QList<std::optional<QString>>& descriptions, Form* form,
                              std::function<Enum()> read, std::function<void(Enum)> write, Signal changed,
                              QWidget* parent)
    {
        auto* selector = new SelectorView(title, QStringLiteral("Select"), label(read()), options(descriptions), parent);
        QObject::connect(selector, &SelectorView::selectedValueChanged, selector, [selector, read, write](const QString& text) {
            if (const std::optional<Enum> value = parse(text))
                write(*value);
            // An ignored text leaves the field's label showing.
            selector->setSelectedValue(label(read()));
        });
        QObject::connect(form, changed, selector, [selector, read] { selector->setSelectedValue(label(read())); });
        return selector;
    }
};

} // namespace ovrin
