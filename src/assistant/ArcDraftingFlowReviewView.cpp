/*
 * Shows a flow text in a rounded, editable box between a title and two buttons, and keeps one copy
 * of that text in step with both the editor and the owner. An edit goes from the editor into the
 * stored copy and then out to the owner; a change from outside goes into the same copy and then to
 * the editor. Both ways in drop a text equal to the stored one, which keeps an edit from echoing
 * back and forth. The editor is driven by pushing the whole state to it after a change.
 */
#include "assistant/ArcDraftingFlowReviewView.h"

#include "assistant/ArcDraftingOverlayScaffoldView.h"
#include "assistant/ArcDraftingReviewParts.h"
#include "assistant/FlowReviewTextEditor.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace ovrin {

namespace {

// The rounded box around the flow: a faint grey fill and a grey outline.
class FlowBox : public QWidget {
public:
    using QWidget::QWidget;
    // As wide as it may be; the layout narrows it when there is less room.
    QSize sizeHint() const override { return {ArcDraftingFlowReviewView::boxMaxWidth, QWidget::sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double line = 1.3;
        // A pen draws centred on its path, so the path is pulled in by half the line, 0.65 on each
        // side, to keep the outer half of the stroke inside the widget. A box 560 wide gets a path
        // 558.7 wide.
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2), 24, 24);
        QColor fill = NamedColors::gray();
        fill.setAlphaF(0.1f);
        painter.fillPath(shape, fill);
        QColor outline = NamedColors::accentGray();
        outline.setAlphaF(0.7f);
        painter.setPen(QPen(outline, line));
        painter.drawPath(shape);
    }
};

} // namespace

ArcDraftingFlowReviewView::ArcDraftingFlowReviewView(const QString& confirmedFlow,
                                                     std::function<void(const QString&)> onFlowChanged,
                                                     std::function<void()> onLooksRight, bool isSubmitting,
                                                     QWidget* parent)
    : QWidget(parent), m_confirmedFlow(confirmedFlow), m_onFlowChanged(std::move(onFlowChanged)),
      m_isSubmitting(isSubmitting)
{
    setObjectName(QStringLiteral("arcDraftingFlowReview"));
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(24);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(18);
    texts->addWidget(ArcDraftingReviewParts::title(QStringLiteral("Here's how this could unfold")));

    auto* box = new FlowBox;
    box->setMaximumWidth(boxMaxWidth);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(8, 8, 8, 8);
    boxLayout->setSpacing(8);
    QColor labelColour = NamedColors::simpleForeground();
    labelColour.setAlphaF(0.5f);
    auto* label = new QLabel(Icons::inlineHtml(QStringLiteral("list.bullet.rectangle"), 13, labelColour)
                             + QStringLiteral(" Flow"));
    // The icon arrives as HTML and already carries its colour; the palette below gives the word
    // beside it the same one.
    label->setTextFormat(Qt::RichText);
    label->setFont(SystemFont::font(13, QFont::Medium));
    label->setContentsMargins(4, 0, 4, 0);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, labelColour);
    label->setPalette(palette);
    boxLayout->addWidget(label);
    m_editor = new FlowReviewTextEditor([this](const QString& text) {
        if (text == m_confirmedFlow)
            return;
        // Stored before the owner is told: if the owner answers with setConfirmedFlow and the same
        // text, that call returns at once and the editor is not refreshed in the middle of an
        // edit.
        m_confirmedFlow = text;
        if (m_onFlowChanged)
            m_onFlowChanged(text);
    });
    boxLayout->addWidget(m_editor, 1);
    // A horizontally aligned item gets no more than its hinted width, so the box depends on
    // FlowBox's sizeHint: in 640 it is 560 wide and centred, in 500 it is 500. Its height still
    // follows the stretch.
    texts->addWidget(box, 1, Qt::AlignHCenter);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    stack->addLayout(texts, 1);

    QWidget* buttons = ArcDraftingReviewParts::buttonRow(QStringLiteral("Add something"), QStringLiteral("addSomething"),
                                                         [this] { addSomething(); }, std::move(onLooksRight), this,
                                                         &m_addSomething, &m_looksRight);
    // Must follow buttonRow, which fills in the button pointers.
    m_looksRight->setEnabled(!m_isSubmitting);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ArcDraftingOverlayScaffoldView(maxWidth, content, buttons, stack->spacing()));
    refreshEditor();
}

void ArcDraftingFlowReviewView::setConfirmedFlow(const QString& flow)
{
    if (flow == m_confirmedFlow)
        return;
    m_confirmedFlow = flow;
    refreshEditor();
}

void ArcDraftingFlowReviewView::setSubmitting(bool submitting)
{
    if (submitting == m_isSubmitting)
        return;
    m_isSubmitting = submitting;
    // Only this button is locked; the text can still be edited during a request.
    m_looksRight->setEnabled(!submitting);
    refreshEditor();
}

void ArcDraftingFlowReviewView::addSomething()
{
    m_isEditorFocused = true;
    // On a second press the focus flag is already true, so the number is what sets the requests
    // apart: 0 at first, then 1, then 2. Other refreshes pass it on unchanged.
    ++m_paragraphSelectionRequestID;
    refreshEditor();
}

void ArcDraftingFlowReviewView::refreshEditor()
{
    m_editor->updateView(m_confirmedFlow, m_isEditorFocused, m_paragraphSelectionRequestID);
}

} // namespace ovrin
