#include "canvas/ContentBlockView.h"

#include "canvas/BlockDrawing.h"
#include "canvas/ContentBlockControlButton.h"
#include "canvas/ContentBlockDropTarget.h"
#include "canvas/ImageContentBlockHandle.h"
#include "canvas/TableContentBlockDisplayView.h"
#include "canvas/TableContentBlockEditingView.h"
#include "canvas/TextContentBlockEditingView.h"
#include "editor/PresentationViewModel.h"
#include "editor/SlideViewModel.h"
#include "platform/NamedColors.h"
#include "platform/Text.h"
#include "render/ShownPictures.h"
#include "ui/ContinuousCorners.h"
#include "ui/Motion.h"
#include "ui/TabOrder.h"
#include "ui/WidgetEffect.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace ovrin {

namespace {

constexpr double dropIndicatorHeight = 40;
constexpr double controlColumnPadding = 6;
constexpr double controlRowPadding = 8;
constexpr double controlRowSpace = 4;
constexpr double controlColumnSpacing = 4;
constexpr double focusSeconds = 0.2;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// The control column and row keep the presses on them from the block's click.
class ControlsContainer : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

} // namespace

// The display form of a text or image block, padded by the block padding.
class ContentBlockDisplay : public QWidget {
public:
    ContentBlockDisplay(const QMarginsF& padding, QWidget* parent) : QWidget(parent), m_padding(padding)
    {
        setObjectName(QStringLiteral("contentBlockDisplay"));
        connect(&m_pictures, &ShownPictures::pictureArrived, this, [this] {
            askForPicture();
            update();
        });
    }

    void setPadding(const QMarginsF& padding)
    {
        if (padding == m_padding)
            return;
        m_padding = padding;
        m_measured.reset();
        update();
    }

    void showText(const TextBlock& block, const QColor& color, const QFont& font)
    {
        m_image.reset();
        m_pictures.clear();
        m_text = block.content;
        // Painted, not a label: a screen reader reads the block by this name, cut to a sane
        // length as any text from a file the program names.
        setAccessibleName(text::elided(m_text));
        setFont(font);
        m_color = color;
        m_alignment = block.contentAlignment;
        m_measured.reset();
        update();
    }

    void showImage(const ImageBlock& block, double height, double radius)
    {
        m_text.clear();
        setAccessibleName(tr("Image"));
        m_alignment = block.contentAlignment;
        m_imageHeight = height;
        m_measured.reset();
        m_radius = radius;
        // A picture is read again only when its path changed: a file of the images folder is
        // written once under a new name (a crop makes a new one), so nothing asks the disk here.
        // It is decoded on a worker for the size it is drawn at, asked for when it is drawn: the
        // placeholder that says so stands in for it until then.
        const QString& path = block.imagePath;
        if (!m_image || m_imagePath != path) {
            m_imagePath = path;
            m_pictures.clear();
            m_image = path.isEmpty() ? SlideImageSource::Picture{} : SlideImageSource::Picture::stillDecoding();
        }
        update();
    }

    // The picture for the pixels its box covers now, from what is decoded of it.
    void askForPicture()
    {
        if (!m_image || m_imagePath.isEmpty())
            return;
        const QSizeF box = QRectF(rect()).marginsRemoved(m_padding).size() * devicePixelRatioF();
        if (box.isEmpty())
            return;
        m_image = m_pictures.picture(m_imagePath, box.toSize());
        m_pictures.keepOnlyAsked();
    }

    std::optional<QString> placeholderText() const
    {
        if (!m_image)
            return std::nullopt;
        if (m_imagePath.isEmpty())
            return tr("No image selected");
        if (m_image->kind == SlideImageSource::Picture::Kind::placeholder)
            return tr("Image not found");
        return std::nullopt;
    }

    // Asked for every row whenever the list lays out again: the text is measured once for
    // each width it is shown at.
    double heightAt(double width) const
    {
        if (!m_measured || m_measured->first != width) {
            const double inner = width - m_padding.left() - m_padding.right();
            const double content = m_image ? m_imageHeight : BlockDrawing::textHeight(m_text, font(), inner);
            m_measured.emplace(width, content + m_padding.top() + m_padding.bottom());
        }
        return m_measured->second;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        askForPicture();
        QPainter painter(this);
        const QRectF inner = QRectF(rect()).marginsRemoved(m_padding);
        if (!m_image) {
            BlockDrawing::paintText(painter, inner, m_text, font(), m_color, m_alignment);
            return;
        }
        if (const std::optional<QString> caption = placeholderText()) {
            BlockDrawing::paintPlaceholder(painter, inner, m_radius, 0.2 * m_imageHeight, caption, 8);
            return;
        }
        BlockDrawing::paintPicture(painter, inner, *m_image, m_alignment, m_radius);
    }

private:
    QMarginsF m_padding;
    QString m_text;
    QColor m_color;
    ContentAlignment m_alignment = ContentAlignment::leading;
    std::optional<SlideImageSource::Picture> m_image;
    ShownPictures m_pictures;
    QString m_imagePath;
    double m_imageHeight = 0;
    double m_radius = 0;
    mutable std::optional<std::pair<double, double>> m_measured; // width, height
};

ContentBlockView::ContentBlockView(ContentBlock block, Binding<Slide> slide, CanvasLayout layout, bool focused,
                                   int blockIndex, SlideViewModel& viewModel,
                                   PresentationViewModel& presentationViewModel, CanvasConfiguration config,
                                   QWidget* parent)
    : QWidget(parent)
    , m_block(std::move(block))
    , m_slide(std::move(slide))
    , m_layout(layout)
    , m_focused(focused)
    , m_blockIndex(blockIndex)
    , m_viewModel(viewModel)
    , m_presentationViewModel(presentationViewModel)
    , m_config(config)
{
    setObjectName(QStringLiteral("contentBlockView"));
    // Tab reaches the block; a click is its host's, which edits the block at once.
    setFocusPolicy(Qt::TabFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    m_controls = new ControlsContainer(this);
    m_controls->setObjectName(QStringLiteral("contentBlockControls"));
    m_controlButton = new ContentBlockControlButton(m_block.id(), m_slide, m_viewModel, m_presentationViewModel,
                                                    m_controls);

    Motion::easeInOut(m_focusAnimation, focusSeconds);
    connect(&m_focusAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyFocusProgress(value.toDouble()); });
    m_dropAnimation.setStartValue(0.0);
    m_dropAnimation.setEndValue(1.0);
    connect(&m_dropAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_dropProgress = value.toDouble();
        update();
    });
    connect(&m_presentationViewModel, &PresentationViewModel::presentationChanged, this, &ContentBlockView::refresh);
    applyFocusProgress(m_focused ? 1 : 0);
    refresh();
    m_drops = new ContentBlockDropTarget(
        this, ContentBlockDropDelegate(m_slide, m_viewModel, m_presentationViewModel, m_blockIndex,
                                       Binding<bool>([this] { return m_dropTarget; }, [this](bool on) { setDropTarget(on); })));
}

ContentBlockView::~ContentBlockView() = default;

void ContentBlockView::setContentBlock(const ContentBlock& block)
{
    m_block = block;
    m_controlButton->setBlockId(block.id());
    refresh();
}

void ContentBlockView::setCurrentBlockIndex(int index)
{
    m_blockIndex = index;
    m_drops->delegate().setTargetIndex(index);
}

void ContentBlockView::setCanvasLayout(const CanvasLayout& layout)
{
    if (m_layout == layout)
        return;
    m_layout = layout;
    refresh();
}

void ContentBlockView::setFocused(bool focused)
{
    if (m_focused == focused)
        return;
    m_focused = focused;
    m_focusAnimation.stop();
    if (isVisible()) {
        m_focusAnimation.setStartValue(m_focusProgress);
        m_focusAnimation.setEndValue(focused ? 1.0 : 0.0);
        m_focusAnimation.start();
    } else {
        applyFocusProgress(focused ? 1 : 0);
    }
    // Unfocused controls keep their room but take no clicks, from the moment focus leaves.
    m_controls->setAttribute(Qt::WA_TransparentForMouseEvents, !focused);
    applyForm(m_slide.get(), m_presentationViewModel.presentation().theme);
    updateGeometry();
    placeChildren();
    update();
}

void ContentBlockView::setDropTarget(bool target)
{
    if (m_dropTarget == target)
        return;
    m_dropTarget = target;
    m_dropAnimation.stop();
    m_dropProgress = 1;
    if (target && isVisible() && arrangement() == ContentBlockRules::Arrangement::stacked)
        m_dropAnimation.start();
    updateGeometry();
    placeChildren();
    update();
}

void ContentBlockView::fadeControls()
{
    // Each control fades, not the column that holds them: an effect draws its widget whole into
    // a picture at every step, and the column is as tall as the block (hundreds of megabytes for
    // a text of thousands of lines). An opaque effect costs a redirection of every paint for
    // nothing.
    for (QWidget* control : m_controls->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        WidgetEffect* effect = WidgetEffect::of(control);
        effect->setOpacity(m_focusProgress);
        effect->setEnabled(m_focusProgress < 1);
    }
}

void ContentBlockView::applyFocusProgress(double progress)
{
    m_focusProgress = progress;
    fadeControls();
    // The controls are there, faded out, while the block is not selected: the order of Tab holds
    // the block's "Block menu" whichever way it is walked (Shift+Tab reaches it before the
    // block is selected), and its taking the keys selects the block.
    m_controls->setAttribute(Qt::WA_TransparentForMouseEvents, !m_focused);
    if (arrangement() == ContentBlockRules::Arrangement::stacked) {
        updateGeometry();
        placeChildren();
    }
    update();
}

void ContentBlockView::refresh()
{
    const Slide slide = m_slide.get();
    const Theme& theme = m_presentationViewModel.presentation().theme;
    // Every edit of the slide reaches every block: one that looks the same is left alone, so
    // a keystroke repaints only its own block. A picture looks the same while its path does.
    Inputs inputs{m_block, m_layout, theme, slide.overrideColor, slide.usesAltScheme};
    if (m_lastInputs == inputs)
        return;
    // The row's own drawing (the focus look, the drop indicator) follows its layout and the
    // block's kind, never its content: an edit of the content repaints only what shows it.
    const bool lookChanged =
        !m_lastInputs || !(m_lastInputs->layout == inputs.layout) || m_lastInputs->block.type() != inputs.block.type();
    m_lastInputs = std::move(inputs);
    m_padding = ContentBlockRules::contentPadding(m_config, theme, m_layout);
    setAccessibleName(tr("%1 block").arg(ContentBlockRules::styleName(m_block.type())));
    // The display forms take no presses: a press on one is the row's, which keeps the mouse
    // (and a drag that follows) when the focus swaps the form for the editing one.
    if (const TableBlock* table = m_block.tableBlock()) {
        if (!m_table) {
            m_table = new TableContentBlockDisplayView(*table, ContentBlockRules::tableColors(slide, theme),
                                                       ContentBlockRules::tableFonts(theme, m_layout), this);
            m_table->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        m_table->setBlock(*table);
        m_table->setColors(ContentBlockRules::tableColors(slide, theme));
        m_table->setFonts(ContentBlockRules::tableFonts(theme, m_layout));
    } else {
        if (!m_display) {
            m_display = new ContentBlockDisplay(m_padding, this);
            m_display->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        m_display->setPadding(m_padding);
        if (const TextBlock* text = m_block.textBlock())
            m_display->showText(*text, ContentBlockRules::blockTextColor(*text, slide, theme),
                                ContentBlockRules::textFont(text->type, theme, m_layout));
        else if (const ImageBlock* image = m_block.imageBlock())
            m_display->showImage(*image, ContentBlockRules::imageHeight(*image, m_layout),
                                 ContentBlockRules::imageCornerRadius(*image, m_layout));
    }
    applyForm(slide, theme);
    m_controlButton->refresh();
    if (const ImageBlock* image = m_block.imageBlock()) {
        if (!m_imageHandle) {
            m_imageHandle = new ImageContentBlockHandle(image->id, m_slide, m_viewModel, m_presentationViewModel, m_controls);
            m_imageHandle->show();
            fadeControls();
        }
        m_imageHandle->setBlockId(image->id);
        m_imageHandle->refresh();
    }
    updateGeometry();
    placeChildren();
    if (lookChanged)
        update();
}

void ContentBlockView::applyForm(const Slide& slide, const Theme& theme)
{
    const ContentBlockRules::Form shown = form();
    const TextBlock* text = m_block.textBlock();
    if (shown == ContentBlockRules::Form::textEditing && text) {
        if (!m_textEditor) {
            const bool isNewlyCreated = m_viewModel.newlyCreatedBlockId() == text->id;
            m_textEditor = new TextContentBlockEditingView(
                *text, m_slide, m_layout, ContentBlockRules::textFont(text->type, theme, m_layout), isNewlyCreated,
                ContentBlockRules::blockTextColor(*text, slide, theme),
                ContentBlockRules::placeholderColor(slide, theme), m_viewModel, m_presentationViewModel, this);
            connect(m_textEditor, &TextContentBlockEditingView::contentHeightChanged, this,
                    &ContentBlockView::contentResized);
            m_textEditor->show();
            TabOrder::follow(this, {m_textEditor, m_controls});
        }
        m_textEditor->setBlock(*text);
        m_textEditor->setColors(ContentBlockRules::blockTextColor(*text, slide, theme),
                                ContentBlockRules::placeholderColor(slide, theme));
        m_textEditor->setTextFont(ContentBlockRules::textFont(text->type, theme, m_layout));
        m_textEditor->setHorizontalPadding(int(m_padding.left()));
    } else if (m_textEditor) {
        // Later, not now: the focus may leave from inside the editor's own key handler.
        m_textEditor->hide();
        m_textEditor->deleteLater();
        m_textEditor = nullptr;
    }
    const TableBlock* table = m_block.tableBlock();
    if (shown == ContentBlockRules::Form::tableEditing && table) {
        if (!m_tableEditor) {
            m_tableEditor = new TableContentBlockEditingView(m_slide, *table, m_viewModel,
                                                             ContentBlockRules::tableColors(slide, theme),
                                                             ContentBlockRules::tableFonts(theme, m_layout), this);
            connect(m_tableEditor, &TableContentBlockEditingView::contentHeightChanged, this,
                    &ContentBlockView::contentResized);
            // A table just inserted takes the keys in its first cell, as a new text block does.
            if (m_viewModel.newlyCreatedBlockId() == table->id) {
                m_viewModel.setNewlyCreatedBlockId(std::nullopt);
                m_tableEditor->startEditingNewWhenShown();
            }
            m_tableEditor->show();
            TabOrder::follow(this, {m_tableEditor, m_controls});
        }
        m_tableEditor->setBlock(*table);
        m_tableEditor->setColors(ContentBlockRules::tableColors(slide, theme));
        m_tableEditor->setFonts(ContentBlockRules::tableFonts(theme, m_layout));
    } else if (m_tableEditor) {
        m_tableEditor->hide();
        m_tableEditor->deleteLater();
        m_tableEditor = nullptr;
    }
    if (m_display)
        m_display->setVisible(!m_textEditor);
    if (m_table)
        m_table->setVisible(!m_tableEditor);
}

void ContentBlockView::startEditing(const QPoint& at)
{
    if (m_textEditor)
        m_textEditor->startEditing(m_textEditor->mapFrom(this, at));
    else if (m_tableEditor)
        m_tableEditor->startEditing(m_tableEditor->mapFrom(this, at));
}

bool ContentBlockView::startEditingFromKeys()
{
    if (m_textEditor)
        m_textEditor->startEditingAtEnd();
    else if (m_tableEditor)
        m_tableEditor->startEditingAtEnd();
    return m_textEditor || m_tableEditor;
}

FocusRing::Outline ContentBlockView::focusRingOutline() const
{
    return {geometry().block, m_config.cardCornerRadius * 0.5};
}

void ContentBlockView::contentResized()
{
    updateGeometry();
    placeChildren();
    update();
}

ContentBlockRules::Form ContentBlockView::form() const { return ContentBlockRules::form(m_block.type(), m_focused); }

ContentBlockRules::Arrangement ContentBlockView::arrangement() const
{
    return ContentBlockRules::arrangement(m_layout);
}

double ContentBlockView::contentHeight(double width) const
{
    const QMarginsF& padding = m_padding;
    if (m_textEditor)
        return m_textEditor->heightForWidth(int(std::floor(width)));
    if (m_tableEditor) {
        return m_tableEditor->heightForWidth(int(std::floor(width - padding.left() - padding.right())))
             + padding.top() + padding.bottom();
    }
    if (m_table) {
        return m_table->heightForWidth(int(std::floor(width - padding.left() - padding.right()))) + padding.top()
             + padding.bottom();
    }
    return m_display ? m_display->heightAt(width) : 0;
}

ContentBlockView::Geometry ContentBlockView::geometry() const
{
    Geometry g;
    const double contentWidth = ContentBlockRules::contentWidth(m_layout);
    const double content = contentHeight(contentWidth);
    const double buttonHeight = m_controlButton->height();
    double top = 0;
    if (m_dropTarget) {
        const double width = m_layout.availableSize.width() + m_layout.margins.trailing;
        const double inset = m_config.blockPadding.left() / 2;
        g.drop = QRectF(inset, 0, std::max(width - 2 * inset, 0.0), dropIndicatorHeight);
        top = dropIndicatorHeight;
    }
    if (arrangement() == ContentBlockRules::Arrangement::side) {
        const double column = ContentBlockRules::controlColumnWidth(m_layout);
        const double handle = m_imageHandle ? controlColumnSpacing + m_imageHandle->height() : 0;
        const double height = std::max(content, buttonHeight + handle + 2 * controlColumnPadding);
        g.block = QRectF(0, top, contentWidth + column, height);
        g.content = QRectF(0, top + (height - content) / 2, contentWidth, content);
        g.divider = QRectF(contentWidth, top, 1, height);
        g.controls = QRectF(contentWidth, top, column, height);
        return g;
    }
    // Stacked: the row below the block grows in with the focus.
    const double row = buttonHeight + 2 * controlRowPadding;
    const double extra = (controlRowSpace + 1 + controlRowSpace + row) * m_focusProgress;
    g.block = QRectF(0, top, contentWidth, content + extra);
    g.content = QRectF(0, top, contentWidth, content);
    const double inset = m_config.blockPadding.left() / 3;
    g.divider = QRectF(0, top + content + controlRowSpace, contentWidth, 1);
    g.controls = QRectF(inset, g.divider.bottom() + controlRowSpace, std::max(contentWidth - 2 * inset, 0.0), row);
    return g;
}

// The width is the canvas layout's, whatever the parent offers.
int ContentBlockView::heightForWidth(int) const { return int(std::ceil(geometry().block.bottom())); }

QSize ContentBlockView::sizeHint() const
{
    const Geometry g = geometry();
    return QSize(int(std::ceil(g.block.width())), int(std::ceil(g.block.bottom())));
}

QRect ContentBlockView::contentRect() const { return geometry().content.toAlignedRect(); }
QRect ContentBlockView::controlsRect() const { return geometry().controls.toAlignedRect(); }
QRect ContentBlockView::dropIndicatorRect() const { return geometry().drop.toAlignedRect(); }
QRect ContentBlockView::blockRect() const { return geometry().block.toAlignedRect(); }

std::optional<QString> ContentBlockView::placeholderText() const
{
    return m_display ? m_display->placeholderText() : std::nullopt;
}

bool ContentBlockView::controlsAcceptClicks() const
{
    return m_controls->isVisible() && !m_controls->testAttribute(Qt::WA_TransparentForMouseEvents);
}

void ContentBlockView::placeChildren()
{
    const Geometry g = geometry();
    const QRect content = g.content.toAlignedRect();
    if (m_table)
        m_table->setGeometry(content.marginsRemoved(m_padding.toMargins()));
    if (m_display)
        m_display->setGeometry(content);
    if (m_textEditor)
        m_textEditor->setGeometry(content);
    if (m_tableEditor)
        m_tableEditor->setGeometry(content.marginsRemoved(m_padding.toMargins()));
    m_controls->setGeometry(g.controls.toAlignedRect());
    const QSize button = m_controlButton->size();
    const bool image = m_block.type() == BlockType::image;
    QPoint at;
    if (arrangement() == ContentBlockRules::Arrangement::side) {
        // Room below the button is the image height handle's.
        const int y = image ? int(controlColumnPadding) : (m_controls->height() - button.height()) / 2;
        at = QPoint((m_controls->width() - button.width()) / 2, y);
    } else {
        const int x = image ? int(m_config.blockPadding.left() / 2) : (m_controls->width() - button.width()) / 2;
        at = QPoint(x, (m_controls->height() - button.height()) / 2);
    }
    m_controlButton->move(at);
    if (m_imageHandle) {
        // At the foot of the column, at the trailing end of the row.
        const QSize handle = m_imageHandle->size();
        m_imageHandle->move(arrangement() == ContentBlockRules::Arrangement::side
                                ? QPoint((m_controls->width() - handle.width()) / 2,
                                         m_controls->height() - int(controlColumnPadding) - handle.height())
                                : QPoint(m_controls->width() - int(m_config.blockPadding.left() / 2) - handle.width(),
                                         (m_controls->height() - handle.height()) / 2));
    }
}

void ContentBlockView::resizeEvent(QResizeEvent*) { placeChildren(); }

void ContentBlockView::paintDropIndicator(QPainter& painter, const QRectF& rect) const
{
    painter.save();
    painter.translate(rect.center());
    painter.scale(std::max(m_dropProgress, 0.00001), std::max(m_dropProgress, 0.00001));
    painter.translate(-rect.center());
    painter.setOpacity(m_dropProgress);
    painter.fillPath(ContinuousCorners::roundedRect(rect, m_config.cardCornerRadius * 0.5),
                     withAlpha(NamedColors::accentColor(), 0.2));
    painter.restore();
}

void ContentBlockView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Geometry g = geometry();
    if (m_dropTarget)
        paintDropIndicator(painter, g.drop);
    // Every keystroke in the block repaints what lies under the text: the focused look is
    // drawn once per geometry and placed from then on. A block larger than its window (a text
    // of thousands of lines) would make that picture hundreds of megabytes, so it is drawn
    // in the part the paint asks for instead, as while the focus fades.
    const QSize room = window()->size();
    const bool cached = qint64(width()) * height() <= qint64(room.width()) * room.height();
    if (!cached) {
        m_focusedLook = QPixmap();
        m_focusedLookKey.reset();
    }
    if (!m_focused || m_focusProgress < 1 || !cached) {
        paintFocus(painter, g);
        return;
    }
    const double ratio = devicePixelRatioF();
    const FocusedLookKey key{g.block, g.controls, g.divider, size(), ratio, NamedColors::gray(), NamedColors::separator()};
    if (m_focusedLookKey != key) {
        m_focusedLookKey = key;
        m_focusedLook = QPixmap(size() * ratio);
        m_focusedLook.setDevicePixelRatio(ratio);
        m_focusedLook.fill(Qt::transparent);
        QPainter look(&m_focusedLook);
        look.setRenderHint(QPainter::Antialiasing);
        paintFocus(look, g);
    }
    painter.drawPixmap(0, 0, m_focusedLook);
}

void ContentBlockView::paintFocus(QPainter& painter, const Geometry& g) const
{
    const QPainterPath block = ContinuousCorners::roundedRect(g.block, m_config.cardCornerRadius * 0.5);
    if (m_focused)
        painter.fillPath(block, withAlpha(NamedColors::gray(), 0.1));
    if (m_focusProgress <= 0)
        return;
    painter.setClipPath(block);
    painter.setOpacity(m_focusProgress);
    if (arrangement() == ContentBlockRules::Arrangement::side) {
        painter.fillRect(g.divider, NamedColors::separator());
        return;
    }
    painter.fillRect(g.divider, NamedColors::separator());
    painter.fillPath(ContinuousCorners::roundedRect(g.controls, m_config.cardCornerRadius / 3),
                     withAlpha(NamedColors::gray(), 0.05));
}

} // namespace ovrin
