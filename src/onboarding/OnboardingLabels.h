#pragma once

#include <QColor>
#include <QString>

class QLabel;

namespace ovrin {

// The texts of the onboarding steps, in one look.
namespace OnboardingLabels {
// A bold large title whose second part is drawn in the accent: "Your " + "backstage pass".
QLabel* heading(const QString& plain, const QString& accented, const QColor& accent);
// A line of body text at a size in points.
QLabel* body(const QString& text, double size, int weight = 400);
} // namespace OnboardingLabels

} // namespace ovrin
