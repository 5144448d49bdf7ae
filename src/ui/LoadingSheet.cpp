/*
 * Lays out a fixed-size dialog of picture, title, status line and busy bar, and keeps the status
 * line changing while the sheet is visible. Showing the sheet starts the timer and hiding it stops
 * the timer. Each timeout steps the variant index and restarts a fade, whose values reach
 * showSubtitle as the text's opacity. The picture is fetched by name again whenever its label is
 * resized. Escape and a close from the window system are swallowed, so closing is left to the
 * program.
 */
#include "ui/LoadingSheet.h"

#include "platform/NamedColors.h"
#include "platform/NamedImages.h"
#include "theme/SystemFont.h"
#include "ui/Motion.h"
#include "ui/WindowPlacement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace ovrin {

LoadingSheet::LoadingSheet(const QString& title, const QStringList& subtitleVariants, const QString& imageName,
                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_title(title)
    , m_subtitleVariants(subtitleVariants)
    , m_imageName(imageName)
    , m_image(new QLabel(this))
    , m_subtitle(new QLabel(this))
    , m_progress(new QProgressBar(this))
    , m_timer(new QTimer(this))
    , m_fade(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("loadingSheet"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(width, height);
    WindowPlacement::fitOver(this, size());

    // Stretched to the room it is given, its proportions not kept.
    m_image->setObjectName(QStringLiteral("loadingSheetImage"));
    m_image->setScaledContents(true);
    // The ignored policy keeps the pixmap's own size out of the layout. Otherwise setting a pixmap
    // could change the label's size and so ask for yet another pixmap.
    m_image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The picture is loaded from the label's resize events, so the filter has to be in place
    // before the layout first sizes the label.
    m_image->installEventFilter(this);

    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("loadingSheetTitle"));
    titleLabel->setFont(SystemFont::font(20, QFont::DemiBold));
    titleLabel->setWordWrap(true);
    titleLabel->setTextFormat(Qt::PlainText);
    m_subtitle->setObjectName(QStringLiteral("loadingSheetSubtitle"));
    m_subtitle->setFont(SystemFont::font(16));
    m_subtitle->setWordWrap(true);
    m_subtitle->setTextFormat(Qt::PlainText);
    // A hidden label takes no room in the layout, so without variants the title stands alone.
    m_subtitle->setVisible(!m_subtitleVariants.isEmpty());
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->setContentsMargins(14, 6, 14, 0);
    texts->addWidget(titleLabel);
    texts->addWidget(m_subtitle);

    m_progress->setObjectName(QStringLiteral("loadingSheetProgress"));
    // An equal minimum and maximum of 0 make QProgressBar show a busy indicator instead of a share
    // done.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(8);
    auto* bar = new QVBoxLayout;
    bar->setContentsMargins(16, 0, 16, 16);
    bar->addWidget(m_progress);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Most of the free height goes to the picture, so it is squeezed less.
    layout->addWidget(m_image, 3);
    layout->addLayout(texts);
    layout->addStretch(1);
    layout->addLayout(bar);

    m_timer->setObjectName(QStringLiteral("loadingSheetTimer"));
    m_timer->setInterval(interval);
    connect(m_timer, &QTimer::timeout, this, &LoadingSheet::advanceSubtitle);
    Motion::easeInOut(*m_fade, 0.3);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { showSubtitle(value.toDouble()); });
    // The first variant appears at full opacity; the fade belongs to the later changes.
    showSubtitle(1.0);
}

// value() gives an empty string for an index outside the list, which covers a sheet without
// variants.
QString LoadingSheet::currentSubtitle() const { return m_subtitleVariants.value(m_currentSubtitleIndex); }

void LoadingSheet::startTimer()
{
    if (m_subtitleVariants.size() < 2)
        return;
    m_timer->start();
}

void LoadingSheet::stopTimer() { m_timer->stop(); }

void LoadingSheet::advanceSubtitle()
{
    // Without variants the remainder below would divide by zero.
    if (m_subtitleVariants.isEmpty())
        return;
    // With three variants the index goes 0, 1, 2 and then (2 + 1) % 3 = 0.
    m_currentSubtitleIndex = int((m_currentSubtitleIndex + 1) % m_subtitleVariants.size());
    // The new line fades in.
    m_fade->stop();
    // The new text is put up transparent before the fade starts, so it does not flash at the
    // opacity the last one had reached.
    showSubtitle(0.0);
    m_fade->start();
}

void LoadingSheet::showSubtitle(double opacity)
{
    m_subtitle->setText(currentSubtitle());
    QColor colour = NamedColors::secondaryLabel();
    // The fade scales the colour's own alpha: an alpha of 0.6 at opacity 0.5 is drawn at 0.3.
    // Starting from the named colour each time keeps the steps from multiplying up.
    colour.setAlphaF(colour.alphaF() * opacity);
    QPalette palette = m_subtitle->palette();
    palette.setColor(QPalette::WindowText, colour);
    m_subtitle->setPalette(palette);
}

void LoadingSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    startTimer();
}

void LoadingSheet::hideEvent(QHideEvent* event)
{
    stopTimer();
    QDialog::hideEvent(event);
}

void LoadingSheet::keyPressEvent(QKeyEvent* event)
{
    // Escape would reject the dialog; the caller alone dismisses the sheet.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void LoadingSheet::closeEvent(QCloseEvent* event)
{
    // The window manager's close is the user's; close() from the caller goes through.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool LoadingSheet::eventFilter(QObject* watched, QEvent* event)
{
    // Drawn for the room the layout gave it, so the artwork stays sharp.
    if (watched == m_image && event->type() == QEvent::Resize && !m_image->size().isEmpty()) {
        // The pixel ratio goes along with the size so the picture can suit the screen's density.
        // When no picture comes back, the label keeps the one it has.
        if (std::optional<QPixmap> image = NamedImages::pixmap(m_imageName, m_image->size(), m_image->devicePixelRatioF()))
            m_image->setPixmap(*image);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ovrin
