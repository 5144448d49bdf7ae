/*
 * Keeps one writing surface alive and lays the screens of the later steps over it. The view
 * model's signals lead to refreshPhase(), which derives a single phase from the loading flag and
 * the step, blocks or frees the surface, swaps the screen and moves the focus. While a phase other
 * than writing is shown, a blurred still picture of the surface covers the real one, and it is
 * taken anew when the panel is resized. The screens report back through callbacks that reach the
 * owner's actions by way of run().
 */
#include "assistant/ArcDraftingContentView.h"

#include "assistant/ArcDraftingFlowReviewView.h"
#include "assistant/ArcDraftingGistReviewView.h"
#include "assistant/ArcDraftingLoadingOverlayView.h"
#include "assistant/ArcDraftingQuestionFlowView.h"
#include "assistant/ArcDraftingTextEditor.h"
#include "assistant/ArcDraftingTextView.h"
#include "assistant/FlowReviewTextEditor.h"
#include "assistant/ArcDraftingViewModel.h"
#include "canvas/AutoLayoutCanvasCard.h"
#include "platform/ErrorBoundary.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "ui/AppStyle.h"
#include "ui/AnimatedValue.h"
#include "ui/ButtonStyles.h"
#include "ui/Transition.h"


#include <algorithm>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>


namespace ovrin {

namespace {

// The picture is shrunk by this factor before the blur, and the blur radius is divided by it too,
// so changing it alters cost and fineness but not the apparent radius.
constexpr double blurDownscale = 6;

// The panel's grey over the card's background, as one opaque colour.
QColor panelColour()
{
    // Blends each channel by hand to match what Panel paints with a translucent fill. At an
    // opacity of 0.1, a channel of 1.0 under a grey of 0.5 gives 0.95.
    const QColor base = NamedColors::simpleBackground();
    const QColor grey = NamedColors::gray();
    const double a = ArcDraftingContentView::panelFillOpacity;
    return QColor::fromRgbF(float(base.redF() * (1 - a) + grey.redF() * a), float(base.greenF() * (1 - a) + grey.greenF() * a),
                            float(base.blueF() * (1 - a) + grey.blueF() * a));
}

// One pass of a running-average blur along rows (or columns) of an opaque image.
void boxBlurPass(QImage& image, int radius, bool alongRows)
{
    // A line is a row or a column depending on the direction; the rest of the pass is the same for
    // both.
    const int lines = alongRows ? image.height() : image.width();
    const int length = alongRows ? image.width() : image.height();
    QList<QRgb> line(length);
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> QRgb& {
            const int clamped = std::clamp(i, 0, length - 1);
            // The cast needs 32-bit pixels, which blurred() ensures by converting the image first.
            return reinterpret_cast<QRgb*>(image.scanLine(alongRows ? l : clamped))[alongRows ? clamped : l];
        };
        // The averages are read from this copy, because the image is overwritten along the way and
        // blurred pixels would otherwise leak into the sums that follow.
        for (int i = 0; i < length; ++i)
            line[i] = at(i);
        const auto pick = [&](int i) { return line[std::clamp(i, 0, length - 1)]; };
        int r = 0, g = 0, b = 0;
        // Fills the window for the first pixel. Positions outside the line repeat its edge pixel,
        // so the borders do not darken.
        for (int i = -radius; i <= radius; ++i) {
            r += qRed(pick(i));
            g += qGreen(pick(i));
            b += qBlue(pick(i));
        }
        const int width = 2 * radius + 1;
        // The window slides by adding the pixel that enters and taking off the one that leaves, so
        // the cost does not grow with the radius. With radius 1 and values 10, 20, 30 the sums are
        // 40, 60 and 80, which divided by 3 give 13, 20 and 26.
        for (int i = 0; i < length; ++i) {
            at(i) = qRgb(r / width, g / width, b / width);
            r += qRed(pick(i + radius + 1)) - qRed(pick(i - radius));
            g += qGreen(pick(i + radius + 1)) - qGreen(pick(i - radius));
            b += qBlue(pick(i + radius + 1)) - qBlue(pick(i - radius));
        }
    }
}

// Three box passes each way come close to a Gaussian of the given radius.
QImage blurred(QImage image, double radius)
{
    image = image.convertToFormat(QImage::Format_RGB32);
    // A radius of 10 gives boxes of radius 3, that is 7 pixels wide. The lower limit of 1 keeps a
    // small radius from turning the passes into plain copies.
    const int box = qMax(1, qRound(radius / 3));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurPass(image, box, true);
        boxBlurPass(image, box, false);
    }
    return image;
}

} // namespace

// The rounded grey panel on the card; it tells its owner when its size changed, so the still
// picture of the writing surface can be taken again.
class ArcDraftingContentView::Panel : public QWidget {
public:
    explicit Panel(std::function<void()> resized) : m_resized(std::move(resized)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), panelCornerRadius, panelCornerRadius);
        QColor fill = NamedColors::gray();
        fill.setAlphaF(float(panelFillOpacity));
        painter.fillPath(shape, fill);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Called on every resize without a check, so the function given to the constructor must
        // not be empty.
        m_resized();
    }

private:
    std::function<void()> m_resized;
};

// The blurred still picture over the blocked writing surface, drawn at its fade's opacity.
class ArcDraftingContentView::Cover : public QWidget {
public:
    explicit Cover(const ArcDraftingContentView& owner) : m_owner(owner) {}
    // Written by the fade animation, which then asks for a repaint; setting it alone draws nothing
    // new.
    double opacity = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Nothing is painted at zero opacity or before the first picture is taken, and the live
        // surface shows through.
        if (opacity <= 0 || m_owner.m_blurred.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), panelCornerRadius, panelCornerRadius);
        // The picture is rectangular, so it is clipped to the panel's corners, which would
        // otherwise show square edges.
        painter.setClipPath(shape);
        painter.setOpacity(opacity);
        painter.drawPixmap(0, 0, m_owner.m_blurred);
    }

private:
    const ArcDraftingContentView& m_owner;
};

// Builds the surface, the cover and the screen layer once; later only the screen inside the layer
// is replaced. The view model is kept by reference and must outlive this view.
ArcDraftingContentView::ArcDraftingContentView(ArcDraftingViewModel& viewModel,
                                               const QStringList& placeholderPromptVariants, Actions actions,
                                               const CanvasConfiguration& config, double buttonBarHeight,
                                               double editorHorizontalPadding, double canvasTopPadding, QWidget* parent)
    : QWidget(parent), m_viewModel(viewModel), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("arcDraftingContent"));
    // It holds the keys while the Director works (nothing here can be pressed then): no stop
    // of Tab, no click takes them, and no ring, for the loading screen shows what goes on.
    setFocusPolicy(Qt::NoFocus);
    AppStyle::setDrawsOwnFocus(this, true);

    // The writing surface: the editor over the button bar.
    m_writingSurface = new QWidget;
    m_writingSurface->setObjectName(QStringLiteral("writingSurface"));
    auto* surface = new QVBoxLayout(m_writingSurface);
    surface->setContentsMargins(0, 0, 0, 0);
    surface->setSpacing(0);
    m_textEditor = new ArcDraftingTextEditor(viewModel, placeholderPromptVariants);
    auto* editorBox = new QVBoxLayout;
    editorBox->setContentsMargins(qRound(editorHorizontalPadding), qRound(canvasTopPadding),
                                  qRound(editorHorizontalPadding), 16);
    editorBox->addWidget(m_textEditor);
    surface->addLayout(editorBox, 1);
    auto* bar = new QWidget;
    bar->setFixedHeight(qRound(buttonBarHeight));
    auto* barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 8);
    barLayout->addStretch();
    m_findMyArc = new QPushButton(Icons::symbol(QStringLiteral("arrow.up")), QStringLiteral("Find my Arc"));
    m_findMyArc->setObjectName(QStringLiteral("findMyArc"));
    ButtonStyles::apply(m_findMyArc, ButtonStyles::Kind::glassProminent, ButtonStyles::Size::extraLarge,
                        NamedColors::curtainRed());
    barLayout->addWidget(m_findMyArc, 0, Qt::AlignHCenter | Qt::AlignBottom);
    surface->addWidget(bar);
    // The actions were moved into m_actions, so the lambda reads them at the time of the click and
    // needs no copy.
    connect(m_findMyArc, &QPushButton::clicked, this, [this] { run(m_actions.onFindMyArcTap, "find my arc"); });

    m_cover = new Cover(*this);
    m_cover->setObjectName(QStringLiteral("writingSurfaceCover"));
    m_screenLayer = new QWidget;
    m_screenLayer->setObjectName(QStringLiteral("screenLayer"));
    auto* screens = new QGridLayout(m_screenLayer);
    screens->setContentsMargins(0, 0, 0, 0);

    auto* panel = new Panel([this] {
        // The picture is needed only while a screen covers the surface. The zero timer puts the
        // grab off until the current resize has been handled, when the surface has its new size
        // too.
        if (m_phase != OverlayPhase::none)
            QTimer::singleShot(0, this, [this] { grabWritingSurface(); });
    });
    auto* layers = new QStackedLayout(panel);
    // All three layers stay visible at once. Their order from the bottom is surface, cover,
    // screens; it is set by the raise() calls below, after setCurrentWidget() has put its own
    // widget on top.
    layers->setStackingMode(QStackedLayout::StackAll);
    layers->addWidget(m_writingSurface);
    layers->addWidget(m_cover);
    layers->addWidget(m_screenLayer);
    layers->setCurrentWidget(m_screenLayer);
    m_cover->raise();
    m_screenLayer->raise();
    // In the writing phase the two upper layers are empty but still lie over the editor, so they
    // must let the mouse through. refreshPhase() turns this off when a screen opens.
    m_cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_screenLayer->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* inset = new QWidget;
    auto* insetLayout = new QVBoxLayout(inset);
    insetLayout->setContentsMargins(panelPadding, panelPadding, panelPadding, panelPadding);
    insetLayout->addWidget(panel);
    m_card = new AutoLayoutCanvasCard(config, NamedColors::simpleBackground(), inset);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_card);

    m_coverFade = new AnimatedValue(0, [this](double value) {
        m_cover->opacity = value;
        m_cover->update();
    }, this);

    // These three signals may change the phase or the loading screen, so they share one deferred
    // refresh. The ones below update the screen in place instead of making a new one.
    const auto refresh = [this] { scheduleRefresh(); };
    connect(&m_viewModel, &ArcDraftingViewModel::isShowingLoadingOverlayChanged, this, refresh);
    connect(&m_viewModel, &ArcDraftingViewModel::stepChanged, this, refresh);
    connect(&m_viewModel, &ArcDraftingViewModel::loadingTitleChanged, this, refresh);
    connect(&m_viewModel, &ArcDraftingViewModel::gistChanged, this, [this] {
        // The cast gives null when another screen, or none, is showing. The new gist is then
        // picked up by makeScreen() when its screen is next built.
        if (auto* gist = qobject_cast<ArcDraftingGistReviewView*>(m_screen.data()))
            gist->setGist(m_viewModel.gist());
    });
    connect(&m_viewModel, &ArcDraftingViewModel::confirmedFlowChanged, this, [this] {
        if (auto* flow = qobject_cast<ArcDraftingFlowReviewView*>(m_screen.data()))
            flow->setConfirmedFlow(m_viewModel.confirmedFlow());
    });
    connect(&m_viewModel, &ArcDraftingViewModel::isSubmittingChanged, this, [this] {
        // The button pressed is disabled while the Director works: the keys stay here rather
        // than move on to whatever control comes next in the window.
        if (m_viewModel.isSubmitting())
            holdKeys();
        // Disabling a focused button makes Qt move the focus on, so this must follow holdKeys().
        m_findMyArc->setEnabled(!m_viewModel.isSubmitting());
        if (auto* flow = qobject_cast<ArcDraftingFlowReviewView*>(m_screen.data()))
            flow->setSubmitting(m_viewModel.isSubmitting());
    });
    // The signals report changes only, so the starting state is read once here; the phase follows
    // at once, without the queue.
    m_findMyArc->setEnabled(!m_viewModel.isSubmitting());
    refreshPhase();
}

ArcDraftingContentView::OverlayPhase ArcDraftingContentView::phaseOf(const ArcDraftingViewModel& viewModel)
{
    return phaseOf(viewModel.isShowingLoadingOverlay(), viewModel.step());
}

ArcDraftingContentView::OverlayPhase ArcDraftingContentView::phaseOf(bool isShowingLoadingOverlay, ArcDraftingViewModel::Step step)
{
    // Loading wins over the step: with the overlay on and the step at questions, the phase is
    // loading.
    if (isShowingLoadingOverlay)
        return OverlayPhase::loading;
    switch (step) {
    case ArcDraftingViewModel::Step::writing:
        return OverlayPhase::none;
    case ArcDraftingViewModel::Step::gistReview:
        return OverlayPhase::gistReview;
    case ArcDraftingViewModel::Step::flowReview:
        return OverlayPhase::flowReview;
    case ArcDraftingViewModel::Step::questions:
        return OverlayPhase::questions;
    }
    // Reached by a step outside the four cases, and leaves the writing surface open.
    return OverlayPhase::none;
}

void ArcDraftingContentView::setCanvasLayout(const std::optional<CanvasLayout>& layout)
{
    m_card->setCanvasLayout(layout);
}

// Gathers the signals of one turn of the event loop into a single refresh. If the overlay goes off
// and the step then changes to gistReview, the phase goes straight from loading to the review,
// instead of passing through the step that held in between.
void ArcDraftingContentView::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the refresh runs, so a change made during it can queue another one,
            // and an error in it cannot block later refreshes.
            m_refreshScheduled = false;
            ErrorBoundary::guard(QStringLiteral("[ArcDraftingContentView] phase"), [this] { refreshPhase(); });
        },
        Qt::QueuedConnection);
}

void ArcDraftingContentView::refreshPhase()
{
    const OverlayPhase next = phaseOf(m_viewModel);
    if (next == m_phase) {
        // A new loading stage without leaving the loading phase gets its own loading screen.
        if (next == OverlayPhase::loading && m_shownLoadingTitle != m_viewModel.loadingTitle())
            showScreen(makeScreen(next));
        // The cover, the focus and phaseChanged are left alone here, since the phase itself is the
        // same.
        return;
    }
    const OverlayPhase previous = m_phase;
    // Must be set before the grab below, which does nothing while the phase is none.
    m_phase = next;
    if (previous == OverlayPhase::none) {
        // Leaving the writing phase: take the picture first, then shut the surface off from keys
        // and mouse. Moving from one screen to another skips both branches, so the cover stays up
        // unchanged.
        grabWritingSurface();
        m_writingSurface->setEnabled(false);
        m_cover->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        m_screenLayer->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        fadeCover(1);
    } else if (next == OverlayPhase::none) {
        // The surface must be enabled again before focusStep() runs, since a disabled editor
        // cannot take the focus.
        m_writingSurface->setEnabled(true);
        m_cover->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_screenLayer->setAttribute(Qt::WA_TransparentForMouseEvents);
        fadeCover(0);
    }
    showScreen(makeScreen(next));
    // Runs after showScreen(), because the target is looked up in the new m_screen. The signal
    // comes last, when the view is already in its new state.
    focusStep();
    Q_EMIT phaseChanged(next);
}

// Gives the keys to the control the user needs next: the text while writing or reviewing the flow,
// the confirming button for the gist, the question screen itself, or this view during loading so
// that it receives Escape.
void ArcDraftingContentView::focusStep()
{
    QWidget* target = nullptr;
    if (m_phase == OverlayPhase::none)
        target = m_textEditor->textView();
    else if (auto* gist = qobject_cast<ArcDraftingGistReviewView*>(m_screen.data()))
        target = gist->looksRightButton();
    else if (auto* flow = qobject_cast<ArcDraftingFlowReviewView*>(m_screen.data()))
        target = flow->editor()->textView();
    else if (auto* questions = qobject_cast<ArcDraftingQuestionFlowView*>(m_screen.data()))
        target = questions;
    else if (m_phase == OverlayPhase::loading)
        target = this;
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

void ArcDraftingContentView::keyPressEvent(QKeyEvent* event)
{
    // While the Director works the keys wait here: Escape stops the request, as Cancel does.
    if (event->key() == Qt::Key_Escape && m_phase == OverlayPhase::loading) {
        event->accept();
        m_viewModel.cancelLoading();
        // The event is used up here; other keys and phases go to the base class, which passes them
        // on to the parent.
        return;
    }
    QWidget::keyPressEvent(event);
}

void ArcDraftingContentView::holdKeys()
{
    const QWidget* focus = QApplication::focusWidget();
    // The focus is taken over only from a widget inside this view. If the user is typing elsewhere
    // in the window, it stays there.
    if (focus && isAncestorOf(focus))
        setFocus(Qt::OtherFocusReason);
}

// Makes the screen for a phase without a parent; showScreen() puts it in a layout, which takes it
// over. The writing phase has no screen and gives null.
QWidget* ArcDraftingContentView::makeScreen(OverlayPhase phase)
{
    switch (phase) {
    case OverlayPhase::none:
        return nullptr;
    case OverlayPhase::loading:
        // Remembered so that refreshPhase() can tell a new loading stage from a repeated signal.
        m_shownLoadingTitle = m_viewModel.loadingTitle();
        return new ArcDraftingLoadingOverlayView(m_viewModel.loadingTitle(), m_viewModel.loadingSubtitleVariants(),
                                                 [this] { m_viewModel.cancelLoading(); });
    case OverlayPhase::gistReview:
        return new ArcDraftingGistReviewView(
            m_viewModel.gist(), [this] { run(m_actions.onReturnToWriting, "not quite"); },
            [this] { run(m_actions.onGistConfirmed, "gist confirmed"); });
    case OverlayPhase::flowReview:
        // Edits go to the view model as they are reported, while the initial text and the
        // submitting state are read once here and kept current by the handlers in the constructor.
        return new ArcDraftingFlowReviewView(
            m_viewModel.confirmedFlow(), [this](const QString& flow) { m_viewModel.setConfirmedFlow(flow); },
            [this] { run(m_actions.onFlowConfirmed, "flow confirmed"); }, m_viewModel.isSubmitting());
    case OverlayPhase::questions:
        return new ArcDraftingQuestionFlowView(m_viewModel,
                                               [this] { run(m_actions.onQuestionFlowSubmit, "questions submitted"); });
    }
    return nullptr;
}

// The old screen goes, its picture fading out; the new one fades in over it, in the same place.
void ArcDraftingContentView::showScreen(QWidget* screen)
{
    // The constant is in milliseconds and the curve takes seconds; dividing by 1000.0 keeps the
    // fraction that a whole-number division could lose.
    const Curve fade = Curve::easeInOut(fadeMs / 1000.0);
    if (QWidget* old = m_screen.data()) {
        Transition::leave(old, Transition::faded(), fade);
        // Deferred deletion keeps the old screen alive until control is back in the event loop, so
        // a handler of one of its own buttons can still finish.
        old->deleteLater();
    }
    m_screen = screen;
    // On the way back to writing there is nothing to add; m_screen is already null, and the old
    // screen just fades out.
    if (!screen)
        return;
    // Hidden before it joins the layout, so it does not flash up at full strength before its fade
    // begins. Old and new share the grid's single cell and thus the same place.
    screen->hide();
    static_cast<QGridLayout*>(m_screenLayer->layout())->addWidget(screen, 0, 0);
    screen->raise();
    Transition::enter(screen, Transition::faded(), fade);
}

void ArcDraftingContentView::grabWritingSurface()
{
    // Without a screen on top no picture is needed, and a surface with no area cannot be rendered.
    if (m_phase == OverlayPhase::none || m_writingSurface->size().isEmpty())
        return;
    // Taken with the surface as the user last saw it, not in its disabled colours.
    const bool enabled = m_writingSurface->isEnabled();
    m_writingSurface->setEnabled(true);
    // On the panel's own colour (not the window's), so it blurs into the panel without a seam.
    const double ratio = devicePixelRatioF();
    // The image is measured in device pixels: a surface of 800 by 600 at a ratio of 2 needs 1600
    // by 1200.
    QImage source((QSizeF(m_writingSurface->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    source.setDevicePixelRatio(ratio);
    source.fill(panelColour());
    // Only the children are drawn, without the window's background, so the fill from the line
    // above stays behind them.
    m_writingSurface->render(&source, QPoint(), QRegion(), QWidget::DrawChildren);
    // Put back to what it was: on a resize under an open screen the surface must stay disabled.
    m_writingSurface->setEnabled(enabled);
    // From here on the work is in plain pixels; the ratio is given back to the finished pixmap.
    source.setDevicePixelRatio(1);
    // Blurred at a sixth of the size and drawn back up smoothly: as soft, for a fraction of the work.
    const QSize small = (QSizeF(source.size()) / blurDownscale).toSize().expandedTo(QSize(1, 1));
    // The 1600 by 1200 picture becomes 267 by 200, and a radius of 24 at a ratio of 2 becomes 24 *
    // 2 / 6 = 8. The minimum of one pixel keeps a very small surface from shrinking to nothing.
    const QImage soft = blurred(source.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                                blurRadius * ratio / blurDownscale);
    m_blurred = QPixmap::fromImage(soft.scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // With the ratio set, the cover can draw the pixmap at its origin and it fills the panel's
    // logical size.
    m_blurred.setDevicePixelRatio(ratio);
    m_cover->update();
}

void ArcDraftingContentView::fadeCover(double to)
{
    // Called with 1 when the first screen opens and 0 on the return to writing. The picture is
    // kept afterwards, so there is something to show while the cover fades out.
    m_coverFade->animateTo(to, Curve::easeInOut(fadeMs / 1000.0));
}

void ArcDraftingContentView::run(const std::function<void()>& action, const char* name)
{
    // An action the owner left empty is skipped. The others run inside the error guard, labelled
    // with the given name.
    if (action)
        ErrorBoundary::guard(QStringLiteral("[ArcDraftingContentView] ") + QLatin1String(name), action);
}

} // namespace ovrin
