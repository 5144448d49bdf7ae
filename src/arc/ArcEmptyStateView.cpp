/*
 * Lays out the empty arc's heading, three action cards and tutorial pill, and joins them to the
 * hint arrow and the drop zone. Clicks go to the hint controller, whose signals drive the draw and
 * fade animations and syncOverlay, and the overlay paints the result. The arrow's ends come from
 * measured frames, which resize events and the event filter keep up to date. While a drag targets
 * the view, the content gives way to a grey band and the hint is reset.
 */
#include "arc/ArcEmptyStateView.h"

#include "arc/ArcDropZones.h"
#include "arc/ArcEmptyStateActionCard.h"
#include "arc/ArcEmptyStateHelpPill.h"
#include "arc/ArcEmptyStateHintController.h"
#include "arc/ArcEmptyStateHintOverlay.h"
#include "platform/ErrorBoundary.h"
#include "platform/NamedColors.h"
#include "platform/Prompter.h"
#include "ui/CappedWidthBox.h"
#include "ui/RoundedFill.h"

#include <QBoxLayout>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QVariantAnimation>

#include <algorithm>

namespace ovrin {

namespace {

// A frame at the origin that has a size is not zero, the same rule the geometry's factory follows.
bool isZero(const QRectF& frame) { return frame.x() == 0 && frame.y() == 0 && frame.width() == 0 && frame.height() == 0; }

} // namespace

// The width without the card's own 20 of padding. In the compact case 300 available gives 244, 200
// is raised to the floor of 180, and 400 is held at 320.
int ArcEmptyStateView::cardWidth(double availableWidth)
{
    if (!isCompact(availableWidth))
        return 200;
    return int(std::min(320.0, std::max(180.0, availableWidth - 56)));
}

// The hint controller and the overlay share the presentation's clock, so the tip's reveal, the
// fade's end and the pulse's return run on the same time source. The cards must exist before
// layOutCards and before the event filter is installed, as both use them.
ArcEmptyStateView::ArcEmptyStateView(const ArcBoardContext& context, double availableWidth, bool showsTutorialPrompt,
                                     std::function<void()> onWriteIdeasTapped, std::function<void()> onTutorialTapped,
                                     QWidget* parent)
    : QWidget(parent), m_context(context), m_availableWidth(availableWidth), m_showsTutorialPrompt(showsTutorialPrompt),
      m_onWriteIdeasTapped(std::move(onWriteIdeasTapped)), m_onTutorialTapped(std::move(onTutorialTapped)),
      m_hint(new ArcEmptyStateHintController(context.presentationViewModel.clock(), this)),
      m_drawAnimation(new QVariantAnimation(this)), m_fadeAnimation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("arcEmptyState"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_overlay = new ArcEmptyStateHintOverlay(context.presentationViewModel.clock(), NamedColors::accentGray(), 3, 22, this);
    m_overlay->hide();

    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(24, 18, 24, 18);
    // No spacing of its own: the distances come from the spacers, stretches and margins alone.
    column->setSpacing(0);
    column->addStretch(1);
    m_heading = new QLabel(tr("Start your presentation."));
    m_heading->setObjectName(QStringLiteral("arcEmptyStateHeading"));
    QFont font = m_heading->font();
    font.setPixelSize(22);
    font.setWeight(QFont::Bold);
    m_heading->setFont(font);
    QPalette palette = m_heading->palette();
    palette.setColor(QPalette::WindowText, NamedColors::accentGray());
    m_heading->setPalette(palette);
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setWordWrap(true);
    // This margin is part of the label, and measureFrames takes the label's whole size. Changing
    // it therefore also moves the height at which the arrow ends.
    m_heading->setContentsMargins(0, 36, 0, 0);
    // One line where it fits; wrapped lines only in a narrower frame.
    column->addWidget(new CappedWidthBox(
        std::min(maxContentWidth - 48, m_heading->fontMetrics().horizontalAdvance(m_heading->text()) + 4), m_heading));
    m_cardRow = new QWidget;
    m_cardRow->setObjectName(QStringLiteral("arcEmptyStateCards"));
    // The gaps around the cards give way before the cards do, so that in a low view (a 1024 x
    // 600 screen) the cards keep the height their lines need.
    const auto gap = [column](int height) {
        column->addSpacerItem(new QSpacerItem(0, height, QSizePolicy::Minimum, QSizePolicy::Preferred));
    };
    gap(24);
    column->addWidget(m_cardRow, 0, Qt::AlignHCenter);
    gap(28);
    column->addStretch(1);
    m_pill = new ArcEmptyStateHelpPill;
    column->addWidget(m_pill, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    m_pill->setVisible(m_showsTutorialPrompt);
    // A shown hint fades for 180 ms before the tutorial callback runs; without one the callback
    // runs straight away.
    connect(m_pill, &QAbstractButton::clicked, this, [this] { m_hint->dismissHintThen(m_onTutorialTapped); });

    // The order matters: the click handlers below go by index, and index 2 is also the card the
    // arrow starts from.
    const struct {
        const char* title;
        const char* description;
        const char* icon;
        QColor colour;
        const char* name;
    } cards[] = {
        {"Use materials", "Drop files, I’ll make sense of them", "document.on.document.fill", NamedColors::accentColor(),
         "useMaterialsCard"},
        {"Write ideas", "Start from your thoughts", "brain.fill", NamedColors::curtainRed(), "writeIdeasCard"},
        {"Build manually", "Drag blocks to create your arc", "point.topleft.down.to.point.bottomright.curvepath",
         NamedColors::wallPurpleHighlight(), "buildManuallyCard"},
    };
    for (int i = 0; i < 3; ++i) {
        // Decoded as UTF-8 because a description holds a curly apostrophe, which Latin-1 decoding
        // would garble. The cards have no parent yet; adding them to the row's layout gives them
        // one.
        m_cards[i] = new ArcEmptyStateActionCard(QString::fromUtf8(cards[i].title), QString::fromUtf8(cards[i].description),
                                                 QString::fromLatin1(cards[i].icon), cards[i].colour, cardWidth(availableWidth));
        m_cards[i]->setObjectName(QString::fromLatin1(cards[i].name));
    }
    connect(m_cards[0], &QAbstractButton::clicked, this, [this] {
        m_hint->dismissHintThen([this] {
            ErrorBoundary::spawn(this, QStringLiteral("Coming next update"), [this] { return showComingSoonAlert(); });
        });
    });
    connect(m_cards[1], &QAbstractButton::clicked, this, [this] { m_hint->dismissHintThen(m_onWriteIdeasTapped); });
    // The one card that brings the hint up instead of dismissing it. A second click on a complete
    // hint pulses its tip.
    connect(m_cards[2], &QAbstractButton::clicked, this, [this] { m_hint->showBuildHint(); });
    layOutCards();

    // The grey band shown while a story block hovers over the empty arc.
    QColor band = NamedColors::gray();
    band.setAlphaF(0.1);
    m_dropPlaceholder = new RoundedFill(band, 32, this);
    m_dropPlaceholder->setObjectName(QStringLiteral("arcEmptyStateDropPlaceholder"));
    auto* placeholderShadow = new QGraphicsDropShadowEffect(m_dropPlaceholder);
    placeholderShadow->setColor(QColor(0, 0, 0, int(0.08 * 255)));
    placeholderShadow->setBlurRadius(24);
    placeholderShadow->setOffset(0, 10);
    m_dropPlaceholder->setGraphicsEffect(placeholderShadow);
    m_dropPlaceholder->hide();

    // Uses the same constant as the controller's reveal timer, so the tip is due just when the
    // line is complete.
    m_drawAnimation->setDuration(ArcEmptyStateHintController::drawMs);
    m_drawAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_drawAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_overlay->setDrawProgress(value.toDouble()); });
    m_fadeAnimation->setDuration(ArcEmptyStateHintController::fadeMs);
    m_fadeAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_fadeAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_overlay->setHintOpacity(value.toDouble()); });
    connect(m_hint, &ArcEmptyStateHintController::drawingStarted, this, [this] {
        // A fade still running would go on overwriting the full opacity set on the next line.
        m_fadeAnimation->stop();
        m_overlay->setHintOpacity(1);
        m_drawAnimation->stop();
        m_drawAnimation->setStartValue(0.0);
        m_drawAnimation->setEndValue(1.0);
        // Rewinds the line at once, so a line drawn earlier does not show until the animation's
        // first value.
        m_overlay->setDrawProgress(0);
        m_drawAnimation->start();
    });
    connect(m_hint, &ArcEmptyStateHintController::fadingStarted, this, [this] {
        m_fadeAnimation->stop();
        // Starts from the opacity on screen, so the fade has no jump at its beginning.
        m_fadeAnimation->setStartValue(m_overlay->hintOpacity());
        m_fadeAnimation->setEndValue(0.0);
        m_fadeAnimation->start();
    });
    connect(m_hint, &ArcEmptyStateHintController::changed, this, &ArcEmptyStateView::syncOverlay);

    // The card's place in the view depends on the row and the content as well, and a move of a
    // parent sends no move event to its children. Hence each level is watched.
    for (QWidget* watched : {static_cast<QWidget*>(m_heading), m_cardRow, static_cast<QWidget*>(m_cards[2]), m_content})
        watched->installEventFilter(this);

    // A board context without zones leaves the view without a drop target.
    if (m_context.zones) {
        ArcDropZones::Zone zone;
        zone.owner = this;
        // The whole view takes the drop, not just the band that shows while it is targeted.
        zone.area = [this] { return QRegion(rect()); };
        zone.target = [] { return ArcDropTarget::section(0); };
        zone.haptics = ArcDropZones::HapticRule::onEnterWhenNotTargeted;
        zone.isTargeted = [this] { return m_isDropTarget; };
        zone.setTargeted = [this](bool targeted) { setDropTargeted(targeted); };
        zone.dropped = [this](bool accepted) {
            // A refused drop does not touch the hint.
            if (accepted)
                m_hint->resetHint();
        };
        m_context.zones->add(std::move(zone));
    }
}

// The controller is a child object and outlives this destructor's body. Stopping its timers first
// keeps the reveal and any pending action from running during teardown, and unlike resetHint it
// sends no signal back into the view.
ArcEmptyStateView::~ArcEmptyStateView() { m_hint->cancelHintTasks(); }

void ArcEmptyStateView::layOutCards()
{
    // A widget takes only one layout, so the old one has to go before the new one is installed.
    // Deleting a layout leaves its widgets alive, and the cards are added again below.
    delete m_cardLayout;
    const bool compact = isCompact(m_availableWidth);
    m_cardLayout = compact ? static_cast<QBoxLayout*>(new QVBoxLayout(m_cardRow)) : new QHBoxLayout(m_cardRow);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_cardLayout->setSpacing(compact ? 14 : 16);
    for (ArcEmptyStateActionCard* card : m_cards)
        m_cardLayout->addWidget(card, 0, compact ? Qt::AlignHCenter : Qt::AlignVCenter);
    fitCards();
}

// Shrinks the cards below their wanted width when the view is too narrow. In a row with spacing 16
// and margins of 24, a view of 700 has room 652, so each card gets (652 - 32) / 3 = 206 instead of
// 220; a view of 800 allows 240 and they stay at 220. With no room at all the wanted width is
// used.
void ArcEmptyStateView::fitCards()
{
    const int wanted = cardWidth(m_availableWidth) + 20;
    const QMargins margins = m_content->layout()->contentsMargins();
    // The content fills the view.
    const int room = width() - margins.left() - margins.right();
    const int perCard = isCompact(m_availableWidth) ? room : (room - 2 * m_cardLayout->spacing()) / 3;
    const int width = room > 0 ? std::min(wanted, perCard) : wanted;
    for (ArcEmptyStateActionCard* card : m_cards)
        card->setFixedWidth(width);
}

QSize ArcEmptyStateView::sizeHint() const { return m_content->sizeHint(); }

// A minimum width of 0 lets the view become narrower than its cards ask for; fitCards then adapts
// them.
QSize ArcEmptyStateView::minimumSizeHint() const { return {0, m_content->minimumSizeHint().height()}; }

void ArcEmptyStateView::setAvailableWidth(double availableWidth)
{
    if (availableWidth == m_availableWidth)
        return;
    m_availableWidth = availableWidth;
    // The row is rebuilt even if it stays compact or wide, which also applies the new card width.
    layOutCards();
}

void ArcEmptyStateView::setShowsTutorialPrompt(bool shows)
{
    m_showsTutorialPrompt = shows;
    m_pill->setVisible(shows);
}

void ArcEmptyStateView::reportTitleFrame(const QRectF& frame)
{
    // A zero frame is dropped, so the last measured one stays in use.
    if (isZero(frame))
        return;
    m_titleFrame = frame;
    syncOverlay();
}

void ArcEmptyStateView::reportBuildCardFrame(const QRectF& frame)
{
    if (isZero(frame))
        return;
    m_buildCardFrame = frame;
    syncOverlay();
}

std::optional<ArcEmptyStateHintGeometry> ArcEmptyStateView::hintGeometry() const
{
    return ArcEmptyStateHintGeometry::from(m_buildCardFrame, m_titleFrame);
}

// The content frame is at most maxContentWidth wide and centred: a view 200 wider than that starts
// it at 100, a narrower view at 0. Frames are measured from this point and the overlay adds it
// back when painting, so both must use the same origin.
QPoint ArcEmptyStateView::frameOrigin() const
{
    return {(width() - std::min(width(), int(maxContentWidth))) / 2, 0};
}

void ArcEmptyStateView::measureFrames()
{
    const QPoint origin = frameOrigin();
    // Hidden widgets are skipped, so the earlier frames survive while the drop band replaces the
    // content.
    if (m_heading->isVisible())
        reportTitleFrame(QRectF(m_heading->mapTo(this, QPoint()) - origin, m_heading->size()));
    if (m_cards[2]->isVisible())
        reportBuildCardFrame(QRectF(m_cards[2]->mapTo(this, QPoint()) - origin, m_cards[2]->size()));
}

// Brings the overlay in line with the controller, the measured frames and the drop flag. It may be
// called at any time, and repeated calls change nothing more.
void ArcEmptyStateView::syncOverlay()
{
    const std::optional<ArcEmptyStateHintGeometry> geometry = hintGeometry();
    m_overlay->setGeometryOfHint(geometry);
    m_overlay->setVisible(m_hint->isHintVisible() && geometry && !m_isDropTarget);
    if (!m_hint->isHintVisible()) {
        // Stopped first, or a running animation would overwrite the zeros set below.
        m_drawAnimation->stop();
        m_fadeAnimation->stop();
        m_overlay->setDrawProgress(0);
        m_overlay->setHintOpacity(0);
    }
    // Has to come before the pulse, which the overlay ignores while its tip is hidden.
    m_overlay->setArrowTipVisible(m_hint->isArrowTipVisible());
    // Changes arrive for many reasons; comparing tokens lets only a new pulse request through,
    // once.
    if (m_hint->arrowTipPulseToken() != m_shownPulseToken) {
        m_shownPulseToken = m_hint->arrowTipPulseToken();
        m_overlay->pulse();
    }
}

void ArcEmptyStateView::setDropTargeted(bool targeted)
{
    // Only the step from untargeted to targeted resets the hint. That also cancels a fade under
    // way together with its pending action.
    if (targeted && !m_isDropTarget)
        m_hint->resetHint();
    m_isDropTarget = targeted;
    m_content->setVisible(!targeted);
    m_dropPlaceholder->setVisible(targeted);
    syncOverlay();
}

QCoro::Task<> ArcEmptyStateView::showComingSoonAlert()
{
    // This alert leaves the window's sheet mark alone.
    const QPointer<ArcEmptyStateView> self(this);
    m_isShowingComingSoonAlert = true;
    auto asking = askComingNextUpdate(this);
    co_await std::move(asking);
    // The view may be destroyed while the alert is open, so the members are touched after the wait
    // only if it still exists.
    if (self)
        self->m_isShowingComingSoonAlert = false;
}

QCoro::Task<> ArcEmptyStateView::askComingNextUpdate(QWidget* about)
{
    Alert alert;
    alert.message = tr("Coming next update");
    alert.buttons = {tr("OK")};
    alert.window = about;
    auto asking = Prompter::shared().ask(alert);
    // With a single button there is no answer to pass on; the wait just ends when the alert does.
    co_await std::move(asking);
}

void ArcEmptyStateView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The cards get their widths before the content is laid out in its new size, and the frames
    // are measured last, from the positions that result.
    fitCards();
    m_content->setGeometry(rect());
    m_overlay->setGeometry(rect());
    m_overlay->setOrigin(frameOrigin());
    m_dropPlaceholder->setGeometry(frameOrigin().x(), 0, std::min(width(), int(maxContentWidth)), 100);
    // Keeps the arrow beneath its siblings, so the heading and cards paint over it.
    m_overlay->lower();
    measureFrames();
}

bool ArcEmptyStateView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show: measureFrames(); break;
    default: break;
    }
    // Measuring only observes: the event still goes on to the watched widget unless the base class
    // filters it.
    return QWidget::eventFilter(watched, event);
}

} // namespace ovrin
