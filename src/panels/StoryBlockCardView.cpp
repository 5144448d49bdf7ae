/*
 * Lays out a library card from one story block and paints its background and icon disc. The
 * constructor fills the labels once from the block that the base class holds, and the text is not
 * refreshed later. The disc is an empty slot in the layout: painting reads that slot's geometry,
 * so the picture follows the layout.
 */
#include "panels/StoryBlockCardView.h"

#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "ui/ContinuousCorners.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace ovrin {

namespace {

// Reserves room in a layout without drawing anything, and lets mouse events through to the widget
// beneath.
QWidget* squareSlot(int size, QWidget* parent)
{
    auto* slot = new QWidget(parent);
    slot->setFixedSize(size, size);
    slot->setAttribute(Qt::WA_TransparentForMouseEvents);
    return slot;
}

QFont fontOf(const QWidget* widget, double size, QFont::Weight weight)
{
    QFont font = widget->font();
    font.setPixelSize(int(size));
    font.setWeight(weight);
    return font;
}

} // namespace

QList<StoryBlockCardView::RhetoricItem> StoryBlockCardView::rhetoricItems(const Rhetoric& rhetoric)
{
    // The list fixes the order within each pass, and the two passes put high before middle. Ethos
    // middle, logos high and pathos low give an up arrow with "logos", then a right arrow with
    // "ethos".
    const QList<std::pair<RhetoricValue, QString>> weights{
        {rhetoric.ethos, QStringLiteral("ethos")}, {rhetoric.logos, QStringLiteral("logos")}, {rhetoric.pathos, QStringLiteral("pathos")}};
    QList<RhetoricItem> items;
    for (const auto& [value, word] : weights)
        if (value == RhetoricValue::high)
            items.append({QStringLiteral("arrow.up"), word});
    for (const auto& [value, word] : weights)
        if (value == RhetoricValue::middle)
            items.append({QStringLiteral("arrow.right"), word});
    return items;
}

StoryBlockCardView::StoryBlockCardView(StoryBlock storyBlock, PresentationViewModel& viewModel, FavoritesManager& favorites,
                                       QWidget* parent)
    : LibraryCard(std::move(storyBlock), viewModel, favorites, parent)
{
    setObjectName(QStringLiteral("storyBlockCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    m_disc = squareSlot(discSize, this);
    header->addWidget(m_disc);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    // The constructor's parameter hides the accessor of the same name and has already been moved
    // from, so the block is read through this-> here and below.
    m_name = new QLabel(this->storyBlock().name, this);
    m_name->setFont(fontOf(this, 16, QFont::DemiBold));
    m_name->setWordWrap(true);
    column->addWidget(m_name);
    m_rhetoric = new QLabel(this);
    m_rhetoric->setObjectName(QStringLiteral("rhetoricLine"));
    m_rhetoric->setFont(fontOf(this, 13, QFont::Medium));
    QStringList parts;
    // Each symbol stays with its word; a narrow sidebar breaks the row between the items.
    for (const RhetoricItem& item : rhetoricItems(this->storyBlock().rhetoric))
        parts.append(Icons::inlineHtml(item.symbol, 13, QColor(Qt::gray)) + QStringLiteral("&nbsp;") + item.word);
    m_rhetoric->setTextFormat(Qt::RichText);
    m_rhetoric->setWordWrap(true);
    // The separator is a non-breaking space and then an ordinary one, so the gap is two spaces
    // wide and a line can still break at the second.
    m_rhetoric->setText(QStringLiteral("<span style=\"color:gray\">%1</span>").arg(parts.join(QStringLiteral("&nbsp; "))));
    column->addWidget(m_rhetoric);
    header->addLayout(column);
    header->addStretch(1);
    heartButton()->setFixedSize(discSize, discSize);
    setHeartSymbolSize(16);
    header->addWidget(heartButton());
    layout->addLayout(header);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: rgba(128,128,128,80);"));
    layout->addWidget(divider);
    m_description = new QLabel(this->storyBlock().description, this);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setWordWrap(true);
    m_description->setFont(fontOf(this, 14, QFont::Normal));
    layout->addWidget(m_description);
    // Labels pass presses on, so that a click or drag begun on the text reaches the card itself.
    for (QLabel* label : {m_name, m_rhetoric, m_description})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
}


void StoryBlockCardView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousCorners::roundedRect(rect(), cornerRadius), NamedColors::simpleBackground());
    // The slot is a direct child of the card, so its geometry is already in the painter's
    // coordinates.
    paintIconDisc(painter, m_disc->geometry(), 15);
}

} // namespace ovrin
