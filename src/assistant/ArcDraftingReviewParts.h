#pragma once

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace ovrin {

// What the gist and flow reviews share: their centred title and their button row.
namespace ArcDraftingReviewParts {

QLabel* title(const QString& text);
// The secondary button at the leading edge and "Looks right" at the trailing edge, each
// running its action; on a card too narrow for both side by side they stand one above the
// other, as wide as the card. The new buttons come back through the pointers.
QWidget* buttonRow(const QString& secondaryTitle, const QString& secondaryName, std::function<void()> onSecondary,
                      std::function<void()> onLooksRight, QWidget* owner, QPushButton** secondary,
                      QPushButton** primary);

} // namespace ArcDraftingReviewParts

} // namespace ovrin
