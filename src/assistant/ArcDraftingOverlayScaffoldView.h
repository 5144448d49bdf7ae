#pragma once

#include <QWidget>

namespace ovrin {

// The dimmed, rounded card that frames every drafting screen but the writing editor: it fills
// what it is offered and centres its content, at most `maxWidth` wide, between flexible
// spaces of at least `minimumSpace`, and scrolls what is taller than the card.
class ArcDraftingOverlayScaffoldView : public QWidget {
    Q_OBJECT
public:
    static constexpr int cornerRadius = 14;
    static constexpr double fillOpacity = 0.08;
    static constexpr int minimumSpace = 36;
    static constexpr int horizontalPadding = 40;
    static constexpr int verticalPadding = 28;

    // Takes ownership of `content`.
    ArcDraftingOverlayScaffoldView(int maxWidth, QWidget* content, QWidget* parent = nullptr);

    int maxWidth() const { return m_maxWidth; }
    QWidget* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_maxWidth;
    QWidget* m_content;
};

} // namespace ovrin
