/*
 * Shows a title, a subtitle that changes on a timer, a busy bar and an optional cancel button.
 * Showing the view starts the timer and hiding it stops the timer, so subtitles rotate only while
 * it is on screen. Each tick puts in the next text and fades it in through an opacity effect that
 * is switched on for that fade alone.
 */
#include "assistant/ArcDraftingLoadingOverlayView.h"

#include "assistant/ArcDraftingOverlayScaffoldView.h"
#include "platform/ErrorBoundary.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"
#include "ui/AppStyle.h"
#include "ui/ButtonStyles.h"
#include "ui/CappedWidthBox.h"
#include "ui/Motion.h"
#include "ui/WidgetEffect.h"

#include <QLabel>
#include <QPushButton>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace ovrin {

namespace {

QLabel* centredLabel(const QString& text, const QFont& font, const QColor& colour)
{
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setWordWrap(true);
    // Top alignment keeps the first line in place when the label is given more height than its
    // text needs.
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace

ArcDraftingLoadingOverlayView::ArcDraftingLoadingOverlayView(const QString& title, const QStringList& subtitleVariants,
                                                             std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent), m_title(title), m_subtitleVariants(subtitleVariants), m_onCancel(std::move(onCancel))
{
    setObjectName(QStringLiteral("arcDraftingLoading"));
    m_timer.setInterval(rotationIntervalMs);
    connect(&m_timer, &QTimer::timeout, this,
            ErrorBoundary::guarded(QStringLiteral("[ArcDraftingLoadingOverlayView] rotate"), [this] { advance(); }));

    auto* titleLabel = centredLabel(title, SystemFont::font(30, QFont::DemiBold), NamedColors::simpleForeground());
    titleLabel->setObjectName(QStringLiteral("loadingTitle"));
    m_subtitleLabel = centredLabel(currentSubtitle(), SystemFont::font(16), NamedColors::secondaryLabel());
    m_subtitleLabel->setObjectName(QStringLiteral("loadingSubtitle"));
    m_subtitleOpacity = WidgetEffect::of(m_subtitleLabel);
    m_subtitleOpacity->setOpacity(1);
    // Active only while the subtitle fades: the view itself fades in and out inside an
    // opacity effect of its own, and Qt draws nested effects out of place.
    m_subtitleOpacity->setEnabled(false);
    m_subtitleFade = new QVariantAnimation(this);
    Motion::easeInOut(*m_subtitleFade, 0.3);
    m_subtitleFade->setStartValue(0.0);
    m_subtitleFade->setEndValue(1.0);
    connect(m_subtitleFade, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_subtitleOpacity->setOpacity(value.toDouble()); });
    // By now the opacity has reached 1, so switching the effect off makes no visible jump.
    connect(m_subtitleFade, &QVariantAnimation::finished, this, [this] { m_subtitleOpacity->setEnabled(false); });

    auto* progress = new QProgressBar;
    progress->setObjectName(QStringLiteral("loadingProgress"));
    // An empty range turns the bar into a busy indicator, since no progress value is known here.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(progressWidth);
    AppStyle::setTint(progress, NamedColors::curtainRed());

    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(26);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(12);
    texts->addWidget(titleLabel);
    texts->addWidget(new CappedWidthBox(subtitleMaxWidth, m_subtitleLabel));
    stack->addLayout(texts);
    auto* progressRow = new QVBoxLayout;
    // Adds to the stack's spacing: 26 + 4 leaves 30 above the bar, against 26 below it.
    progressRow->setContentsMargins(0, 4, 0, 0);
    progressRow->addWidget(progress, 0, Qt::AlignHCenter);
    stack->addLayout(progressRow);
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("loadingCancelButton"));
    ButtonStyles::apply(m_cancel, ButtonStyles::Kind::bordered);
    // The keys stay on the drafting surface while the Director works (its Escape cancels):
    // a screen that is replaced must not take them with it.
    m_cancel->setFocusPolicy(Qt::NoFocus);
    connect(m_cancel, &QPushButton::clicked, this,
            ErrorBoundary::guarded(QStringLiteral("[ArcDraftingLoadingOverlayView] cancel"), [this] {
                if (m_onCancel)
                    m_onCancel();
            }));
    stack->addWidget(m_cancel, 0, Qt::AlignHCenter);
    // Tests the member because the parameter was moved from in the initializer list. The button is
    // made either way, so m_cancel is valid even when there is nothing to cancel.
    if (!m_onCancel)
        m_cancel->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ArcDraftingOverlayScaffoldView(maxWidth, content));
}

// An index outside the list falls back to the first variant, and an empty list gives an empty
// string: with three variants, index 2 gives the last and index 3 the first.
QString ArcDraftingLoadingOverlayView::currentSubtitle(const QStringList& variants, int index)
{
    if (index >= 0 && index < variants.size())
        return variants[index];
    return variants.value(0);
}

void ArcDraftingLoadingOverlayView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A single subtitle has nothing to rotate to. A timer already running is left alone, since
    // starting it again would begin its interval anew.
    if (m_subtitleVariants.size() >= 2 && !m_timer.isActive())
        m_timer.start();
}

void ArcDraftingLoadingOverlayView::hideEvent(QHideEvent* event)
{
    // The index is kept, so a view shown again goes on from the same subtitle after a full
    // interval.
    m_timer.stop();
    QWidget::hideEvent(event);
}

void ArcDraftingLoadingOverlayView::advance()
{
    if (m_subtitleVariants.isEmpty())
        return;
    // Wraps round at the end: three variants run 0, 1, 2, 0. The check above also keeps the
    // remainder from dividing by zero.
    m_currentSubtitleIndex = (m_currentSubtitleIndex + 1) % int(m_subtitleVariants.size());
    m_subtitleLabel->setText(currentSubtitle());
    // A fade still running is stopped before the effect is switched on, so nothing tied to its end
    // can switch the effect off for the new one. The old text is not faded out: it is replaced at
    // once, and the new one rises from 0.
    m_subtitleFade->stop();
    m_subtitleOpacity->setEnabled(true);
    m_subtitleFade->start();
}

} // namespace ovrin
