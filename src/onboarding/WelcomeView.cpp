/*
 * Lays out a heading, one line of text with an icon and a single button inside a stage. The view
 * has no state that changes: the button passes control straight to the view model's advance().
 */
#include "onboarding/WelcomeView.h"

#include "onboarding/OnboardingLabels.h"
#include "onboarding/OnboardingViewModel.h"
#include "onboarding/StageView.h"
#include "platform/Icons.h"
#include "platform/NamedColors.h"
#include "theme/SystemFont.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ovrin {

WelcomeView::WelcomeView(OnboardingViewModel* viewModel, double bodyFontSize, QWidget* parent) : QWidget(parent)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const QColor accent = NamedColors::accentColor();
    column->addWidget(OnboardingLabels::heading(QStringLiteral("Every great talk\n"), QStringLiteral("starts backstage"), accent));
    column->addSpacing(4);
    // The icon is already HTML and must stay unescaped, while the text after it is escaped before
    // the two are joined.
    auto* line = new QLabel(Icons::inlineHtml(QStringLiteral("music.microphone"), bodyFontSize, accent, Icons::Weight::regular)
                            + QStringLiteral(" Let’s craft something people remember.").toHtmlEscaped());
    line->setObjectName(QStringLiteral("welcomeLine"));
    // Set outright, so the label does not have to guess the format from its content.
    line->setTextFormat(Qt::RichText);
    line->setFont(SystemFont::font(bodyFontSize));
    column->addWidget(line);
    column->addSpacing(12);

    StageView::Setup setup;
    setup.buttonIcon = QStringLiteral("arrow.right");
    setup.buttonText = QStringLiteral("Start");
    setup.buttonColor = accent;
    // Holds a plain pointer, so the model must outlive the button.
    setup.buttonAction = [viewModel] { viewModel->advance(); };
    m_stage = new StageView(std::move(setup), content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stage);
}

} // namespace ovrin
