#pragma once

#include "model/BlockType.h"
#include "model/ContentAlignment.h"
#include "ui/DragSafeTextEdit.h"
#include "ui/LimitedTextEdit.h"

#include <QColor>
#include <QTextEdit>

#include <functional>
#include <optional>
#include <utility>

namespace ovrin {

// The borderless, transparent text input of the slide canvas and the theme card: plain text
// that wraps at the field's width and makes the field as high as its lines, in the editor
// font of a block type, its caret kept in view in the scroll areas around it (CaretInView). Backspace in the empty field and Return are reported instead of
// edited: Return and Enter (also with Shift) run onSubmit and never insert a line break;
// Alt+Return inserts one. The field keeps no undo of its own, so the Undo and Redo keys
// reach the window's actions (TextUndoKeys). It takes no more than a presentation's text
// (LimitedTextEdit) and breaks its lines as the slide does, but for a text holding a run
// longer than any word, which it breaks anywhere (TextWrap).
//
// The text belongs to the caller: setText shows the caller's value (touching the field only
// when it differs, so the caret stays), showText a value changed elsewhere (an undo, a redo)
// with the caret where it changed, and textEdited reports each user edit once.
class EnhancedTextField : public LimitedTextEdit<DragSafeTextEdit<QTextEdit>> {
    Q_OBJECT

public:
    EnhancedTextField(const QString& placeholder, const QString& text, BlockType blockType,
                      std::function<void(bool)> onBackspace, std::function<void()> onSubmit = {},
                      QWidget* parent = nullptr);

    QString text() const { return toPlainText(); }
    void setText(const QString& text);
    void showText(const QString& text);

    QString placeholder() const { return placeholderText(); }
    void setPlaceholder(const QString& placeholder) { setPlaceholderText(placeholder); }

    // A colour sets the text colour; none leaves the colour the field has.
    void setTextColor(std::optional<QColor> colour);
    // Kept for the callers; the placeholder always shows in the look's placeholder colour.
    void setPlaceholderColor(std::optional<QColor> colour) { m_placeholderColor = colour; }
    std::optional<QColor> placeholderColor() const { return m_placeholderColor; }

    BlockType blockType() const { return m_blockType; }
    void setBlockType(BlockType type);

    void setTextAlignment(ContentAlignment alignment);

    // Run with true once per Backspace pressed in the empty field.
    void setOnBackspace(std::function<void(bool)> callback) { m_onBackspace = std::move(callback); }
    // Run on Return; none makes Return do nothing.
    void setOnSubmit(std::function<void()> callback) { m_onSubmit = std::move(callback); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The width measured before the field has one of its own.
    static constexpr int unlaidOutWidth = 100;

Q_SIGNALS:
    void textEdited(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void reportEdit();

    BlockType m_blockType;
    std::function<void(bool)> m_onBackspace;
    std::function<void()> m_onSubmit;
    std::optional<QColor> m_placeholderColor;
    QString m_lastText;
    bool m_settingText = false;
    // What the last height was measured from.
    struct Measure {
        double width;
        QString text;
        QFont font;
        qreal margin;
        Qt::Alignment alignment;
        QTextOption::WrapMode wrap;
        bool operator==(const Measure&) const = default;
    };
    mutable std::optional<std::pair<Measure, int>> m_measured;
};

} // namespace ovrin
