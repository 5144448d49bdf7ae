/*
 * Builds the e-mail step around an OnboardingFieldStep, which supplies the field's content and
 * mounts the stage, and adds a privacy note with a link in between. The button's text and enabled
 * state are derived from the view model in refresh. Hovering is tracked by the view's event filter
 * in a flag that the link reads by reference when it paints.
 */
#include "onboarding/FillEmailView.h"

#include "onboarding/OnboardingFieldStep.h"
#include "onboarding/OnboardingLabels.h"
#include "onboarding/OnboardingViewModel.h"
#include "onboarding/StageView.h"
#include "platform/ErrorBoundary.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "platform/UrlOpener.h"
#include "theme/SystemFont.h"
#include "ui/SingleLineTextField.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace ovrin {

namespace {

// "Privacy Policy →" without a bezel, on a faint grey while the pointer is over it.
class PolicyLink : public QAbstractButton {
public:
    // Keeps a reference, not a copy: the flag belongs to the creator and must stay valid for as
    // long as the link can paint. A change shows with the next repaint.
    PolicyLink(const bool& hovered, double fontSize) : m_hovered(hovered)
    {
        setText(QStringLiteral("Privacy Policy →"));
        setFont(SystemFont::font(fontSize, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }
    QSize sizeHint() const override
    {
        // The text is drawn centred, so the extra 16 leave 8 pixels on each side: a text of 110 x
        // 17 asks for 126 x 33.
        return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(16, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_hovered) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 6, 6);
            painter.fillPath(path, QColor(128, 128, 128, qRound(0.1 * 255)));
        }
        painter.setPen(NamedColors::curtainRed());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    const bool& m_hovered;
};

// The privacy note's row: outlined by a faint rounded rectangle.
class OutlinedRow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(128, 128, 128, qRound(0.25 * 255)), 1));
        // A pen 1 wide straddles its path, so the half-pixel inset keeps the whole stroke inside
        // the widget: in a row 100 wide the path runs from 0.5 to 99.5 and the line covers 0 to
        // 100.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

} // namespace

bool FillEmailView::looksLikeEmail(const QString& email)
{
    return email.contains(QLatin1Char('@')) && email.contains(QLatin1Char('.'));
}

FillEmailView::FillEmailView(OnboardingViewModel* viewModel, double bodyFontSize, QWidget* parent) : QWidget(parent)
    , m_viewModel(viewModel)
{
    const QColor red = NamedColors::curtainRed();
    // The view model's getter, setter, change signal and request are passed as member pointers, so
    // the same step type can serve another property, as the name step does.
    const OnboardingFieldStep step{QStringLiteral("Your "), QStringLiteral("backstage pass"),
                                   QStringLiteral("Enter your email to begin."), QStringLiteral("Email"),
                                   QStringLiteral("envelope.fill"), QStringLiteral("emailField"),
                                   &OnboardingViewModel::email, &OnboardingViewModel::setEmail,
                                   &OnboardingViewModel::emailChanged, QStringLiteral("Request code"),
                                   &OnboardingViewModel::requestCode};
    const OnboardingFieldStep::Content content = step.makeContent(viewModel, bodyFontSize);
    m_field = content.field;
    QVBoxLayout* column = content.column;
    // The rows from here on go into the content's column before mount takes that content.
    column->addSpacing(4);

    auto* note = new OutlinedRow;
    auto* row = new QHBoxLayout(note);
    row->setContentsMargins(6, 6, 6, 6);
    auto* hand = new QLabel;
    hand->setPixmap(Icons::pixmap(QStringLiteral("hand.raised.fill"), bodyFontSize + 1, red, Icons::Weight::regular,
                                  devicePixelRatioF()));
    row->addWidget(hand);
    row->addSpacing(2);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(OnboardingLabels::body(QStringLiteral("We use your email because AI processing costs money."),
                                            bodyFontSize - 2, QFont::Medium));
    lines->addWidget(OnboardingLabels::body(QStringLiteral("No marketing. No selling your data. Ever."), bodyFontSize - 2));
    // The stretch of 1 gives the spare width to the text, which pushes the link to the row's right
    // end.
    row->addLayout(lines, 1);
    // Bound to the member itself, so what eventFilter writes is what the link's paintEvent reads.
    m_policy = new PolicyLink(m_policyHovered, bodyFontSize - 2);
    m_policy->setObjectName(QStringLiteral("privacyPolicyLink"));
    // Installed once m_policy is set, since eventFilter compares the watched object with it.
    m_policy->installEventFilter(this);
    connect(m_policy, &QAbstractButton::clicked, this, [this] { openPrivacyPolicy(); });
    row->addWidget(m_policy);
    column->addWidget(note);
    column->addSpacing(4);

    m_stage = step.mount(this, content, viewModel, [this] { refresh(); });
    // refresh writes to m_stage, so this call has to follow the assignment; it gives the button
    // its first text and state.
    refresh();
}

void FillEmailView::refresh()
{
    const bool loading = m_viewModel->isLoading();
    m_stage->setButtonText(loading ? QStringLiteral("Sending...") : QStringLiteral("Continue"));
    m_stage->setButtonDisabled(loading || !looksLikeEmail(m_viewModel->email()));
}

bool FillEmailView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_policy && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        m_policyHovered = event->type() == QEvent::Enter;
        m_policy->update();
    }
    // The hover events are only observed: returning true for them would keep them from the link
    // itself.
    return QWidget::eventFilter(watched, event);
}

void FillEmailView::openPrivacyPolicy()
{
    // The opener's result is returned from the lambda, so it reaches ErrorBoundary instead of
    // being dropped here.
    ErrorBoundary::spawn(this, QStringLiteral("Privacy Policy"), [this] { return UrlOpener::openMakerPage(QStringLiteral("/privacy"), this); });
}

} // namespace ovrin
