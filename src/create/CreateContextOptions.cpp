/*
 * Builds the fixed answer lists behind the chips of the context sentence and finds the phrase for
 * a stored motivation. Each list is a function-local static, built on the first call and returned
 * by reference afterwards, so the ids drawn for its rows hold for the rest of the run. A row pairs
 * the text shown with the value kept in the answers. The two differ in several lists, so a lookup
 * compares the stored value and hands back the display text.
 */
#include "create/CreateContextOptions.h"

#include "create/DurationOption.h"
#include "model/PresentationDuration.h"

namespace ovrin {

namespace {

// Draws a new id on every call, so two rows with the same texts still compare unequal. The lists
// therefore have to be built once and shared, not rebuilt for each caller.
CreateInlineChipOption option(const QString& displayText, const QString& storedValue,
                              std::optional<QString> description = std::nullopt)
{
    return CreateInlineChipOption{QUuid::createUuid(), displayText, storedValue, std::move(description)};
}

// Options whose display text is their stored value.
QList<CreateInlineChipOption> plainOptions(const QStringList& values)
{
    QList<CreateInlineChipOption> options;
    for (const QString& value : values)
        options.append(option(value, value));
    return options;
}

} // namespace

const QList<CreateInlineChipOption>& CreateContextOptions::durationOptions()
{
    static const QList<CreateInlineChipOption> options = [] {
        QList<CreateInlineChipOption> list;
        // The stored value is the duration's own text(), which the context step compares again to
        // turn a chosen row back into a duration.
        for (const PresentationDuration duration : PresentationDuration::allCases())
            list.append(option(duration.text(), duration.text(), DurationOption(duration).description));
        return list;
    }();
    return options;
}

const QList<CreateInlineChipOption>& CreateContextOptions::groupSizeOptions()
{
    // The chip shows the short range and the answers keep the longer form: choosing "1-10" stores
    // "Small (1-10)".
    static const QList<CreateInlineChipOption> options = {
        option(QStringLiteral("1-10"), QStringLiteral("Small (1-10)")),
        option(QStringLiteral("11-50"), QStringLiteral("Medium (11-50)")),
        option(QStringLiteral("50-100"), QStringLiteral("Large (50-100)")),
        option(QStringLiteral("100+"), QStringLiteral("Extra Large (100+)")),
        option(QStringLiteral("?"), QStringLiteral("Unknown")),
    };
    return options;
}

const QList<CreateInlineChipOption>& CreateContextOptions::mainRoleOptions()
{
    // The third row is shown spelled right; its stored value keeps the documents' spelling.
    static const QList<CreateInlineChipOption> options = {
        option(QStringLiteral("Decision Makers"), QStringLiteral("Decision Makers"), QStringLiteral("Investors, execs, managers")),
        option(QStringLiteral("Learners"), QStringLiteral("Learners"), QStringLiteral("Students, trainees, curious public")),
        option(QStringLiteral("Practitioners"), QStringLiteral("Practicioners"), QStringLiteral("Developers, creatives, professionals")),
        option(QStringLiteral("Supporters/Advocates"), QStringLiteral("Supporters/Advocates"), QStringLiteral("Team members, fans, employees")),
        option(QStringLiteral("Mixed/Other"), QStringLiteral("Mixed/Other")),
    };
    return options;
}

const QList<CreateInlineChipOption>& CreateContextOptions::ageGroupOptions()
{
    static const QList<CreateInlineChipOption> options = [] {
        // Only this row differs from its stored value, by one space: "< 18" is shown and "<18" is
        // stored. Comparisons are exact, so the two are not interchangeable.
        QList<CreateInlineChipOption> list{option(QStringLiteral("< 18"), QStringLiteral("<18"))};
        list.append(plainOptions({QStringLiteral("18-24"), QStringLiteral("25-34"), QStringLiteral("35-44"),
                                  QStringLiteral("45-54"), QStringLiteral("55-64"), QStringLiteral("65+")}));
        return list;
    }();
    return options;
}

const QList<CreateInlineChipOption>& CreateContextOptions::knowledgeLevelOptions()
{
    static const QList<CreateInlineChipOption> options =
        plainOptions({QStringLiteral("None"), QStringLiteral("Basic"), QStringLiteral("Advanced"), QStringLiteral("Mixed")});
    return options;
}

const QList<CreateInlineChipOption>& CreateContextOptions::motivationOptions()
{
    // The order of the rows counts where a stored value repeats: motivationDisplayLabel gives the
    // earlier phrase, so "Solve a Problem" comes back as "fix something that's not working" and
    // not as "make a decision".
    static const QList<CreateInlineChipOption> options = {
        option(QStringLiteral("fix something that's not working"), QStringLiteral("Solve a Problem")),
        option(QStringLiteral("get better at something specific"), QStringLiteral("Learn New Skills")),
        option(QStringLiteral("understand something confusing"), QStringLiteral("Learn New Skills")),
        option(QStringLiteral("save time or effort"), QStringLiteral("Save Time/Money")),
        option(QStringLiteral("make a decision"), QStringLiteral("Solve a Problem")),
        option(QStringLiteral("stay relevant / up to date"), QStringLiteral("Stay Updated")),
        option(QStringLiteral("feel inspired or energized"), QStringLiteral("Get Inspired")),
        option(QStringLiteral("Be Entertained").toLower(), QStringLiteral("Be Entertained")),
        option(QStringLiteral("something else"), QStringLiteral("Other")),
    };
    return options;
}

std::optional<QString> CreateContextOptions::motivationDisplayLabel(const QString& storedValue)
{
    // The comparison is case-sensitive: "Learn New Skills" gives "get better at something
    // specific", while "learn new skills" gives none.
    for (const CreateInlineChipOption& option : motivationOptions()) {
        if (option.storedValue == storedValue)
            return option.displayText;
    }
    return std::nullopt;
}

} // namespace ovrin
