#include "ui/EnhancedTextField.h"

#include "theme/VariableFont.h"
#include "ui/CaretInView.h"
#include "ui/ChangedText.h"
#include "ui/TextWrap.h"

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTextDocument>

#include <cmath>

namespace ovrin {

namespace {

bool isReturn(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

} // namespace

EnhancedTextField::EnhancedTextField(const QString& placeholder, const QString& text, BlockType blockType,
                                     std::function<void(bool)> onBackspace, std::function<void()> onSubmit,
                                     QWidget* parent)
    : LimitedTextEdit(parent)
    , m_blockType(blockType)
    , m_onBackspace(std::move(onBackspace))
    , m_onSubmit(std::move(onSubmit))
{
    setObjectName(QStringLiteral("enhancedTextField"));
    setAccessibleName(placeholder);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setTabChangesFocus(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // No background: the slide or card shows through.
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(2);
    // As high as its lines at its width, never higher.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setPlaceholderText(placeholder);
    setFont(VariableFont::editorFont(blockType));
    {
        QScopedValueRollback quiet(m_settingText, true);
        setPlainText(text);
    }
    TextWrap::follow(this);
    CaretInView::follow(this);
    m_lastText = toPlainText();
    connect(this, &QTextEdit::textChanged, this, &EnhancedTextField::reportEdit);
}

void EnhancedTextField::setText(const QString& text)
{
    if (toPlainText() == text)
        return;
    {
        QScopedValueRollback quiet(m_settingText, true);
        setPlainText(text);
        moveCursor(QTextCursor::End);
    }
    m_lastText = toPlainText();
    updateGeometry();
}

void EnhancedTextField::showText(const QString& text)
{
    if (toPlainText() == text)
        return;
    {
        QScopedValueRollback quiet(m_settingText, true);
        ChangedText::show(this, text);
    }
    m_lastText = toPlainText();
    updateGeometry();
}

void EnhancedTextField::setTextColor(std::optional<QColor> colour)
{
    if (!colour)
        return;
    QPalette coloured = palette();
    coloured.setColor(QPalette::Text, *colour);
    setPalette(coloured);
}

void EnhancedTextField::setBlockType(BlockType type)
{
    m_blockType = type;
    setFont(VariableFont::editorFont(type));
    updateGeometry();
}

void EnhancedTextField::setTextAlignment(ContentAlignment alignment)
{
    Qt::Alignment flag = Qt::AlignLeft;
    if (alignment == ContentAlignment::center)
        flag = Qt::AlignHCenter;
    else if (alignment == ContentAlignment::trailing)
        flag = Qt::AlignRight;
    // Every line of the plain text follows the document's default option.
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(flag);
    document()->setDefaultTextOption(option);
}

void EnhancedTextField::reportEdit()
{
    // Formatting changes and the caller's own writes are no edits.
    if (m_settingText)
        return;
    const QString text = toPlainText();
    if (text == m_lastText)
        return;
    m_lastText = text;
    updateGeometry();
    Q_EMIT textEdited(text);
}

int EnhancedTextField::heightForWidth(int width) const
{
    const int frame = 2 * frameWidth();
    const QMargins margins = viewportMargins();
    const double textWidth = std::max(1, width - frame - margins.left() - margins.right());
    // Layouts ask every row again after any change in the list: the last answer is kept for
    // as long as nothing it depends on changed.
    Measure key{textWidth, toPlainText(), font(), document()->documentMargin(), document()->defaultTextOption().alignment(),
                document()->defaultTextOption().wrapMode()};
    if (m_measured && m_measured->first == key)
        return m_measured->second + frame + margins.top() + margins.bottom();
    // At the width it is laid out at, the field's own document has the answer (typing lays
    // it out anyway); at any other width a plain copy is measured, so the field's own layout
    // is left alone. An empty field is one line high.
    const QTextDocument& own = *document();
    if (!key.text.isEmpty() && own.textWidth() == textWidth && own.defaultFont() == key.font) {
        m_measured.emplace(std::move(key), int(std::ceil(own.size().height())));
    } else {
        QTextDocument measured;
        measured.setDefaultFont(key.font);
        measured.setDocumentMargin(key.margin);
        measured.setDefaultTextOption(document()->defaultTextOption());
        measured.setPlainText(key.text.isEmpty() ? QStringLiteral(" ") : key.text);
        measured.setTextWidth(textWidth);
        m_measured.emplace(std::move(key), int(std::ceil(measured.size().height())));
    }
    return m_measured->second + frame + margins.top() + margins.bottom();
}

QSize EnhancedTextField::sizeHint() const
{
    // No width of its own; the height for the width it has, or for 100 before the first layout.
    const int width = this->width() > 0 && testAttribute(Qt::WA_Resized) ? this->width() : unlaidOutWidth;
    return {unlaidOutWidth, heightForWidth(width)};
}

QSize EnhancedTextField::minimumSizeHint() const
{
    // One line: the layout asks heightForWidth for the height at the width it gives.
    return {0, QFontMetrics(font()).lineSpacing() + 2 * int(std::ceil(document()->documentMargin())) + 2 * frameWidth()};
}

void EnhancedTextField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace && toPlainText().isEmpty()) {
        if (m_onBackspace)
            m_onBackspace(true);
        event->accept();
        return;
    }
    if (isReturn(event)) {
        if (event->modifiers() & Qt::AltModifier) {
            insertText(QStringLiteral("\n"));
        } else if (m_onSubmit) {
            m_onSubmit();
        }
        event->accept();
        return;
    }
    LimitedTextEdit::keyPressEvent(event);
}

void EnhancedTextField::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    // The height follows the width: a narrower field wraps onto more lines.
    if (event->oldSize().width() != width())
        updateGeometry();
}

} // namespace ovrin
