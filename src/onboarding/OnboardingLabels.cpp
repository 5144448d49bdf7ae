/*
 * Makes the word-wrapping labels of the steps, escaping text where markup is used and turning
 * markup off elsewhere.
 */
#include "onboarding/OnboardingLabels.h"

#include "platform/NamedColors.h"
#include "theme/SystemFont.h"

#include <QLabel>

namespace ovrin::OnboardingLabels {

QLabel* heading(const QString& plain, const QString& accented, const QColor& accent)
{
    // Escaping comes first, or the inserted breaks would be escaped too: "A\nB" becomes "A<br>B".
    const auto html = [](const QString& text) { return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")); };
    // Both values go into one arg() call, so a "%1" inside the accented text is not replaced.
    auto* label = new QLabel(html(plain) + QStringLiteral("<span style=\"color:%1\">%2</span>").arg(accent.name(), html(accented)));
    label->setTextFormat(Qt::RichText);
    label->setFont(SystemFont::font(SystemFont::size(SystemFont::Style::largeTitle), QFont::Bold));
    label->setWordWrap(true);
    return label;
}

QLabel* body(const QString& text, double size, int weight)
{
    auto* label = new QLabel(text);
    // Without this, QLabel would guess the format and could render text that looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(SystemFont::font(size, weight));
    label->setWordWrap(true);
    return label;
}

} // namespace ovrin::OnboardingLabels
