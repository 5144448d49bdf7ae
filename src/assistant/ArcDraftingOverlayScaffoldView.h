#pragma once

#include <QWidget>

class QScrollArea;

namespace ovrin {

// The dimmed, rounded card that frames every drafting screen but the writing editor: it fills
// what it is offered and centres its content, at most `maxWidth` wide, between flexible
// spaces of at least `minimumSpace`, and scrolls what is taller than the card. A screen's
// button row is its footer: it stands below the scrolled content, never scrolled away or cut.
class ArcDraftingOverlayScaffoldView : public QWidget {
    Q_OBJECT
public:
    static constexpr int cornerRadius = 14;
    static constexpr double fillOpacity = 0.08;
    static constexpr int minimumSpace = 36;
    static constexpr int horizontalPadding = 40;
    static constexpr int verticalPadding = 28;

    // Takes ownership of `content` and `footer`; the footer stands `footerSpacing` below the content.
    ArcDraftingOverlayScaffoldView(int maxWidth, QWidget* content, QWidget* footer = nullptr, int footerSpacing = 0,
                                   QWidget* parent = nullptr);

    int maxWidth() const { return m_maxWidth; }
    QWidget* content() const { return m_content; }
    QWidget* footer() const { return m_footer; }
    // Where the content scrolls when the card is too low for it.
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_maxWidth;
    QWidget* m_content;
    QWidget* m_footer;
    QScrollArea* m_scroll;
};

} // namespace ovrin
