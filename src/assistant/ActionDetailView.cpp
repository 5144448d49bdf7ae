/*
 * Turns one proposed edit into a small read-only stack of widgets. The static preview() works out
 * a plain Preview value from the action's payload and the current presentation; setAction()
 * compares it with the value last drawn, and rebuild() discards the old content widget and lays
 * out the cards and the note line from the new one. Since redrawing hangs on that comparison,
 * whatever is drawn has to be part of Preview: a detail read from elsewhere could change without
 * the widgets following.
 */
#include "assistant/ActionDetailView.h"

#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "theme/VariableFont.h"
#include "ui/ContinuousCorners.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace ovrin {

namespace {

using Preview = ActionDetailView::Preview;
using TextBlockDetail = ActionDetailView::TextBlockDetail;
using Line = ActionDetailView::Line;

Qt::Alignment alignmentOf(ContentAlignment alignment)
{
    switch (alignment.value()) {
    case ContentAlignment::leading: return Qt::AlignLeading;
    case ContentAlignment::center: return Qt::AlignHCenter;
    case ContentAlignment::trailing: return Qt::AlignTrailing;
    }
    // Reached by a value outside the three cases; it falls back to the leading edge.
    return Qt::AlignLeading;
}

// One text block of a preview, on its own light card.
class TextBlockDetailView : public QLabel {
public:
    explicit TextBlockDetailView(const TextBlockDetail& detail, QWidget* parent = nullptr)
        : QLabel(detail.content, parent)
    {
        setObjectName(QStringLiteral("TextBlockDetailView"));
        // Slide text is shown as typed: without this a label guesses the format, and text that
        // looks like HTML would be rendered as such.
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setMargin(8);
        setAlignment(alignmentOf(detail.alignment) | Qt::AlignVCenter);
        QFont font = VariableFont::editorFont(detail.type);
        font.setStrikeOut(detail.isOld);
        setFont(font);
        QPalette palette = this->palette();
        // Presenter notes are set apart by grey text; the other block types share the normal
        // foreground.
        palette.setColor(QPalette::WindowText, detail.type == BlockType::presenterNotes ? NamedColors::gray()
                                                                                        : NamedColors::simpleForeground());
        setPalette(palette);
        // Setting a policy drops the word wrap's height-for-width; keep it.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // The card is filled before the label draws, or it would cover the text. The inner
            // scope ends this painter first, because QLabel opens its own and a widget takes one
            // active painter at a time.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(ContinuousCorners::roundedRect(rect(), 14), NamedColors::simpleBackground());
        }
        QLabel::paintEvent(event);
    }
};

QLabel* lineLabel(const Line& line, QWidget* parent)
{
    constexpr double size = 14;
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("previewLine"));
    label->setFont(SystemFont::font(size));
    label->setTextFormat(Qt::RichText);
    // The symbol goes in as HTML, so the words next to it must be escaped. The words begin with a
    // space that parts them from the symbol; the accessible name trims it off again.
    label->setText(Icons::inlineHtml(line.symbol, size, NamedColors::label()) + line.text.toHtmlEscaped());
    label->setContentsMargins(4, 0, 4, 4);
    label->setAccessibleName(line.text.trimmed());
    return label;
}

// Builds a preview that consists of text cards alone, with no note line.
Preview textPreview(const char* name, QList<TextBlockDetail> blocks)
{
    return Preview{QString::fromLatin1(name), std::move(blocks), std::nullopt};
}

} // namespace

// Picks the preview by the payload's type at compile time. It changes nothing and draws nothing,
// so it can be called without a widget.
Preview ActionDetailView::preview(const AgentAction& action, const Presentation& presentation)
{
    return std::visit(
        [&](const auto& payload) -> Preview {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, UpdateTextBlock>) {
                // The old block comes first, struck through, then the new one. A field the edit
                // leaves unset falls back to its old value: an edit that sets just newType shows
                // the same words twice, the second time in the new type's font.
                return textPreview("UpdateTextBlockDetailView",
                                   {{payload.oldContent, payload.oldType, payload.oldAlignment, true},
                                    {payload.newContent.value_or(payload.oldContent),
                                     payload.newType.value_or(payload.oldType),
                                     payload.newAlignment.value_or(payload.oldAlignment), false}});
            } else if constexpr (std::is_same_v<T, RemoveTextBlock>) {
                return textPreview("RemoveTextBlockDetailView",
                                   {{payload.oldContent, payload.oldType, payload.oldAlignment, true}});
            } else if constexpr (std::is_same_v<T, CreateTextBlock>) {
                return textPreview("CreateTextBlockDetailView",
                                   {{payload.content, payload.blockType, payload.alignment, false}});
            } else if constexpr (std::is_same_v<T, MoveTextBlock>) {
                Preview shown{QStringLiteral("MoveTextBlockDetailView"), {}, std::nullopt};
                // The payload carries ids and indexes but no text, so the moving block is looked
                // up in the presentation. If the slide or the block is gone, or the block holds no
                // text, no card is added and the direction line still appears.
                if (const std::optional<Slide> slide = presentation.slide(payload.slideId)) {
                    for (const ContentBlock& block : slide->blocks) {
                        if (!block.hasId(payload.blockId))
                            continue;
                        if (const TextBlock* text = block.textBlock())
                            shown.blocks.append({text->content, text->type, text->contentAlignment, false});
                        // The first block with the id ends the search, whether or not it held
                        // text.
                        break;
                    }
                }
                // Index 0 is the top of the slide, so a move from 3 to 1 reads "Move higher" and
                // one from 1 to 3 "Move lower".
                const bool higher = payload.toIndex < payload.fromIndex;
                shown.line = Line{higher ? QStringLiteral("arrow.up") : QStringLiteral("arrow.down"),
                                  QStringLiteral(" Move %1 in slide").arg(higher ? u"higher" : u"lower")};
                return shown;
            } else if constexpr (std::is_same_v<T, AddSlide>) {
                return Preview{QStringLiteral("AddSlideDetailView"),
                               {},
                               Line{QStringLiteral("plus.circle.fill"),
                                    QStringLiteral(" New Slide with %1 Blocks").arg(payload.slide.blocks.size())}};
            } else if constexpr (std::is_same_v<T, RemoveSlide>) {
                Preview shown{QStringLiteral("RemoveSlideDetailView"), {}, std::nullopt};
                // A slide that is no longer in the presentation has no number; the preview then
                // keeps its name and stays without a line.
                if (const auto number = presentation.slideNumber(payload.slideId))
                    shown.line = Line{QStringLiteral("minus.circle.fill"), QStringLiteral(" Delete Slide %1").arg(*number)};
                return shown;
            } else {
                // A payload type added to the variant without a branch above stops the build here
                // instead of being shown as a moved slide.
                static_assert(std::is_same_v<T, MoveSlide>);
                Preview shown{QStringLiteral("MoveSlideDetailView"), {}, std::nullopt};
                if (const auto number = presentation.slideNumber(payload.slideId))
                    shown.line =
                        Line{QStringLiteral("arrow.left.arrow.right"), QStringLiteral(" Moving Slide %1").arg(*number)};
                return shown;
            }
        },
        action.payload());
}

ActionDetailView::ActionDetailView(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("ActionDetailView"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    ContinuousCorners::clip(this, cornerRadius);
    // Draws the still empty preview, so m_content exists from here on. The layout must be in place
    // first, as rebuild() adds to it.
    rebuild();
}

void ActionDetailView::setAction(const AgentAction& action, const Presentation& presentation)
{
    Preview next = preview(action, presentation);
    // An equal preview keeps the present widgets, so repeated calls with unchanged data cost one
    // comparison and cause no flicker.
    if (next == m_preview && m_content)
        return;
    m_preview = std::move(next);
    rebuild();
}

void ActionDetailView::rebuild()
{
    // Deleting the content takes its labels with it and removes it from the layout. On the first
    // call the pointer is null, which delete accepts.
    delete m_content;
    m_content = new QWidget(this);
    m_content->setObjectName(m_preview.name);
    auto* stack = new QVBoxLayout(m_content);
    stack->setContentsMargins(6, 6, 6, 6);
    stack->setSpacing(6);
    // The cards are added in list order, so an update shows the old text above the new.
    for (const TextBlockDetail& block : m_preview.blocks)
        stack->addWidget(new TextBlockDetailView(block, m_content));
    if (m_preview.line)
        stack->addWidget(lineLabel(*m_preview.line, m_content));
    m_layout->addWidget(m_content);
}

} // namespace ovrin
