/*
 * Builds the wizard's entry for one talk length: the length's text, a symbol name and a short
 * description chosen by a switch.
 */
#include "create/DurationOption.h"

namespace ovrin {

DurationOption::DurationOption(PresentationDuration length) : id(QUuid::createUuid()), duration(length.text())
{
    // There is no default branch, so a length without a case here would keep an empty symbol and
    // description. Add a case when PresentationDuration grows; the description also takes part in
    // equality.
    switch (length.value()) {
    case PresentationDuration::thirtySeconds:
        icon = QStringLiteral("bolt.fill");
        description = QStringLiteral("Elevator pitch");
        break;
    case PresentationDuration::fiveMinutes:
        icon = QStringLiteral("play.circle.fill");
        description = QStringLiteral("Demo or teaser");
        break;
    case PresentationDuration::fifteenMinutes:
        icon = QStringLiteral("mic.fill");
        description = QStringLiteral("TED-style talk");
        break;
    case PresentationDuration::thirtyMinutes:
        icon = QStringLiteral("chart.bar.horizontal.page.fill");
        description = QStringLiteral("Workshop or investor deck");
        break;
    case PresentationDuration::overOneHour:
        icon = QStringLiteral("person.3.sequence.fill");
        description = QStringLiteral("Keynote or training");
        break;
    }
}

} // namespace ovrin
