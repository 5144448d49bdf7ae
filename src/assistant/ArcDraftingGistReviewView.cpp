/*
 * Builds a read-only screen with a title, a centred text and two buttons, and hands both button
 * callbacks straight to the button row without keeping them. The text label is the only store of
 * the gist, so reading it and replacing it both go through that label.
 */
#include "assistant/ArcDraftingGistReviewView.h"

#include "assistant/ArcDraftingOverlayScaffoldView.h"
#include "assistant/ArcDraftingReviewParts.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/CappedWidthBox.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ovrin {

ArcDraftingGistReviewView::ArcDraftingGistReviewView(const QString& gist, std::function<void()> onNotQuite,
                                                     std::function<void()> onLooksRight, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("arcDraftingGistReview"));
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(28);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(18);
    texts->addWidget(ArcDraftingReviewParts::title(QStringLiteral("This is what you're trying to say")));
    m_gist = new QLabel(gist);
    m_gist->setObjectName(QStringLiteral("gistText"));
    // Without this the label would guess the format, and a gist holding something like <b>plan</b>
    // could lose its tags and turn bold; here it shows as typed.
    m_gist->setTextFormat(Qt::PlainText);
    m_gist->setFont(SystemFont::font(16));
    m_gist->setWordWrap(true);
    m_gist->setAlignment(Qt::AlignHCenter);
    QPalette palette = m_gist->palette();
    palette.setColor(QPalette::WindowText, NamedColors::simpleForeground());
    m_gist->setPalette(palette);
    // Capped by the box, not by a maximum width: a layout measures a wrapped label's height at
    // the full width it offers, so a label narrower than that would lose its last lines.
    texts->addWidget(new CappedWidthBox(textMaxWidth, m_gist));
    stack->addLayout(texts);

    // The row reports both buttons through pointers, but only "Looks right" is kept, for
    // looksRightButton(); this one is needed no longer than the constructor.
    QPushButton* notQuite = nullptr;
    QWidget* buttons = ArcDraftingReviewParts::buttonRow(QStringLiteral("Not quite"), QStringLiteral("notQuite"),
                                                         std::move(onNotQuite), std::move(onLooksRight), this,
                                                         &notQuite, &m_looksRight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ArcDraftingOverlayScaffoldView(maxWidth, content, buttons, stack->spacing()));
}

QString ArcDraftingGistReviewView::gist() const { return m_gist->text(); }

// Replaces the text in place and calls neither callback, so the owner can update a screen that is
// already showing.
void ArcDraftingGistReviewView::setGist(const QString& gist) { m_gist->setText(gist); }

} // namespace ovrin
