#pragma once

#include <QString>

#include <functional>

class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace ovrin {

// What the gist and flow reviews share: their centred title and their button row.
namespace ArcDraftingReviewParts {

QLabel* title(const QString& text);
// The secondary button at the leading edge and "Looks right" at the trailing edge, each
// running its action; the new buttons come back through the pointers.
QBoxLayout* buttonRow(const QString& secondaryTitle, const QString& secondaryName, std::function<void()> onSecondary,
                      std::function<void()> onLooksRight, QWidget* owner, QPushButton** secondary,
                      QPushButton** primary);

} // namespace ArcDraftingReviewParts

} // namespace ovrin
