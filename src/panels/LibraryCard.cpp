#include "panels/LibraryCard.h"

#include "arc/ArcDragPayloads.h"
#include "arc/StoryColors.h"
#include "editor/PresentationViewModel.h"
#include "panels/FavoritesManager.h"
#include "platform/Icons.h"
#include "ui/ContinuousCorners.h"
#include "ui/DragRunner.h"
#include "ui/SymbolTransition.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace ovrin {

namespace {

// The heart's stop: a check box, checked for a favourite, ringed round its disc. The card paints
// the heart and takes the mouse over it.
class HeartButton : public QAbstractButton, public FocusRing::Shaped {
public:
    explicit HeartButton(QWidget* card) : QAbstractButton(card)
    {
        setObjectName(QStringLiteral("libraryCardHeart"));
        setAccessibleName(QStringLiteral("Favourite"));
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    FocusRing::Outline focusRingOutline() const override
    {
        const QRectF disc(rect());
        return {disc, disc.width() / 2};
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

LibraryCard::LibraryCard(StoryBlock storyBlock, PresentationViewModel& viewModel, FavoritesManager& favorites, QWidget* parent)
    : QAbstractButton(parent)
    , m_favorites(favorites)
    , m_storyBlock(std::move(storyBlock))
    , m_viewModel(viewModel)
    , m_heartTransition(new SymbolTransition(this))
    , m_heartButton(new HeartButton(this))
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_storyBlock.name);
    // Sized by its layout as any widget is, not as a push button: as wide as its list gives,
    // as high as its wrapped lines need.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tab reaches the card; a click adds its block and leaves the keys where they are.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, &LibraryCard::tap);
    m_heartTransition->setSymbol(heartSymbol());
    m_heartButton->setChecked(isFavorite());
    connect(m_heartButton, &QAbstractButton::clicked, this, [this] {
        // The favourites strip lets go of a card taken out of the favourites at once.
        const QPointer<LibraryCard> self(this);
        toggleHeart();
        // A kind that cannot be a favourite stays unchecked.
        if (self)
            m_heartButton->setChecked(isFavorite());
    });
    // A change of the favourites replaces the heart's symbol, animated once the card is on screen.
    connect(&m_favorites, &FavoritesManager::changed, this, [this] {
        m_heartTransition->setSymbol(heartSymbol());
        m_heartButton->setChecked(isFavorite());
        update();
    });
}

FocusRing::Outline LibraryCard::focusRingOutline() const { return {QRectF(rect()), cornerRadius}; }

QRect LibraryCard::heartRect() const { return m_heartButton->geometry(); }

QString LibraryCard::heartSymbol() const { return isFavorite() ? QStringLiteral("heart.fill") : QStringLiteral("heart"); }

StoryBlock LibraryCard::libraryBlock(PredefinedBlockType kind)
{
    StoryBlock block = StoryBlock::fromPredefined(kind);
    block.id = QUuid::createUuid();
    return block;
}

QUuid LibraryCard::keyOf(PredefinedBlockType kind)
{
    static const QUuid space(QStringLiteral("{6f2b1c64-4d0e-4c1a-9a57-2f1f6f0e7b31}"));
    return QUuid::createUuidV5(space, kind.displayName());
}

bool LibraryCard::isFavorite() const { return kind() && m_favorites.isFavorite(*kind()); }

QColor LibraryCard::categoryColor() const { return StoryColors::categoryColor(m_storyBlock.category); }

void LibraryCard::tap()
{
    if (kind())
        m_viewModel.addStoryBlock(*kind());
}

void LibraryCard::toggleHeart()
{
    // A custom block cannot be a favourite.
    if (kind())
        m_favorites.toggleFavorite(*kind());
}

void LibraryCard::startDrag()
{
    if (!kind())
        return;
    DragRunner::start(*this, {ArcDragPayloads::mimeData(ArcDragPayloads::libraryCard(*kind())), dragPicture(), m_pressedAt,
                              Qt::CopyAction | Qt::MoveAction},
                      [this](Qt::DropAction) { m_pressedAt.reset(); });
}

QPixmap LibraryCard::dragPicture() const
{
    // The lifted image keeps the card's own rounded outline.
    const double ratio = devicePixelRatioF();
    QPixmap picture(size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(ContinuousCorners::roundedRect(rect(), cornerRadius));
    const_cast<LibraryCard*>(this)->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

void LibraryCard::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressedAt = event->position().toPoint();
    m_pressedOnHeart = heartRect().contains(*m_pressedAt);
    m_dragged = false;
}

void LibraryCard::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressedAt || m_dragged || m_pressedOnHeart || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_dragged = true;
    startDrag();
}

void LibraryCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressedAt || m_dragged || event->button() != Qt::LeftButton) {
        m_pressedAt.reset();
        return;
    }
    const bool onHeart = m_pressedOnHeart && heartRect().contains(event->position().toPoint());
    const bool inside = rect().contains(event->position().toPoint());
    m_pressedAt.reset();
    if (onHeart)
        toggleHeart();
    else if (inside && !m_pressedOnHeart)
        tap();
}

void LibraryCard::paintHeart(QPainter& painter, double symbolSize) const
{
    const QRectF disc = heartRect();
    QColor ring = categoryColor();
    ring.setAlphaF(0.3f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ring);
    painter.drawEllipse(disc);
    m_heartTransition->paint(painter, disc.center(), [&](const QString& symbol) {
        // Filled in full colour for a favourite, outlined at 0.6 otherwise.
        QColor colour = categoryColor();
        if (symbol != QStringLiteral("heart.fill"))
            colour.setAlphaF(0.6f);
        return Icons::pixmap(symbol, symbolSize, colour, Icons::Weight::bold, devicePixelRatioF());
    });
}

void LibraryCard::paintIconDisc(QPainter& painter, const QRectF& disc, double symbolSize) const
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(categoryColor());
    painter.drawEllipse(disc);
    const QString symbol = kind() ? kind()->iconName() : QStringLiteral("circle.dashed");
    const int edge = Icons::iconSize(symbolSize);
    painter.drawPixmap(QPointF(disc.center().x() - edge / 2.0, disc.center().y() - edge / 2.0),
                       Icons::pixmap(symbol, symbolSize, Qt::white, Icons::Weight::regular, devicePixelRatioF()));
}

} // namespace ovrin
