#include "canvas/ContentBlockControlButton.h"

#include "canvas/ContentBlockRules.h"
#include "editor/PresentationViewModel.h"
#include "editor/SlideViewModel.h"
#include "platform/Icons.h"
#include "ui/ContinuousCorners.h"
#include "ui/Popover.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ovrin {

namespace {

QToolButton* menuEntry(const QString& title, const QString& symbol, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(title);
    button->setIcon(Icons::symbol(symbol));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

ContentBlockControlButton::ContentBlockControlButton(QUuid blockId, Binding<Slide> slide, SlideViewModel& viewModel,
                                                     PresentationViewModel& presentationViewModel, QWidget* parent)
    : QAbstractButton(parent)
    , m_blockId(blockId)
    , m_slide(std::move(slide))
    , m_viewModel(viewModel)
    , m_presentationViewModel(presentationViewModel)
{
    setObjectName(QStringLiteral("contentBlockControlButton"));
    setAccessibleName(tr("Block menu"));
    setFixedSize(40, 22);
    setCursor(Qt::ArrowCursor);
    connect(this, &QAbstractButton::clicked, this, [this] { setShowMenu(!showMenu()); });
    refresh();
}

ContentBlockControlButton::~ContentBlockControlButton() { delete m_menu; }

bool ContentBlockControlButton::isFirstBlock() const
{
    const Slide slide = m_slide.get();
    return !slide.blocks.isEmpty() && slide.blocks.first().id() == m_blockId;
}

bool ContentBlockControlButton::isLastBlock() const
{
    const Slide slide = m_slide.get();
    return !slide.blocks.isEmpty() && slide.blocks.last().id() == m_blockId;
}

bool ContentBlockControlButton::isImage() const
{
    const Slide slide = m_slide.get();
    return std::any_of(slide.blocks.begin(), slide.blocks.end(),
                       [&](const ContentBlock& block) { return block.id() == m_blockId && block.imageBlock(); });
}

void ContentBlockControlButton::shift(int step)
{
    Slide slide = m_slide.get();
    qsizetype index = -1;
    for (qsizetype i = 0; i < slide.blocks.size(); ++i) {
        if (slide.blocks[i].id() == m_blockId) {
            index = i;
            break;
        }
    }
    const qsizetype other = index + step;
    if (index >= 0 && other >= 0 && other < slide.blocks.size())
        slide.blocks.swapItemsAt(index, other);
    // Written back also when nothing moved, as every edit of the slide is.
    m_slide.set(slide);
    setShowMenu(false);
}

void ContentBlockControlButton::moveUp() { shift(-1); }

void ContentBlockControlButton::moveDown() { shift(1); }

bool ContentBlockControlButton::showMenu() const { return m_menu && m_menu->isOpen(); }

void ContentBlockControlButton::setShowMenu(bool show)
{
    if (show == showMenu())
        return;
    if (!show) {
        m_menu->close();
        return;
    }
    if (!m_menu) {
        m_menu = new Popover(this);
        m_menu->setObjectName(QStringLiteral("contentBlockMenu"));
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->setSpacing(6);
        auto* up = menuEntry(tr("Move Up"), QStringLiteral("chevron.up"), QStringLiteral("moveUpButton"), content);
        auto* down =
            menuEntry(tr("Move Down"), QStringLiteral("chevron.down"), QStringLiteral("moveDownButton"), content);
        layout->addWidget(up, 0, Qt::AlignLeft);
        layout->addWidget(down, 0, Qt::AlignLeft);
        connect(up, &QToolButton::clicked, this, &ContentBlockControlButton::moveUp);
        connect(down, &QToolButton::clicked, this, &ContentBlockControlButton::moveDown);
        // An image's crop, a stop or two from its block rather than back through the toolbar.
        if (isImage()) {
            auto* crop = menuEntry(tr("Crop"), QStringLiteral("crop"), QStringLiteral("cropButton"), content);
            layout->addWidget(crop, 0, Qt::AlignLeft);
            connect(crop, &QToolButton::clicked, this, [this] {
                setShowMenu(false);
                m_viewModel.cropFocusedImage();
            });
        }
        m_menu->setContent(content);
    }
    // The ends are read when the menu opens: the slide may have changed since.
    m_menu->content()->findChild<QToolButton*>(QStringLiteral("moveUpButton"))->setEnabled(!isFirstBlock());
    m_menu->content()->findChild<QToolButton*>(QStringLiteral("moveDownButton"))->setEnabled(!isLastBlock());
    // Opened by the keys, its first item that acts has them and the arrows go round its items.
    m_menu->open();
}

void ContentBlockControlButton::focusInEvent(QFocusEvent* event)
{
    QAbstractButton::focusInEvent(event);
    // The menu of a block that Shift+Tab reached before the block: its block is selected. Tab
    // forward reaches it only from its selected block; keys that fall here because the control
    // that had them went (Qt hands them on as Tab does) select nothing.
    if (event->reason() == Qt::BacktabFocusReason && m_viewModel.focusedContentBlockId() != m_blockId)
        m_viewModel.focusBlock(m_blockId, &m_presentationViewModel);
}

void ContentBlockControlButton::refresh()
{
    const QColor contrast = ContentBlockRules::contrastColor(m_slide.get(), m_presentationViewModel.presentation().theme);
    if (contrast == m_contrast)
        return;
    m_contrast = contrast;
    update();
}

void ContentBlockControlButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor capsule = m_contrast;
    capsule.setAlphaF(0.2f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(capsule);
    painter.drawPath(ContinuousCorners::capsule(rect()));
    const int edge = Icons::iconSize(13);
    const QPixmap symbol = Icons::pixmap(QStringLiteral("line.3.horizontal"), 13, m_contrast, Icons::Weight::bold);
    const QRect target(QPoint(0, 0), QSize(edge, edge));
    painter.drawPixmap(target.translated(rect().center() - target.center()), symbol);
}

// The whole handle takes the press, so the block's own click never sees it.
void ContentBlockControlButton::mousePressEvent(QMouseEvent* event)
{
    QAbstractButton::mousePressEvent(event);
    event->accept();
}

void ContentBlockControlButton::mouseReleaseEvent(QMouseEvent* event)
{
    QAbstractButton::mouseReleaseEvent(event);
    event->accept();
}

} // namespace ovrin
