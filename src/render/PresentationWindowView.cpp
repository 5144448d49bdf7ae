/*
 * Drives the presenter window: input moves a position, and the painted slide follows from it. Keys
 * and clicks end in nextStep, previousStep, setBlankScreen or closeWindow; a step asks m_viewModel
 * to move, then either closes the window or calls refresh, which stores the slide in m_slide.
 * paintEvent draws from that stored state and does not step. Beside this, showEvent, eventFilter
 * and hideEvent track one run of the presentation: it starts at the first show and ends at a hide
 * that follows a close event on the watched window.
 */
#include "render/PresentationWindowView.h"

#include "platform/Log.h"
#include "render/SlideLayout.h"
#include "render/SlideRenderView.h"
#include "theme/TextStyle.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace ovrin {

namespace {

QFont endScreenFont(FontWeight weight, double size)
{
    TextStyle style;
    style.fontFamily = QStringLiteral("Inter");
    style.fontWeight = weight;
    return style.font(size);
}

QColor white(double opacity)
{
    QColor color(Qt::white);
    // setAlphaF takes a float in Qt 6, so the narrowing is spelled out.
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

// m_viewModel is built from m_presentation, so m_presentation has to stay declared before it in
// the class.
PresentationWindowView::PresentationWindowView(PresentationDocument& document, std::optional<qsizetype> startIndex,
                                               QWidget* parent)
    : QWidget(parent)
    , m_presentation(document.presentation())
    , m_viewModel(m_presentation, startIndex)
{
    setObjectName(QStringLiteral("presentationWindowView"));
    setAccessibleName(QStringLiteral("Presentation"));
    // The only thing in its window that takes keys; it draws no focus frame.
    setFocusPolicy(Qt::StrongFocus);
    // Tells Qt not to clear the background, which obliges paintEvent to cover the whole widget;
    // its black fill does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A landed picture changes no slide, so a repaint is enough: the drawing asks m_pictures again
    // and finds it.
    connect(&m_pictures, &ShownPictures::pictureArrived, this, qOverload<>(&QWidget::update));
    // The document is the sender, so the connection ends with it and the captured reference is not
    // used afterwards.
    connect(&document, &PresentationDocument::presentationChanged, this, [this, &document] {
        m_presentation = document.presentation();
        refresh();
    });
    refresh();
}

void PresentationWindowView::refresh()
{
    // At the end screen or while blanked, m_slide is left as it was; the refresh that follows
    // leaving either state fetches it anew.
    if (!m_viewModel.isAtEnd() && !m_shouldBlankScreen)
        m_slide = m_viewModel.currentSlide(m_presentation);
    update();
}

void PresentationWindowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // Tested before the blank flag, so the end screen shows even while the screen is blanked.
    if (m_viewModel.isAtEnd())
        paintEndScreen(painter);
    else if (!m_shouldBlankScreen)
        SlideRenderView::paint(painter, rect(), m_slide, m_presentation.theme, m_pictures);
    // Has to follow the drawing, since pictures this paint did not ask for are let go. An end
    // screen or blank paint draws no slide and so lets go of what was held.
    m_pictures.keepOnlyAsked();
}

void PresentationWindowView::paintEndScreen(QPainter& painter)
{
    // Sized as a slide would be, so the texts fit a screen of any shape.
    const double scale = SlideLayout::frame(rect()).height() / SlideLayout::referenceHeight;
    const QFont titleFont = endScreenFont(FontWeight::bold, endTitleSize * scale);
    const QFont hintFont = endScreenFont(FontWeight::regular, endHintSize * scale);
    const double titleHeight = QFontMetricsF(titleFont).height();
    const double hintHeight = QFontMetricsF(hintFont).height();
    const double gap = endLineGap * scale;
    // Title, gap and hint are centred as one group. On a 960 x 540 view the sizes are halved:
    // title 32, hint 15, gap 10.
    const double top = (height() - titleHeight - gap - hintHeight) / 2;

    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(titleFont);
    painter.setPen(white(0.9));
    painter.drawText(QRectF(0, top, width(), titleHeight), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("End of Presentation"));
    painter.setFont(hintFont);
    painter.setPen(white(0.6));
    painter.drawText(QRectF(0, top + titleHeight + gap, width(), hintHeight), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("Click or press Esc to exit"));
}

void PresentationWindowView::keyPressEvent(QKeyEvent* event)
{
    // Held keys repeat their action: auto-repeated presses are handled like the first.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        previousStep();
        return;
    case Qt::Key_Right:
    case Qt::Key_Space:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
        nextStep();
        return;
    case Qt::Key_Escape:
        closeWindow();
        return;
    default:
        break;
    }
    // Letters are matched by the text they type, so they follow the keyboard layout, and
    // lower-casing lets Shift or Caps Lock through.
    const QString character = event->text().toLower();
    if (character == u"n") {
        nextStep();
    } else if (character == u"p") {
        previousStep();
    } else if (character == u"b" || character == u".") {
        setBlankScreen(!m_shouldBlankScreen);
    } else {
        // Any other key, letters and digits among them, is left to the rest of the application.
        event->ignore();
    }
}

// A click acts when it is released; the press is taken so that the release comes here.
void PresentationWindowView::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(event->button() == Qt::LeftButton);
}

void PresentationWindowView::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the view and released outside takes no step.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    // The exact middle counts as the right half: in a view 1000 wide, 499.9 goes back and 500 goes
    // on.
    if (event->position().x() < width() / 2.0) {
        qCDebug(logRender).noquote() << QStringLiteral("[PresentationGestureHandler] Left side tapped - previous slide");
        previousStep();
    } else {
        qCDebug(logRender).noquote() << QStringLiteral("[PresentationGestureHandler] Right side tapped - next slide");
        nextStep();
    }
}

// From the last slide the first call brings up the end screen and the second closes the window.
// The blank flag is not cleared, so steps taken while blanked move the position unseen.
void PresentationWindowView::nextStep()
{
    if (m_viewModel.next(m_presentation))
        closeWindow();
    else
        refresh();
}

void PresentationWindowView::previousStep()
{
    if (m_viewModel.previous(m_presentation))
        closeWindow();
    else
        refresh();
}

// The flag is set before refresh, which reads it: on unblanking, the slide is fetched again and so
// includes steps and edits made meanwhile.
void PresentationWindowView::setBlankScreen(bool blank)
{
    m_shouldBlankScreen = blank;
    refresh();
}

void PresentationWindowView::closeWindow()
{
    qCDebug(logRender).noquote() << QStringLiteral("[PresentationWindowView] Closing NSWindow");
    // Its own window, whichever window is active: a click here while the editor is the
    // active window must not close the editor.
    window()->close();
}

void PresentationWindowView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show during a run, such as after a minimise, does not start another one.
    if (m_presenting)
        return;
    m_presenting = true;
    m_windowClosing = false;
    // Close events go to the top-level window, which is usually not this widget, so it is watched
    // through a filter. If the view has moved to another window, the old one is released first.
    if (m_watchedWindow != window()) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    setFocus(Qt::ActiveWindowFocusReason);
    qCDebug(logRender).noquote() << QStringLiteral("[PresentationWindowView] Presentation started");
}

void PresentationWindowView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimised window hides its content too (a spontaneous hide), but that ends nothing.
    if (event->spontaneous() || !m_presenting || !m_windowClosing)
        return;
    // With both flags down, the next show counts as a new start.
    m_presenting = false;
    m_windowClosing = false;
    qCDebug(logRender).noquote() << QStringLiteral("[PresentationWindowView] Presentation ended");
}

bool PresentationWindowView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Close)
        m_windowClosing = true;
    // The close is noted and passed on, not swallowed, so the window still closes.
    return QWidget::eventFilter(watched, event);
}

} // namespace ovrin
