/*
 * Runs the two-step wizard and turns its answers into a saved, opened presentation. The view model
 * owns the answers and the current step; its signals rebuild the step widget and refresh the
 * buttons and title. The forward button and Return in a step both end in handleNext, which shows
 * what is missing, moves on, or starts saveAndOpen. That coroutine asks for a path, writes the
 * file, opens it, closes the wizard and asks for an editor window. It can outlive the widget, so
 * it tests a guarded pointer before using the flow again.
 */
#include "create/CreatePresentationFlow.h"

#include "app/OpenFailureAlert.h"
#include "app/WindowService.h"
#include "backend/AnalyticsManager.h"
#include "create/CreateContextOptions.h"
#include "create/CreateContextStep.h"
#include "create/CreateIntentStep.h"
#include "create/CreateViewModel.h"
#include "create/PresentationFileDocument.h"
#include "document/DocumentCoordinator.h"
#include "platform/ErrorBoundary.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/NamedColors.h"
#include "platform/Prompter.h"
#include "platform/SystemError.h"
#include "platform/WholeFile.h"
#include "platform/WorkerThread.h"
#include "ui/ButtonStyles.h"
#include "ui/FocusIndicator.h"
#include "ui/TabOrder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cerrno>

namespace ovrin {

namespace {

const QString fileSuffix = QStringLiteral(".ovrn");
// Counted in UTF-8 bytes with the suffix included, so an accented letter can use up two of them.
constexpr qsizetype maximumNameBytes = 255;

void trackWithSharedManager(AnalyticsEventType type, QString presentationId)
{
    // Spawned on the application and not on the flow, which closes soon after the event is
    // reported. The captures are read before the co_await, because a suspended coroutine lambda
    // cannot count on its closure still being there.
    ErrorBoundary::spawn(qApp, QStringLiteral("Track"), [type, presentationId]() -> QCoro::Task<> {
        auto tracking = AnalyticsManager::shared().trackEvent(type, presentationId);
        co_await std::move(tracking);
    });
}

QString failureText(const std::exception_ptr& failure) { return ErrorBoundary::textOf(failure); }

// Writes the bytes whole or not at all.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // The write reports failure by return value; throwing it carries the reason out of the worker
    // to the catch in saveAndOpen.
    if (const std::optional<WholeFile::Failure> failure = WholeFile::write(path, bytes))
        throw Error(QStringLiteral("The file \"%1\" couldn't be saved: %2").arg(QFileInfo(path).fileName(), failure->reason),
                    failure->systemError);
}

} // namespace

CreatePresentationFlow::CreatePresentationFlow(QWidget* parent)
    : QWidget(parent)
    , m_viewModel(new CreateViewModel({}, this))
    , m_savePanel([](QWidget* parent, QString name) {
        return SavePanel::ask(parent, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), name,
                              QStringLiteral("Ovrin Presentation (*.ovrn)"), QStringLiteral("ovrn"));
    })
    , m_trackEvent(trackWithSharedManager)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_stepHolder = new QWidget(this);
    auto* holderLayout = new QVBoxLayout(m_stepHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stepHolder, 1);

    auto* bar = new QHBoxLayout;
    m_bar = bar;
    bar->setContentsMargins(16, 8, 16, 16);
    bar->setSpacing(10);
    m_backButton = new QPushButton(this);
    m_forwardButton = new QPushButton(this);
    m_forwardButton->setDefault(true);
    bar->addWidget(m_backButton);
    bar->addStretch(1);
    bar->addWidget(m_forwardButton);
    layout->addLayout(bar);

    // One button with two roles, chosen by the same test that picks its label in updateButtons.
    connect(m_backButton, &QPushButton::clicked, this, [this] {
        if (m_viewModel->currentStep() == CreateStep::context)
            dismiss();
        else
            m_viewModel->goToPreviousStep();
    });
    connect(m_forwardButton, &QPushButton::clicked, this, &CreatePresentationFlow::handleNext);
    // The target is cleared before buildStep, which hands it to the new step; otherwise that step
    // would open with the cue of the one just left.
    connect(m_viewModel, &CreateViewModel::currentStepChanged, this, [this] {
        m_validationTarget.reset();
        buildStep();
        updateButtons();
    });
    connect(m_viewModel, &CreateViewModel::navigationTitleChanged, this, &CreatePresentationFlow::updateTitle);
    // The list compiles only while these signals share one signature; a signal with other
    // parameters needs its own connect.
    for (auto signal : {&CreateViewModel::titleChanged, &CreateViewModel::selectedDurationChanged,
                        &CreateViewModel::selectedGroupSizeChanged, &CreateViewModel::selectedMainRoleChanged,
                        &CreateViewModel::selectedAgeGroupChanged, &CreateViewModel::selectedKnowledgeLevelChanged,
                        &CreateViewModel::selectedMainMotivationChanged, &CreateViewModel::selectedPurposesChanged})
        connect(m_viewModel, signal, this, &CreatePresentationFlow::updateButtons);

    // No signal has fired yet, so the first step, the buttons and the title are set up by hand.
    buildStep();
    updateButtons();
    updateTitle();
}

CreatePresentationFlow::~CreatePresentationFlow() = default;

void CreatePresentationFlow::buildStep()
{
    // Later: Return in the old step's title field may be what changed the step.
    if (m_stepWidget) {
        // The old widget lives on until the event loop deletes it, so it is hidden and taken out
        // of the layout now and does not share the space with its successor.
        m_stepWidget->hide();
        m_stepHolder->layout()->removeWidget(m_stepWidget);
        m_stepWidget->deleteLater();
    }
    if (m_viewModel->currentStep() == CreateStep::context) {
        auto* step = new CreateContextStep(m_viewModel, m_validationTarget, m_validationAttempt, stepFontSize, m_stepHolder);
        connect(step, &CreateContextStep::submitted, this, &CreatePresentationFlow::handleNext);
        m_stepWidget = step;
    } else {
        auto* step = new CreateIntentStep(m_viewModel, m_validationTarget, m_validationAttempt, stepFontSize, m_stepHolder);
        connect(step, &CreateIntentStep::submitted, this, &CreatePresentationFlow::handleNext);
        m_stepWidget = step;
    }
    m_stepHolder->layout()->addWidget(m_stepWidget);
    // Made after the buttons, the step is reached before them, where it shows.
    TabOrder::follow(m_stepHolder, {m_stepWidget});
    // Shown before the focus is set below, since a hidden widget cannot take the keyboard focus at
    // once.
    m_stepWidget->show();
    // The step's first field or choice takes the keys; it shows a ring only when the keyboard
    // brought the step (Next pressed from the keys).
    if (auto* context = qobject_cast<CreateContextStep*>(m_stepWidget))
        context->titleField()->setFocus();
    else
        FocusIndicator::focusFirstControl(m_stepWidget);
}

QSize CreatePresentationFlow::sizeHint() const
{
    // The goals' list is the taller step; it is measured once, on a list of its own.
    if (!m_stepsSize) {
        // This list has no parent and is never shown; it goes at the end of the block, and only
        // its size is kept.
        const CreateIntentStep goals(m_viewModel, std::nullopt, 0, stepFontSize);
        m_stepsSize = goals.sizeHint();
    }
    // The larger of each dimension wins, so a current step that outgrows the goals still fits. The
    // width then has a floor: steps 520 wide give 640, steps 700 wide give 700.
    const QSize steps = m_stepsSize->expandedTo(m_stepWidget->sizeHint());
    return QSize(std::max(preferredWidth, steps.width()), steps.height() + m_bar->sizeHint().height());
}

void CreatePresentationFlow::updateButtons()
{
    const bool first = m_viewModel->currentStep() == CreateStep::context;
    m_backButton->setText(first ? QStringLiteral("Cancel") : QStringLiteral("Previous"));
    m_forwardButton->setText(first ? QStringLiteral("Next") : QStringLiteral("Done"));
    ButtonStyles::apply(m_backButton, ButtonStyles::Kind::bordered, ButtonStyles::Size::large);
    // Applied again at each refresh because the tint depends on the step.
    ButtonStyles::apply(m_forwardButton, ButtonStyles::Kind::borderedProminent, ButtonStyles::Size::large,
                        first ? NamedColors::accentColor() : NamedColors::curtainRed());
    // A disabled button sends no click, but Return in a step still reaches handleNext through
    // submitted, and that is how the missing answer gets pointed out.
    m_forwardButton->setEnabled(m_viewModel->canProceed());
}

void CreatePresentationFlow::updateTitle()
{
    setWindowTitle(m_viewModel->navigationTitle());
    // When the flow is itself the window, the line above has already set the title.
    if (QWidget* host = window(); host != this)
        host->setWindowTitle(m_viewModel->navigationTitle());
}

void CreatePresentationFlow::applyAttention()
{
    if (auto* context = qobject_cast<CreateContextStep*>(m_stepWidget))
        context->setAttention(m_validationTarget, m_validationAttempt);
    else if (auto* intent = qobject_cast<CreateIntentStep*>(m_stepWidget))
        intent->setAttention(m_validationTarget, m_validationAttempt);
}

void CreatePresentationFlow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The flow may have been put into its window after the constructor ran, so the host gets its
    // title here.
    updateTitle();
    if (m_didInitialize)
        return;
    // A widget can be shown many times, but the prefill must not overwrite later answers. The flag
    // is set before the timer is started, so a second show cannot queue another one. The zero
    // delay lets the show event finish first.
    m_didInitialize = true;
    QTimer::singleShot(0, this, &CreatePresentationFlow::applyPrefill);
}

void CreatePresentationFlow::applyPrefill()
{
    m_viewModel->applyPrefill();
    QSet<QString> offered = m_viewModel->selectedPurposes();
    // A purpose without a row would count towards the limit of two while the speaker had nothing
    // to untick. Train together with a purpose no goal stands for becomes Train alone.
    offered.intersect(CreateIntentStep::allowedPurposes());
    if (offered != m_viewModel->selectedPurposes())
        m_viewModel->setSelectedPurposes(offered);
    // A motivation can arrive without its display label; the label is looked up only then, so one
    // already set is kept.
    if (!m_viewModel->selectedMainMotivationDisplayLabel() && m_viewModel->selectedMainMotivation())
        m_viewModel->setSelectedMainMotivationDisplayLabel(
            CreateContextOptions::motivationDisplayLabel(*m_viewModel->selectedMainMotivation()));
}

void CreatePresentationFlow::keyPressEvent(QKeyEvent* event)
{
    // The wizard answers Return itself. A chip or button with the keys (Previous among them) is
    // pressed by its window, as Space presses it, as in a sheet. On the goals step the step
    // takes it from its goals and presses the drawn Done; on the first step the title's Return
    // has pressed Next (it may be what brought the goals step). Escape cancels the wizard at any
    // step, as the first step's Cancel does.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (qobject_cast<QAbstractButton*>(QApplication::focusWidget())) {
            // Ignoring the event passes it on to the parent, whereas accepting it below ends it
            // here.
            event->ignore();
            return;
        }
        event->accept();
        return;
    case Qt::Key_Escape:
        event->accept();
        dismiss();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CreatePresentationFlow::dismiss()
{
    if (QWidget* host = window())
        host->close();
}

void CreatePresentationFlow::handleNext()
{
    if (!m_viewModel->canProceed()) {
        m_validationTarget = m_viewModel->firstValidationTarget();
        // Counted up at each refusal, so that pressing Return twice on the same missing answer
        // gives the step a new number (1, then 2) although the target is unchanged.
        ++m_validationAttempt;
        applyAttention();
        return;
    }
    m_validationTarget.reset();
    applyAttention();
    if (m_viewModel->currentStep() == CreateStep::context) {
        // The step widget is not touched here: currentStepChanged rebuilds it.
        m_viewModel->goToNextStep();
        return;
    }
    // Taken before the save panel opens, so the file holds the answers as they were when Done was
    // pressed.
    m_pendingPresentation = m_viewModel->makePresentation();
    ErrorBoundary::spawn(this, QStringLiteral("Create presentation"), [this] { return saveAndOpen(); });
}

QCoro::Task<> CreatePresentationFlow::saveAndOpen()
{
    // Becomes null when the flow is destroyed. After a co_await, test it before touching a member
    // or passing this on.
    QPointer<CreatePresentationFlow> self(this);
    auto asking = m_savePanel(this, defaultFileName(m_viewModel->title()));
    const std::optional<QString> path = co_await std::move(asking);
    if (!self)
        co_return;
    // Emptied before the path is looked at, so a cancelled panel drops the presentation too and
    // the next Done makes a fresh one.
    const std::optional<Presentation> presentation = std::exchange(m_pendingPresentation, std::nullopt);
    if (!path || !presentation)
        co_return;
    const QUrl url = QUrl::fromLocalFile(*path);

    // Writing over an open talk would bring the old one back through its autosave.
    QCoro::Task<PresentationDocument::Pointer> finding = DocumentCoordinator::shared().documentOf(url);
    const PresentationDocument::Pointer open = co_await std::move(finding);
    if (!self)
        co_return;
    // A document found here ends the attempt before anything is written; the wizard stays open, so
    // Done can be pressed again with another name.
    if (open) {
        const QString text = QStringLiteral("\"%1\" is open in Ovrin. Choose another name or folder for the new presentation.")
                                 .arg(QFileInfo(*path).fileName());
        qCInfo(logCreate).noquote() << QStringLiteral("Failed to save presentation: ") + text + QLatin1Char('\n');
        Alert alert;
        alert.style = Alert::Style::warning;
        alert.message = QStringLiteral("The presentation couldn't be saved.");
        alert.informativeText = text;
        alert.buttons = {QStringLiteral("OK")};
        alert.window = this;
        auto asked = Prompter::shared().ask(alert);
        co_await std::move(asked);
        co_return;
    }

    // Written on a worker: the disk may not answer at once. The quit waits for it.
    const TrackEvent trackEvent = m_trackEvent;
    // A catch handler may not contain co_await, so the text is carried out of it and the alert is
    // asked below.
    std::optional<QString> notWritten;
    try {
        // The path and the presentation are copied into the worker's function, so it does not
        // depend on the flow, which may close during the write.
        QCoro::Task<bool> writing = onKeptWorker([path = *path, presentation = *presentation] {
            writeFile(path, PresentationFileDocument(presentation).fileWrapper());
            return true;
        });
        co_await std::move(writing);
    } catch (...) {
        notWritten = failureText(std::current_exception());
    }
    if (notWritten) {
        // The file there, if any, is as it was; the person keeps the flow and can choose again.
        qCInfo(logCreate).noquote() << QStringLiteral("Failed to save presentation: ") + *notWritten + QLatin1Char('\n');
        // Without the flow there is no window to hold the alert, and the log line above is the
        // only report.
        if (!self)
            co_return;
        Alert alert;
        alert.style = Alert::Style::warning;
        alert.message = QStringLiteral("The presentation couldn't be saved.");
        alert.informativeText = *notWritten;
        alert.buttons = {QStringLiteral("OK")};
        alert.window = this;
        auto asked = Prompter::shared().ask(alert);
        co_await std::move(asked);
        co_return;
    }

    // Reported once the file is written, even if the flow has closed meanwhile or the opening
    // fails later. That is why the callback was copied from the member before the write.
    trackEvent(AnalyticsEventType::presentationCreated,
                 presentation->id.toString(QUuid::WithoutBraces).toUpper());

    DocumentCoordinator::Document document;
    std::exception_ptr openFailure;
    try {
        auto opening = DocumentCoordinator::shared().openDocument(url);
        document = co_await std::move(opening);
    } catch (...) {
        // Kept for later, as the alert has to wait until the wizard is closed. The document stays
        // null in this case.
        openFailure = std::current_exception();
        qCInfo(logCreate).noquote() << QStringLiteral("[CreateFlow] Failed to open saved presentation: ") + failureText(openFailure)
                + QLatin1Char('\n');
    }
    if (self)
        dismiss();
    // Once the flow is closed, which would take the alert with it.
    if (openFailure)
        alertOpenFailure(qApp, url, openFailure);
    // A flow already destroyed at this point gets no editor window, though its file is saved.
    if (!self)
        co_return;
    if (document) {
        // The delayed call holds the document, not the closed flow.
        QTimer::singleShot(editorWindowDelayMs, qApp, [document] {
            // Looked up when the timer fires, not when it is set, because the service may be gone
            // by then.
            if (WindowService* windows = WindowService::shared())
                windows->openEditorWindow(document);
        });
    }
}

// Cleans the title first, then cuts it to length, then adds the suffix, so the suffix is never
// cut. "Q1/Q2 results" becomes "Q1-Q2 results.ovrn".
QString CreatePresentationFlow::defaultFileName(const QString& title)
{
    QString name;
    for (const QChar character : title) {
        // A slash would split the name into folders, so it is replaced, while control characters
        // such as line breaks are dropped. The halves of a surrogate pair have a category of their
        // own, so emoji pass through.
        if (character == QLatin1Char('/'))
            name += QLatin1Char('-');
        else if (character.category() != QChar::Other_Control)
            name += character;
    }
    name = name.trimmed();
    // A leading dot would make the file hidden on Unix systems. Removing it can expose a space,
    // hence the second trim: ". Plan" becomes " Plan", then "Plan".
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.trimmed();

    // Cut at the last grapheme boundary that leaves room for the suffix.
    const qsizetype budget = maximumNameBytes - fileSuffix.toUtf8().size();
    // The suffix takes 5 bytes and leaves 250. A title of 100 three-byte characters has 300 bytes
    // and is cut to 83 of them, 249 bytes.
    if (name.toUtf8().size() > budget) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
        qsizetype cut = 0;
        // Stepping by grapheme keeps a letter and its combining marks together. The finder returns
        // -1 past the end, which stops the loop. If the first grapheme alone is over the budget,
        // the cut stays at 0 and the name ends up empty.
        for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
            if (QStringView(name).left(next).toUtf8().size() > budget)
                break;
            cut = next;
        }
        name.truncate(cut);
    }
    // Reached by an empty title and by one of which nothing is left, such as "..." or only spaces.
    if (name.isEmpty())
        name = CreateViewModel::untitledTitle;
    return name + fileSuffix;
}

} // namespace ovrin
