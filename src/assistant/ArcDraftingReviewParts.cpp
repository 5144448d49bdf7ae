/*
 * Builds the parts that review screens put around their content: a centred, wrapping title label
 * and a row holding a secondary button and "Looks right". The buttons sit in a private widget that
 * does its own layout, because its shape depends on the width it gets. Its size methods and its
 * resize handler share one width test, so the height reported to a parent layout matches the
 * arrangement then drawn. Clicks run the caller's callbacks through the error boundary, for as
 * long as the owner object lives.
 */
#include "assistant/ArcDraftingReviewParts.h"

#include "platform/ErrorBoundary.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/ButtonStyles.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace ovrin::ArcDraftingReviewParts {

QLabel* title(const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("reviewTitle"));
    label->setFont(SystemFont::font(28, QFont::DemiBold));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, NamedColors::simpleForeground());
    label->setPalette(palette);
    return label;
}

namespace {

// Two buttons side by side, leading and trailing, where both fit at their width; else stacked.
class ButtonRow : public QWidget {
public:
    // Takes both buttons as children, so they are deleted with the row. The size policy must carry
    // the height-for-width flag, since a parent layout goes by the policy when it decides whether
    // to ask for heightForWidth.
    ButtonRow(QPushButton* leading, QPushButton* trailing) : m_leading(leading), m_trailing(trailing)
    {
        leading->setParent(this);
        trailing->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override
    {
        const QSize a = m_leading->sizeHint(), b = m_trailing->sizeHint();
        return {a.width() + spacing + b.width(), std::max(a.height(), b.height())};
    }
    QSize minimumSizeHint() const override
    {
        // The narrowest useful row is as wide as the wider button, with the height that belongs to
        // that width, normally the stacked one.
        const int width = std::max(m_leading->minimumSizeHint().width(), m_trailing->minimumSizeHint().width());
        return {width, heightForWidth(width)};
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const QSize a = m_leading->sizeHint(), b = m_trailing->sizeHint();
        // With hints of 150x50 and 180x50, a width of 338 (150 + 8 + 180) gives height 50, while
        // 337 stacks them at 50 + 8 + 50 = 108.
        return sideBySide(width) ? std::max(a.height(), b.height()) : a.height() + spacing + b.height();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        const QSize a = m_leading->sizeHint(), b = m_trailing->sizeHint();
        if (sideBySide(width())) {
            const int height = std::max(a.height(), b.height());
            // The lower button is centred against the taller one: heights of 44 and 50 put it at y
            // = 3.
            m_leading->setGeometry(0, (height - a.height()) / 2, a.width(), a.height());
            m_trailing->setGeometry(width() - b.width(), (height - b.height()) / 2, b.width(), b.height());
        } else {
            m_leading->setGeometry(0, 0, width(), a.height());
            m_trailing->setGeometry(0, a.height() + spacing, width(), b.height());
        }
    }

private:
    static constexpr int spacing = 8;
    bool sideBySide(int width) const { return width >= sizeHint().width(); }

    QPushButton* m_leading;
    QPushButton* m_trailing;
};

} // namespace

// Both out pointers are written without a check, so they must not be null. The row is returned
// without a parent, and the caller has to place or delete it.
QWidget* buttonRow(const QString& secondaryTitle, const QString& secondaryName, std::function<void()> onSecondary,
                   std::function<void()> onLooksRight, QWidget* owner, QPushButton** secondary, QPushButton** primary)
{
    *secondary = new QPushButton(secondaryTitle);
    (*secondary)->setObjectName(secondaryName);
    ButtonStyles::apply(*secondary, ButtonStyles::Kind::glass, ButtonStyles::Size::extraLarge);
    *primary = new QPushButton(QStringLiteral("Looks right"));
    (*primary)->setObjectName(QStringLiteral("looksRight"));
    ButtonStyles::apply(*primary, ButtonStyles::Kind::glassProminent, ButtonStyles::Size::extraLarge,
                        NamedColors::curtainRed());
    auto* row = new ButtonRow(*secondary, *primary);
    // The owner is the connection's context: once it is destroyed, a click no longer reaches the
    // action.
    QObject::connect(*secondary, &QPushButton::clicked, owner,
                     ErrorBoundary::guarded(secondaryTitle, [action = std::move(onSecondary)] {
                         // An empty std::function throws when called, so a missing action is
                         // skipped.
                         if (action)
                             action();
                     }));
    QObject::connect(*primary, &QPushButton::clicked, owner,
                     ErrorBoundary::guarded(QStringLiteral("Looks right"), [action = std::move(onLooksRight)] {
                         if (action)
                             action();
                     }));
    return row;
}

} // namespace ovrin::ArcDraftingReviewParts
