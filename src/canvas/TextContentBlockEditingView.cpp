#include "canvas/TextContentBlockEditingView.h"

#include "canvas/TextEditingRules.h"
#include "editor/PresentationViewModel.h"
#include "editor/SlideViewModel.h"
#include "platform/Preferences.h"
#include "platform/Log.h"
#include "platform/NamedColors.h"
#include "platform/NotificationCenter.h"
#include "platform/Notifications.h"
#include "ui/EnhancedTextField.h"
#include "ui/FocusIndicator.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace ovrin {

namespace {

QString alignmentName(ContentAlignment alignment)
{
    switch (alignment.value()) {
    case ContentAlignment::leading: return QStringLiteral("leading");
    case ContentAlignment::center: return QStringLiteral("center");
    case ContentAlignment::trailing: return QStringLiteral("trailing");
    }
    return QStringLiteral("leading");
}

} // namespace

TextContentBlockEditingView::TextContentBlockEditingView(TextBlock block, Binding<Slide> slide,
                                                         std::optional<CanvasLayout> layout, QFont font,
                                                         bool isNewlyCreated,
                                                         std::optional<QColor> textColor,
                                                         std::optional<QColor> placeholderColor,
                                                         SlideViewModel& viewModel,
                                                         const PresentationViewModel& presentationViewModel,
                                                         QWidget* parent)
    : QWidget(parent)
    , m_block(std::move(block))
    , m_slide(std::move(slide))
    , m_layout(layout)
    , m_font(std::move(font))
    , m_textColor(textColor)
    , m_placeholderColor(placeholderColor)
    , m_viewModel(viewModel)
    , m_presentationViewModel(presentationViewModel)
{
    setObjectName(QStringLiteral("textContentBlockEditingView"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_field = new EnhancedTextField(
        placeholder(m_block.type), m_block.content, m_block.type, [this](bool wasEmpty) { handleBackspace(wasEmpty); },
        [this] { handleSubmit(); }, this);
    m_field->setObjectName(identity());
    m_field->setFocusPolicy(Qt::ClickFocus);
    m_field->setFont(m_font);
    // Typing into a block that already has text continues it.
    m_field->moveCursor(QTextCursor::End);
    m_field->setTextAlignment(m_block.contentAlignment);
    m_field->setPlaceholderColor(m_placeholderColor);
    applyTextColor();
    m_field->installEventFilter(this);
    connect(m_field, &EnhancedTextField::textEdited, this, &TextContentBlockEditingView::handleTextChange);
    connect(m_field, &QTextEdit::textChanged, this, &TextContentBlockEditingView::reportHeight);

    // An undo or redo of this block's document ends its typing, the keys staying with its
    // block; one in another window leaves the typing there alone.
    NotificationCenter::shared().observe(Notifications::undoRedoPerformed, this, [this](const QVariantMap& userInfo) {
        if (Notifications::payloadValue<QUuid>(userInfo, Notifications::documentIdKey)
            == m_presentationViewModel.documentId())
            endTyping();
    });
    setupEditingMode(isNewlyCreated);
}

TextContentBlockEditingView::~TextContentBlockEditingView()
{
    NotificationCenter::shared().removeObserver(this);
    // Taken away with the keyboard: the field's own focus-out never comes.
    if (m_viewModel.textFieldFocusedBlockId() == m_block.id && m_field->hasFocus())
        m_viewModel.setTextFieldFocusedBlockId(std::nullopt);
}

bool TextContentBlockEditingView::smartFormatting()
{
    return Preferences().smartFormatting();
}

qint64 TextContentBlockEditingView::enterBehavior()
{
    return Preferences().enterBehaviour();
}

QString TextContentBlockEditingView::placeholder(BlockType type)
{
    switch (type.value()) {
    case BlockType::h1: return tr("Enter a title...");
    case BlockType::h2: return tr("Enter a heading...");
    case BlockType::h3: return tr("Enter a subtitle...");
    case BlockType::body: return tr("Start typing here...");
    case BlockType::quote: return tr("Enter a quote or callout...");
    case BlockType::presenterNotes: return tr("Write your speaker notes...");
    case BlockType::image: return tr("Select an image...");
    case BlockType::table: return tr("Edit table...");
    }
    return {};
}

QString TextContentBlockEditingView::identity() const
{
    return QStringLiteral("textfield-") + m_block.id.toString(QUuid::WithoutBraces).toUpper() + u'-'
         + alignmentName(m_block.contentAlignment);
}

void TextContentBlockEditingView::setupEditingMode(bool isNewlyCreated)
{
    m_editingText = m_block.content;
    m_wasEmptyOnLastChange = m_editingText.isEmpty();
    qCDebug(logCanvas).noquote() << (QStringLiteral("[TextContentBlock] setupEditingMode - editingText: '") + loggedText(m_editingText)
            + QStringLiteral("', wasEmptyOnLastChange: ") + (m_wasEmptyOnLastChange ? QStringLiteral("true") : QStringLiteral("false")));
    if (isNewlyCreated) {
        // The field takes the keys the moment it shows, inside the click or key that made the
        // block: keys already queued behind that event (a person typing straight on, the more
        // so while the window catches up after a dialog) reach it, not the canvas, where a
        // letter would be taken for a shortcut.
        m_focusWhenShown = true;
        m_viewModel.setNewlyCreatedBlockId(std::nullopt);
    }
}

void TextContentBlockEditingView::setBlock(const TextBlock& block)
{
    const bool restyled = block.type != m_block.type;
    const bool realigned = block.contentAlignment != m_block.contentAlignment;
    m_block = block;
    if (restyled) {
        m_field->setBlockType(block.type);
        // The type would set the field in its editor font.
        m_field->setFont(m_font);
        m_field->setPlaceholder(placeholder(block.type));
        applyTextColor();
    }
    if (realigned)
        m_field->setTextAlignment(block.contentAlignment);
    m_field->setObjectName(identity());
    // Shown only: writing it back would record the restored state and end the redo history.
    if (block.content != m_editingText) {
        m_editingText = block.content;
        m_field->showText(block.content);
    }
    reportHeight();
}

void TextContentBlockEditingView::setTextFont(const QFont& font)
{
    if (font == m_font)
        return;
    m_font = font;
    m_field->setFont(font);
    m_field->updateGeometry();
    reportHeight();
}

void TextContentBlockEditingView::setHorizontalPadding(int padding)
{
    if (padding == m_horizontalPadding)
        return;
    m_horizontalPadding = padding;
    m_field->setGeometry(rect().marginsRemoved(fieldMargins()));
    updateGeometry();
    reportHeight();
}

void TextContentBlockEditingView::setColors(std::optional<QColor> textColor, std::optional<QColor> placeholderColor)
{
    m_textColor = textColor;
    m_placeholderColor = placeholderColor;
    m_field->setPlaceholderColor(placeholderColor);
    applyTextColor();
}

void TextContentBlockEditingView::applyTextColor()
{
    if (m_textColor)
        m_field->setTextColor(m_textColor);
    else
        m_field->setTextColor(m_block.type == BlockType::presenterNotes ? NamedColors::gray()
                                                                        : NamedColors::simpleForeground());
}

void TextContentBlockEditingView::scheduleFocus()
{
    QTimer::singleShot(0, this, [this] { m_field->setFocus(Qt::OtherFocusReason); });
}

void TextContentBlockEditingView::startEditing(const QPoint& at)
{
    m_field->setTextCursor(m_field->cursorForPosition(m_field->viewport()->mapFrom(this, at)));
    m_field->setFocus(Qt::MouseFocusReason);
}

void TextContentBlockEditingView::startEditingAtEnd()
{
    m_field->moveCursor(QTextCursor::End);
    m_field->setFocus(Qt::ShortcutFocusReason);
}

void TextContentBlockEditingView::handleTextChange(const QString& newText)
{
    const QString oldText = m_editingText;
    m_editingText = newText;
    if (smartFormatting()) {
        if (const std::optional<TextEditingRules::Prefix> prefix =
                TextEditingRules::detectMarkdownPrefix(oldText, newText)) {
            m_editingText = prefix->text;
            m_field->setText(prefix->text);
            write(prefix->text, prefix->type);
            return;
        }
    }
    write(newText);
}

void TextContentBlockEditingView::write(const QString& text, std::optional<BlockType> type)
{
    Slide slide = m_slide.get();
    m_viewModel.updateTextContent(slide, m_block.id, text);
    if (type)
        m_viewModel.setTextBlockType(slide, m_block.id, *type);
    m_slide.set(slide);
    // The view model's smart formatting may have taken a line prefix off the whole text, and
    // an edit past what can be saved is taken back: the field shows what the block now holds.
    for (const ContentBlock& block : m_slide.get().blocks) {
        const TextBlock* written = block.id() == m_block.id ? block.textBlock() : nullptr;
        if (written && written->content != m_editingText) {
            m_editingText = written->content;
            m_field->setText(written->content);
        }
    }
}

void TextContentBlockEditingView::handleSubmit()
{
    const std::optional<TextEditingRules::Submit> submit =
        TextEditingRules::submit(m_editingText, enterBehavior());
    if (!submit)
        return;
    if (submit->text != m_editingText) {
        m_editingText = submit->text;
        m_field->setText(submit->text);
        write(submit->text);
    }
    if (submit->addBlockAfter) {
        // After the key's handler: the new block takes the focus, and this editor may go.
        QTimer::singleShot(0, this, [binding = m_slide, &viewModel = m_viewModel, id = m_block.id] {
            Slide slide = binding.get();
            viewModel.addContentBlock(slide, BlockType::body, id, true);
            binding.set(slide);
        });
    }
    if (submit->refocus)
        scheduleFocus();
}

void TextContentBlockEditingView::handleBackspace(bool wasEmpty)
{
    if (!wasEmpty)
        return;
    // The write deletes this view with its block: nothing of it may be used during or after.
    QTimer::singleShot(0, this, [binding = m_slide, &viewModel = m_viewModel, id = m_block.id] {
        Slide slide = binding.get();
        viewModel.removeBlock(slide, id);
        binding.set(slide);
    });
}

void TextContentBlockEditingView::handleFocusChange(bool focused)
{
    if (focused)
        m_viewModel.setTextFieldFocusedBlockId(m_block.id);
    else if (m_viewModel.textFieldFocusedBlockId() == m_block.id)
        m_viewModel.setTextFieldFocusedBlockId(std::nullopt);
}

bool TextContentBlockEditingView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        handleFocusChange(event->type() == QEvent::FocusIn);
    // Escape ends the typing and leaves the block selected as a whole, for Copy and Cut of the
    // block.
    if (watched == m_field && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        endTyping();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TextContentBlockEditingView::endTyping()
{
    // Also in a window that is not the active one, whose focus comes back to it.
    if (m_field->window()->focusWidget() != m_field)
        return;
    // The keyboard goes to the block around the field, which shows it has them.
    FocusIndicator::focusHolder(m_field);
}

// The field's own document margin is taken from the padding, so the text stays where the
// display form draws it when the block takes the focus.
QMargins TextContentBlockEditingView::fieldMargins() const
{
    const int inner = int(m_field->document()->documentMargin());
    const int across = std::max(m_horizontalPadding - inner, 0);
    return {across, verticalPadding - inner, across, verticalPadding - inner};
}

int TextContentBlockEditingView::heightForWidth(int width) const
{
    const QMargins margins = fieldMargins();
    return m_field->heightForWidth(std::max(width - margins.left() - margins.right(), 1)) + margins.top()
         + margins.bottom();
}

QSize TextContentBlockEditingView::sizeHint() const
{
    const int width = std::max(this->width(), EnhancedTextField::unlaidOutWidth + 2 * m_horizontalPadding);
    return {width, heightForWidth(width)};
}

void TextContentBlockEditingView::resizeEvent(QResizeEvent*)
{
    m_field->setGeometry(rect().marginsRemoved(fieldMargins()));
    reportHeight();
}

// A size given while the view was hidden does not always arrive as a resize event when it
// is shown, so the field is placed again then.
void TextContentBlockEditingView::showEvent(QShowEvent*)
{
    m_field->setGeometry(rect().marginsRemoved(fieldMargins()));
    if (std::exchange(m_focusWhenShown, false))
        m_field->setFocus(Qt::OtherFocusReason);
}

void TextContentBlockEditingView::reportHeight()
{
    const int height = heightForWidth(width());
    if (height == m_lastHeight)
        return;
    m_lastHeight = height;
    Q_EMIT contentHeightChanged();
}

} // namespace ovrin
