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

// The heart: a check box, checked for a favourite, that paints itself and takes its own clicks
// and keys, ringed round its disc.
class HeartButton : public QAbstractButton, public FocusRing::Shaped {
public:
    explicit HeartButton(LibraryCard* card) : QAbstractButton(card), m_card(card), m_transition(new SymbolTransition(this))
    {
        setObjectName(QStringLiteral("libraryCardHeart"));
        setAccessibleName(QStringLiteral("Favourite"));
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setCursor(Qt::PointingHandCursor);
    }

    SymbolTransition& transition() const { return *m_transition; }
    void setSymbolSize(double size)
    {
        m_symbolSize = size;
        update();
    }

    FocusRing::Outline focusRingOutline() const override
    {
        const QRectF disc(rect());
        return {disc, disc.width() / 2};
    }

protected:
    // Filled in full colour for a favourite, outlined at 0.6 otherwise, on a disc of the category
    // colour at 0.3; a change of symbol is a replace animation.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor category = m_card->categoryColor();
        QColor disc = category;
        disc.setAlphaF(0.3f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(disc);
        painter.drawEllipse(QRectF(rect()));
        m_transition->paint(painter, QRectF(rect()).center(), [&](const QString& symbol) {
            QColor colour = category;
            if (symbol != QStringLiteral("heart.fill"))
                colour.setAlphaF(0.6f);
            return Icons::pixmap(symbol, m_symbolSize, colour, Icons::Weight::bold, devicePixelRatioF());
        });
    }

private:
    LibraryCard* m_card;
    SymbolTransition* m_transition;
    double m_symbolSize = 16;
};

HeartButton* heartOf(QAbstractButton* button) { return static_cast<HeartButton*>(button); }

} // namespace

LibraryCard::LibraryCard(StoryBlock storyBlock, PresentationViewModel& viewModel, FavoritesManager& favorites, QWidget* parent)
    : QAbstractButton(parent)
    , m_favorites(favorites)
    , m_storyBlock(std::move(storyBlock))
    , m_viewModel(viewModel)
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
    heartOf(m_heartButton)->transition().setSymbol(heartSymbol());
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
        heartOf(m_heartButton)->transition().setSymbol(heartSymbol());
        m_heartButton->setChecked(isFavorite());
    });
}

FocusRing::Outline LibraryCard::focusRingOutline() const { return {QRectF(rect()), cornerRadius}; }

QRect LibraryCard::heartRect() const { return m_heartButton->geometry(); }

const SymbolTransition& LibraryCard::heartTransition() const { return heartOf(m_heartButton)->transition(); }

void LibraryCard::setHeartSymbolSize(double size) { heartOf(m_heartButton)->setSymbolSize(size); }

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

// A click is the button's own (clicked, as from the keys); a press moved past the drag
// distance drags instead, and its release clicks nothing.
void LibraryCard::mousePressEvent(QMouseEvent* event)
{
    QAbstractButton::mousePressEvent(event);
    if (isDown())
        m_pressedAt = event->position().toPoint();
}

void LibraryCard::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressedAt && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - *m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        setDown(false);
        // The button lets go of its press: no move nor release of this drag clicks it.
        QMouseEvent release(QEvent::MouseButtonRelease, event->position(), event->globalPosition(), Qt::LeftButton,
                            Qt::NoButton, event->modifiers());
        QAbstractButton::mouseReleaseEvent(&release);
        startDrag();
        return;
    }
    QAbstractButton::mouseMoveEvent(event);
}

void LibraryCard::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressedAt.reset();
    QAbstractButton::mouseReleaseEvent(event);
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
