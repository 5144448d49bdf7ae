#pragma once

#include "editor/Binding.h"
#include "editor/CanvasLayout.h"
#include "model/Slide.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <optional>

namespace ovrin {

class EnhancedTextField;
class PresentationViewModel;
class SlideViewModel;

// The editor of a focused text block on the canvas: one EnhancedTextField padded across as
// the block's display form is (24 until told) and 8 down, with the canvas's typing rules
// (TextEditingRules). Every user edit goes through SlideViewModel on a copy of the slide
// written back through the binding. Text that arrives because the block changed elsewhere
// (undo, redo) is shown, never written back, so it records no undo step and keeps the redo
// history. A block added or removed by a key press changes the slide on the next turn of the
// event loop, after the key's handler.
// Escape hands the keyboard back to the block, still focused. The field is no stop of Tab: the
// block is, and Return or a click enters the field.
class TextContentBlockEditingView : public QWidget {
    Q_OBJECT

public:

    TextContentBlockEditingView(TextBlock block, Binding<Slide> slide, std::optional<CanvasLayout> layout,
                                QFont font, bool isNewlyCreated, std::optional<QColor> textColor,
                                std::optional<QColor> placeholderColor, SlideViewModel& viewModel,
                                const PresentationViewModel& presentationViewModel, QWidget* parent = nullptr);
    ~TextContentBlockEditingView() override;

    // The settings, read when used so a change in the preferences applies at once.
    static bool smartFormatting();
    static qint64 enterBehavior();
    static QString placeholder(BlockType type);

    const TextBlock& block() const { return m_block; }
    // The block as the slide now holds it: its text is shown when it differs from the field's.
    void setBlock(const TextBlock& block);
    void setColors(std::optional<QColor> textColor, std::optional<QColor> placeholderColor);
    // The font the block's text is set in, whatever its type.
    void setTextFont(const QFont& font);
    // The padding across, on each side, so the text stays where the display form draws it.
    void setHorizontalPadding(int padding);
    EnhancedTextField* textField() const { return m_field; }
    // Gives the field the keyboard with the caret at the text nearest `at` (in this view's
    // coordinates): past the end of a line, at its end.
    void startEditing(const QPoint& at);
    // Gives the field the keyboard with the caret at the end of the text (Return on the block).
    void startEditingAtEnd();
    // "textfield-", the block's id, "-", its alignment.
    QString identity() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    static constexpr int horizontalPadding = 24;
    static constexpr int verticalPadding = 8;

Q_SIGNALS:
    // The field grew or shrank by a line.
    void contentHeightChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setupEditingMode(bool isNewlyCreated);
    void scheduleFocus();
    void handleTextChange(const QString& newText);
    void handleSubmit();
    void handleBackspace(bool wasEmpty);
    void handleFocusChange(bool focused);
    // The field lets go of the keys, as Escape does: to the block around it.
    void endTyping();
    // Stores the text (and a style picked by a prefix) in the block through the binding.
    void write(const QString& text, std::optional<BlockType> type = std::nullopt);
    void applyTextColor();
    void reportHeight();
    QMargins fieldMargins() const;

    TextBlock m_block;
    Binding<Slide> m_slide;
    std::optional<CanvasLayout> m_layout; // given by the creator; the font comes with it
    QFont m_font;
    std::optional<QColor> m_textColor;
    std::optional<QColor> m_placeholderColor;
    SlideViewModel& m_viewModel;
    const PresentationViewModel& m_presentationViewModel;
    QString m_editingText;
    bool m_wasEmptyOnLastChange = false;
    EnhancedTextField* m_field = nullptr;
    int m_horizontalPadding = horizontalPadding;
    int m_lastHeight = -1;
    bool m_focusWhenShown = false;
};

} // namespace ovrin
