/*
 * Lays out and paints one favourites card: the constructor places an empty widget, the heart and
 * the name, and the paint handler draws the background and then the icon disc wherever the layout
 * put that empty widget.
 */
#include "panels/FavouriteStoryBlockCard.h"

#include "platform/NamedColors.h"
#include "ui/ContinuousCorners.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace ovrin {

FavouriteStoryBlockCard::FavouriteStoryBlockCard(StoryBlock storyBlock, PresentationViewModel& viewModel,
                                                 FavoritesManager& favorites, QWidget* parent)
    : LibraryCard(std::move(storyBlock), viewModel, favorites, parent)
{
    setObjectName(QStringLiteral("favouriteStoryBlockCard"));
    setFixedWidth(width);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    auto* header = new QHBoxLayout;
    m_disc = new QWidget(this);
    m_disc->setFixedSize(discSize, discSize);
    // Presses on the disc's place fall through to the card, which turns them into clicks or drags.
    m_disc->setAttribute(Qt::WA_TransparentForMouseEvents);
    heartButton()->setFixedSize(discSize, discSize);
    setHeartSymbolSize(15);
    header->addWidget(m_disc);
    header->addStretch(1);
    header->addWidget(heartButton());
    layout->addLayout(header);
    // Read through the accessor, since the parameter of the same name has been moved into the base
    // class.
    m_name = new QLabel(this->storyBlock().name, this);
    QFont font = m_name->font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    m_name->setFont(font);
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(m_name);
}


void FavouriteStoryBlockCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ContinuousCorners::roundedRect(rect(), cornerRadius), NamedColors::simpleBackground());
    // The placeholder is a direct child, so its geometry is already in the card's coordinates.
    paintIconDisc(painter, m_disc->geometry(), 15);
}

} // namespace ovrin
