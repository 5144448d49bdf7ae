#include "app/PresentationEditView.h"

#include "../app/FakeWindowService.h"
#include "app/CommandCoordinator.h"
#include "app/OvrinCommands.h"
#include "arc/ArcCanvasContentView.h"
#include "arc/ArcCanvasView.h"
#include "canvas/ContentBlockView.h"
#include "assistant/SlidesAgentInspectorContentView.h"
#include "main/EditorScreenRegistration.h"
#include "app/EditorScreens.h"
#include "app/MacOSAppDelegate.h"
#include "backend/AnalyticsAPIService.h"
#include "backend/AnalyticsManager.h"
#include "document/DocumentCoordinator.h"
#include "document/OvrnFileManager.h"
#include "editor/PresentationViewModel.h"
#include "panels/ArcBlocksSidebarView.h"
#include "panels/ArcRightInspectorContentView.h"
#include "panels/PresentationInspectorContentView.h"
#include "panels/SlidePreviewView.h"
#include "panels/SlidesRightInspectorContentView.h"
#include "panels/SlidesTimelineSidebarView.h"
#include "render/SlideRenderView.h"
#include "platform/AppPaths.h"
#include "platform/NotificationCenter.h"
#include "platform/Notifications.h"
#include "platform/Updater.h"
#include "editor/SlideViewModel.h"
#include "slides/SlideCanvasContentView.h"
#include "slides/SlideCanvasView.h"
#include "support/Await.h"
#include "support/CapturedOutput.h"
#include "support/Files.h"
#include "support/PackageEdits.h"
#include "support/PostedWork.h"
#include "support/ScriptedPrompter.h"
#include "support/ClippedTexts.h"
#include "support/ShownText.h"
#include "support/SmallDisk.h"
#include "support/StandInOpener.h"
#include "support/Snapshot.h"
#include "support/TestEnvironment.h"
#include "support/UiTest.h"
#include "theme/Color.h"
#include "theme/PredefinedThemes.h"
#include "support/WindowInput.h"
#include "ui/FocusIndicator.h"
#include "ui/FocusRegions.h"
#include "slides/SlideCanvasToolbar.h"
#include "slides/SlideToolbar.h"
#include "support/Motions.h"
#include "ui/InteractiveHoverModifier.h"
#include "ui/SidewaysScrollRow.h"
#include "ui/Popover.h"
#include "ui/SegmentedControl.h"
#include "ui/SingleLineTextField.h"
#include "sheets/PresentationInfoView.h"

#include "../editor/Fixtures.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDialog>
#include <QDir>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QThreadPool>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>

using namespace ovrin;
using namespace ovrin::test;

namespace {

// Records the reports the tracker sends (on its own thread) and answers each with a session.
class RecordingAnalyticsAPI : public AnalyticsAPIServiceProtocol {
public:
    QCoro::Task<AnalyticsStatsResponse> fetchStats(QString) override { co_return AnalyticsStatsResponse{}; }
    QCoro::Task<AnalyticsTrackResponse> track(AnalyticsTrackRequest request, QString) override
    {
        {
            QMutexLocker lock(&mutex);
            requests.append(request);
        }
        co_return AnalyticsTrackResponse{true, QStringLiteral("session"), std::nullopt};
    }
    QList<AnalyticsEventType> events()
    {
        QMutexLocker lock(&mutex);
        QList<AnalyticsEventType> types;
        for (const auto& request : requests)
            types.append(request.eventType);
        return types;
    }
    QMutex mutex;
    QList<AnalyticsTrackRequest> requests;
};

// Tells what the window's state was when an alert was asked.
class ObservingPrompter : public ScriptedPrompter {
public:
    using ScriptedPrompter::ScriptedPrompter;
    QCoro::Task<int> ask(Alert alert) override
    {
        if (onAsk)
            onAsk();
        return ScriptedPrompter::ask(std::move(alert));
    }
    std::function<void()> onAsk;
};

// An empty-arc presentation: no section at all.
Presentation emptyArc()
{
    Presentation p = deck();
    p.arc.sections.clear();
    return p;
}

// Story blocks but not one slide.
Presentation blocksWithoutSlides()
{
    Presentation p = deck();
    for (auto& section : p.arc.sections)
        for (auto& block : section.blocks)
            block.slides.clear();
    return p;
}

class PresentationEditViewTest : public UiTest {
protected:
    PresentationEditViewTest()
        : m_analytics(std::unique_ptr<AnalyticsAPIServiceProtocol>(api = new RecordingAnalyticsAPI),
                      []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("token"); },
                      [](quint64) -> QCoro::Task<void> { co_return; })
        , m_prompter(new ObservingPrompter)
        , m_installedPrompter(*m_prompter)
        , m_installedCoordinator(coordinator)
        , m_installedDocuments(documents)
    {
    }
    ~PresentationEditViewTest() override
    {
        views.clear();
        (void)QTest::qWaitFor([this] { return !m_analytics.hasRunningJobs(); }, 5000);
        // The screens a test registered are process-wide: the next test starts from the placeholders.
        EditorScreens::setArcCanvas({});
        EditorScreens::setSlideCanvas({});
        EditorScreens::setArcSidebar({});
        EditorScreens::setSlidesSidebar({});
        EditorScreens::setArcInspector({});
        EditorScreens::setSlidesInspector({});
        EditorScreens::setInformation({});
        EditorScreens::setThemePicker({});
        EditorScreens::setExportArc({});
        EditorScreens::setShare({});
        EditorScreens::setDirectorChat({}, {});
    }

    PresentationDocument::Pointer document(Presentation presentation, std::optional<QUrl> url = std::nullopt)
    {
        // Held as the registry holds open documents.
        held.push_back(PresentationDocument::make(std::move(presentation), std::move(url)));
        return held.back();
    }
    // A file whose folder is a plain file: every save fails.
    PresentationDocument::Pointer unsavableDocument()
    {
        QFile blocker(folder.filePath(QStringLiteral("blocker")));
        (void)blocker.open(QIODevice::WriteOnly);
        return document(deck(), QUrl::fromLocalFile(folder.filePath(QStringLiteral("blocker/deck.ovrn"))));
    }
    PresentationDocument::Pointer savedDocument(Presentation presentation = deck())
    {
        auto made = document(std::move(presentation), QUrl::fromLocalFile(folder.filePath(
                                                           QUuid::createUuid().toString(QUuid::WithoutBraces) + ".ovrn")));
        await(made->save());
        return made;
    }
    PresentationEditView& open(const PresentationDocument::Pointer& doc, bool activate = true)
    {
        views.push_back(std::make_unique<PresentationEditView>(doc, &m_analytics));
        PresentationEditView& view = *views.back();
        view.show();
        if (activate) {
            view.activateWindow();
            QApplication::setActiveWindow(&view);
        }
        return view;
    }
    static QAction* action(PresentationEditView& view, const QString& name)
    {
        return view.toolBar()->findChild<QAction*>(name);
    }
    static QStringList visibleItems(PresentationEditView& view)
    {
        QStringList names;
        for (QAction* action : view.toolBar()->actions())
            if (action->isVisible() && !action->objectName().isEmpty() && action->objectName() != "editedItem")
                names << action->objectName();
        return names;
    }
    void post(const QString& name, const QUuid& id)
    {
        NotificationCenter::shared().post(name, {{Notifications::documentIdKey, QVariant::fromValue(id)}});
        QCoreApplication::processEvents();
    }
    int countEvents(AnalyticsEventType type) { return int(api->events().count(type)); }
    QStringList alertTitles() const
    {
        QStringList titles;
        for (const Alert& alert : m_prompter->asked)
            titles << alert.message;
        return titles;
    }

    ScopedDefaults defaults;
    QTemporaryDir folder;
    RecordingAnalyticsAPI* api = nullptr;
    CommandCoordinator coordinator;
    DocumentCoordinator documents;
    std::optional<FakeWindowService> windows{std::in_place};
    std::vector<PresentationDocument::Pointer> held;
    std::vector<std::unique_ptr<PresentationEditView>> views;

private:
    AnalyticsManager m_analytics;

protected:
    std::unique_ptr<ObservingPrompter> m_prompter;

private:
    ScopedShared<Prompter> m_installedPrompter;
    ScopedShared<CommandCoordinator> m_installedCoordinator;
    ScopedShared<DocumentCoordinator> m_installedDocuments;
};

TEST_F(PresentationEditViewTest, TitleAndEditedMarkFollowTheDocument)
{
    auto doc = savedDocument();
    PresentationEditView& view = open(doc);
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Deck[*]"));
    const auto edited = [&] { return std::pair(view.isWindowModified(), view.editedLabel()->isVisible()); };
    EXPECT_EQ(edited(), std::pair(false, false));

    view.viewModel().addSlideAfterSelected();
    EXPECT_EQ(edited(), std::pair(true, true));
    EXPECT_TRUE(await(view.save()));
    EXPECT_EQ(edited(), std::pair(false, false));

    view.viewModel().addSlideAfterSelected();
    EXPECT_EQ(edited(), std::pair(true, true));
    doc->startAutoSaveTimer(0.02);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !doc->isDirty(); }, 5000));
    EXPECT_EQ(edited(), std::pair(false, false));

    Presentation renamed = view.viewModel().presentation();
    renamed.title = QStringLiteral("Keynote");
    view.viewModel().setPresentation(renamed);
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Keynote[*]"));
}

TEST_F(PresentationEditViewTest, ToolbarItemsFollowTheModeAndTheirRules)
{
    PresentationEditView& view = open(document(deck()));
    const QStringList common = {QStringLiteral("toggleSidebar"), QStringLiteral("undo"), QStringLiteral("redo"),
                                QStringLiteral("information")};
    const QStringList tail = {QStringLiteral("share"), QStringLiteral("present"), QStringLiteral("toggleInspector")};
    EXPECT_EQ(visibleItems(view), common + QStringList{QStringLiteral("exportArc")} + tail);
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("centreColumn"))->findChild<QLabel*>()->text(),
              QStringLiteral("Arc Canvas"));

    EXPECT_FALSE(action(view, QStringLiteral("undo"))->isEnabled());
    view.viewModel().addSlideAfterSelected();
    EXPECT_TRUE(action(view, QStringLiteral("undo"))->isEnabled());
    view.setInlineArcDraftingActive(true);
    EXPECT_FALSE(action(view, QStringLiteral("undo"))->isEnabled());
    view.setInlineArcDraftingActive(false);
    action(view, QStringLiteral("undo"))->trigger();
    EXPECT_TRUE(action(view, QStringLiteral("redo"))->isEnabled());

    view.switchEditorMode();
    EXPECT_EQ(visibleItems(view), common + QStringList{QStringLiteral("theme")} + tail);
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("centreColumn"))->findChild<QLabel*>()->text(),
              QStringLiteral("Slide Canvas"));

    // The columns keep their visibility across modes.
    action(view, QStringLiteral("toggleInspector"))->trigger();
    action(view, QStringLiteral("toggleSidebar"))->trigger();
    view.switchEditorMode();
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("inspectorColumn"))->isVisible());
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("sidebarColumn"))->isVisible());
    action(view, QStringLiteral("toggleSidebar"))->trigger();
    EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("sidebarColumn"))->isVisible());

    PresentationEditView& noSlides = open(document(blocksWithoutSlides()));
    EXPECT_FALSE(action(noSlides, QStringLiteral("present"))->isEnabled());
    EXPECT_TRUE(action(view, QStringLiteral("present"))->isEnabled());
}

// Every button of the toolbar is a stop of Tab; F6 and Shift+F6 go round the window's regions
// (toolbar, left panel, canvas, right panel), past a hidden one, each giving the keys to the
// stop that had them last there, else its first, with the ring shown.
TEST_F(PresentationEditViewTest, TheKeysReachEveryToolbarButtonAndF6GoesRoundTheRegions)
{
    registerEditorScreens();
    PresentationEditView& view = open(document(deck()));
    view.resize(1366, 768);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(view.windowHandle(), key, modifiers);
        QCoreApplication::processEvents();
        return QApplication::focusWidget();
    };
    const auto actionName = [&](QWidget* widget) {
        auto* button = qobject_cast<QToolButton*>(widget);
        return button && button->defaultAction() && view.toolBar()->isAncestorOf(button) ? button->defaultAction()->objectName()
                                                                                           : QString();
    };
    QWidget* first = view.toolBar()->widgetForAction(action(view, QStringLiteral("toggleSidebar")));
    first->setFocus(Qt::TabFocusReason);
    QStringList reached{actionName(first)};
    for (QWidget* now = press(Qt::Key_Tab); !actionName(now).isEmpty(); now = press(Qt::Key_Tab))
        reached << actionName(now);
    // Undo and Redo are disabled: nothing to undo yet.
    EXPECT_EQ(reached, (QStringList{QStringLiteral("toggleSidebar"), QStringLiteral("information"),
                                    QStringLiteral("exportArc"), QStringLiteral("share"), QStringLiteral("present"),
                                    QStringLiteral("toggleInspector")}));

    const auto region = [&] {
        QWidget* focus = QApplication::focusWidget();
        for (const char* name : {"editorToolBar", "sidebarColumn", "centreColumn", "inspectorColumn"})
            if (focus && view.findChild<QWidget*>(QLatin1String(name))->isAncestorOf(focus))
                return QString::fromLatin1(name);
        return QStringLiteral("none");
    };
    first->setFocus(Qt::MouseFocusReason);
    view.setAttribute(Qt::WA_KeyboardFocusChange, false);
    for (const char* expected : {"sidebarColumn", "centreColumn", "inspectorColumn", "editorToolBar"}) {
        press(Qt::Key_F6);
        EXPECT_EQ(region(), QLatin1String(expected)) << "F6";
        EXPECT_TRUE(view.testAttribute(Qt::WA_KeyboardFocusChange)) << "the ring shows";
    }
    EXPECT_EQ(QApplication::focusWidget(), first) << "the toolbar's stop that had the keys last";
    press(Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(region(), QStringLiteral("inspectorColumn")) << "Shift+F6 goes the other way";
    // The stop that had the keys last in a region takes them when F6 comes back to it.
    press(Qt::Key_F6);
    press(Qt::Key_F6);
    ASSERT_EQ(region(), QStringLiteral("sidebarColumn"));
    QWidget* later = press(Qt::Key_Tab);
    ASSERT_EQ(region(), QStringLiteral("sidebarColumn"));
    press(Qt::Key_F6);
    press(Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), later);
    // A hidden region is passed by.
    action(view, QStringLiteral("toggleSidebar"))->trigger();
    first->setFocus(Qt::TabFocusReason);
    press(Qt::Key_F6);
    EXPECT_EQ(region(), QStringLiteral("centreColumn"));
    press(Qt::Key_F6, Qt::ShiftModifier);
    press(Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(region(), QStringLiteral("inspectorColumn"));
}

TEST_F(PresentationEditViewTest, EachPopoverMarksItsWindowOnlyWhileOpen)
{
    registerEditorScreens();
    PresentationEditView& first = open(document(deck()));
    PresentationEditView& second = open(document(deck()));
    using Item = PresentationEditView::PopoverItem;
    for (const Item item : {Item::information, Item::exportArc, Item::share}) {
        first.togglePopover(item);
        EXPECT_TRUE(first.isPopoverPresented(item));
        EXPECT_TRUE(first.sheetManager().isPresenting());
        EXPECT_FALSE(second.sheetManager().isPresenting());
        // A second press on its item closes it.
        first.togglePopover(item);
        EXPECT_FALSE(first.isPopoverPresented(item));
        EXPECT_FALSE(first.sheetManager().isPresenting());
    }
    // Closed by the platform (Escape, a click outside) rather than by its item.
    first.togglePopover(Item::information);
    QTest::keyClick(first.popover(Item::information), Qt::Key_Escape);
    EXPECT_FALSE(first.sheetManager().isPresenting());

    first.switchEditorMode();
    first.togglePopover(Item::theme);
    EXPECT_TRUE(first.sheetManager().isPresenting());
    first.popover(Item::theme)->close();
    EXPECT_FALSE(first.sheetManager().isPresenting());
}

TEST_F(PresentationEditViewTest, ShareActionsCloseThePopoverAndActOnTheDocument)
{
    QStringList heard;
    EditorScreens::setShare([&](std::function<void()> ovrn, std::function<void()> pdf) {
        auto* content = new QWidget;
        auto* reveal = new QToolButton(content);
        reveal->setObjectName(QStringLiteral("reveal"));
        QObject::connect(reveal, &QToolButton::clicked, content, [ovrn] { ovrn(); });
        auto* exportButton = new QToolButton(content);
        exportButton->setObjectName(QStringLiteral("pdf"));
        QObject::connect(exportButton, &QToolButton::clicked, content, [pdf] { pdf(); });
        return content;
    });
    PresentationEditView& view = open(document(deck()));
    view.setPdfSavePanel([&](QWidget*, QString name) -> QCoro::Task<std::optional<QString>> {
        heard << name;
        co_return std::nullopt;
    });
    using Item = PresentationEditView::PopoverItem;
    view.togglePopover(Item::share);
    view.popover(Item::share)->findChild<QToolButton*>(QStringLiteral("pdf"))->click();
    EXPECT_FALSE(view.isPopoverPresented(Item::share));
    EXPECT_FALSE(view.sheetManager().isPresenting());
    EXPECT_TRUE(QTest::qWaitFor([&] { return heard == QStringList{QStringLiteral("Deck.pdf")}; }, 10000));
    registerEditorScreens();
}

TEST_F(PresentationEditViewTest, StartPresentationOutcomes)
{
    // Never saved: presented without a save, its history kept.
    PresentationEditView& unsaved = open(document(deck()));
    unsaved.viewModel().addSlideAfterSelected();
    await(unsaved.startPresentation(1));
    EXPECT_EQ(windows->calls, QStringList{QStringLiteral("openPresentationWindow")});
    EXPECT_TRUE(unsaved.viewModel().undoManager().canUndo());
    EXPECT_FALSE(unsaved.isPreparingPresentation());

    // Saved: saved again, history emptied.
    auto saved = savedDocument();
    PresentationEditView& savedView = open(saved);
    savedView.viewModel().addSlideAfterSelected();
    await(savedView.startPresentation(0));
    EXPECT_FALSE(saved->isDirty());
    EXPECT_FALSE(savedView.viewModel().undoManager().canUndo());
    EXPECT_FALSE(action(savedView, QStringLiteral("undo"))->isEnabled());
    EXPECT_EQ(windows->calls.size(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return countEvents(AnalyticsEventType::playPressed) == 2; }, 10000));

    // A failing save: the alert, no presenter, the history kept.
    auto failing = unsavableDocument();
    PresentationEditView& failingView = open(failing);
    failingView.viewModel().addSlideAfterSelected();
    await(failingView.startPresentation(0));
    EXPECT_EQ(windows->calls.size(), 2);
    ASSERT_EQ(alertTitles(), QStringList{QStringLiteral("Couldn\u2019t Save Before Presenting")});
    EXPECT_FALSE(m_prompter->asked.last().informativeText.isEmpty());
    EXPECT_TRUE(failingView.viewModel().undoManager().canUndo());
    EXPECT_FALSE(failingView.isPreparingPresentation());

    // No window service: the alert with its own text.
    windows.reset();
    await(unsaved.startPresentation(0));
    EXPECT_EQ(m_prompter->asked.last().informativeText,
              QStringLiteral("Unable to start presentation because the macOS app delegate is unavailable."));

    // A second start while one is under way does nothing.
    windows.emplace();
    auto first = unsaved.startPresentation(0);
    EXPECT_TRUE(unsaved.isPreparingPresentation());
    EXPECT_FALSE(action(unsaved, QStringLiteral("present"))->isEnabled());
    await(unsaved.startPresentation(0));
    await(std::move(first));
    EXPECT_EQ(windows->calls, QStringList{QStringLiteral("openPresentationWindow")});
}

// Another program changed the document's file: an autosave says so where "Edited" shows and
// writes nothing; Save, closing with "Save" and presenting ask, and their Cancel is no failed
// save (no alert of one); the window stays, nothing is presented; Replace writes.
TEST_F(PresentationEditViewTest, AFileAnotherProgramChangedIsAskedAboutNeverReportedAsAFailedSave)
{
    auto doc = savedDocument();
    PresentationEditView& view = open(doc);
    view.viewModel().addSlideAfterSelected();
    const QString path = doc->fileURL()->toLocalFile();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("another program's file");
    }

    doc->startAutoSaveTimer(0.01);
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->saveNotice().has_value(); }, 5000));
    QTest::qWait(50);
    doc->startAutoSaveTimer(3600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !doc->isLoading(); }, 5000));
    EXPECT_TRUE(m_prompter->asked.isEmpty());
    EXPECT_TRUE(view.editedLabel()->isVisible());
    EXPECT_EQ(view.editedLabel()->text(), QStringLiteral("Not saved: changed by another program"));
    EXPECT_TRUE(view.isWindowModified());
    // Whole in the smallest window, and no toolbar item pushed out of sight by it.
    view.resize(MacOSAppDelegate::editorMinimumWidth, MacOSAppDelegate::editorMinimumHeight);
    QApplication::processEvents();
    EXPECT_TRUE(textsWhole(&view));
    const auto* more = view.toolBar()->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
    EXPECT_TRUE(!more || !more->isVisible());

    const QString question = QStringLiteral("\u201cDeck\u201d was changed by another program since you opened it.");
    // Save: Cancel. Close: "Save", then Cancel. Present: Cancel.
    m_prompter = std::make_unique<ObservingPrompter>(QList<int>{1, 0, 1, 1});
    ScopedShared<Prompter> prompter(*m_prompter);
    EXPECT_FALSE(await(view.save()));
    EXPECT_FALSE(view.close());
    ASSERT_TRUE(QTest::qWaitFor([&] { return alertTitles().size() == 3; }, 5000));
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_TRUE(view.isVisible());
    await(view.startPresentation(0));
    EXPECT_TRUE(windows->calls.isEmpty());
    EXPECT_FALSE(view.isPreparingPresentation());
    EXPECT_EQ(alertTitles(), QStringList({question, QStringLiteral("Do you want to save the changes?"), question, question}));
    EXPECT_EQ(test::readAll(path), QByteArray("another program's file"));
    EXPECT_TRUE(doc->isDirty());
    EXPECT_TRUE(view.viewModel().undoManager().canUndo());
    EXPECT_EQ(view.editedLabel()->text(), QStringLiteral("Not saved: changed by another program"));

    // Replace.
    m_prompter = std::make_unique<ObservingPrompter>(QList<int>{0});
    ScopedShared<Prompter> replacing(*m_prompter);
    EXPECT_TRUE(await(view.save()));
    EXPECT_EQ(alertTitles(), QStringList{question});
    EXPECT_FALSE(view.editedLabel()->isVisible());
    EXPECT_EQ(view.editedLabel()->text(), QStringLiteral("Edited"));
    EXPECT_EQ(OvrnFileManager::loadPresentation(*doc->fileURL()).allSlides().size(), doc->presentation().allSlides().size());
}

TEST_F(PresentationEditViewTest, StartPresentationWithoutDocumentDoesNothing)
{
    auto doc = document(deck());
    PresentationEditView& view = open(doc);
    doc.reset();
    held.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(view.viewModel().document(), nullptr);
    await(view.startPresentation(0));
    EXPECT_TRUE(windows->calls.isEmpty());
    EXPECT_TRUE(m_prompter->asked.isEmpty());
}

TEST_F(PresentationEditViewTest, ClosePromptAndAnalyticsSession)
{
    // Clean: no prompt, closed at once, and its document closed with it.
    auto clean = savedDocument();
    documents.addDocument(clean);
    PresentationEditView& cleanView = open(clean);
    EXPECT_TRUE(cleanView.close());
    EXPECT_TRUE(m_prompter->asked.isEmpty());
    EXPECT_EQ(windows->calls, QStringList{QStringLiteral("removeEditorWindow")});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return countEvents(AnalyticsEventType::editorOpened) == 1 && countEvents(AnalyticsEventType::editorClosed) == 1;
        },
        10000));
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_EQ(countEvents(AnalyticsEventType::editorClosed), 1);
    EXPECT_TRUE(clean->isClosed());
    EXPECT_FALSE(documents.openDocuments().contains(clean));
}

struct PromptCase {
    const char* name;
    int answer;
    bool saveFails;
    bool closes;
    bool saved;
};

class ClosePromptTest : public PresentationEditViewTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(ClosePromptTest, EachAnswerAsDecided)
{
    const PromptCase& c = GetParam();
    m_prompter = std::make_unique<ObservingPrompter>(QList<int>{c.answer});
    ScopedShared<Prompter> prompter(*m_prompter);
    auto doc = c.saveFails ? unsavableDocument() : savedDocument();
    PresentationEditView& view = open(doc);
    view.viewModel().addSlideAfterSelected();
    ASSERT_TRUE(view.isWindowModified());
    EXPECT_FALSE(view.close());
    if (c.closes)
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view.isVisible(); }, 10000));
    else if (c.saveFails)
        // The failing save runs on a worker thread; its alert follows when it has failed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return alertTitles().size() == 2; }, 10000));
    else
        QTest::qWait(100);
    EXPECT_EQ(view.isVisible(), !c.closes);
    EXPECT_EQ(alertTitles().first(), QStringLiteral("Do you want to save the changes?"));
    EXPECT_EQ(!doc->isDirty(), c.saved);
    // The document goes with its window, whatever was answered, and only then.
    EXPECT_EQ(doc->isClosed(), c.closes);
    EXPECT_EQ(windows->calls.count(QStringLiteral("removeEditorWindow")), c.closes ? 1 : 0);
    if (c.saveFails) {
        EXPECT_EQ(alertTitles().size(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ClosePromptTest,
                         ::testing::Values(PromptCase{"save", 0, false, true, true},
                                           PromptCase{"failedSave", 0, true, false, false},
                                           PromptCase{"dontSave", 1, false, true, false},
                                           PromptCase{"cancel", 2, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two files that are copies of one carry the same stored id: their windows are still two.
// In slides mode Return on the slides list hands the keys to the canvas of its own window and
// Escape on the canvas hands them back. The letters that insert blocks (T, I) do so only while
// the canvas itself holds the keys: on the list they do nothing, on a block they are its text.
// The keys in a side panel when the mode changes stay in that panel: the screen taking its
// place has them, not the first stop of the window (the toolbar).
TEST_F(PresentationEditViewTest, KeysInAScreenOfTheModeLeftGoToTheScreenTakingItsPlace)
{
    registerEditorScreens();
    PresentationEditView& view = open(document(deck()));
    view.resize(1400, 900);
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto* arcSidebar = view.findChild<ArcBlocksSidebarView*>();
    ASSERT_TRUE(arcSidebar);
    QWidget* stop = FocusRegions::firstStopIn(arcSidebar);
    ASSERT_TRUE(stop);
    stop->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), stop);

    view.switchEditorMode();
    auto* list = view.findChild<PresentationInspectorContentView*>();
    ASSERT_TRUE(list);
    const auto inList = [&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == list || list->isAncestorOf(focus));
    };
    EXPECT_TRUE(QTest::qWaitFor(inList, 2000)) << "the keys on "
        << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "nothing");

    // From the toolbar, the keys stay on the toolbar.
    QWidget* toolbarStop = view.findChild<QToolBar*>() ? FocusRegions::firstStopIn(view.findChild<QToolBar*>()) : nullptr;
    ASSERT_TRUE(toolbarStop);
    toolbarStop->setFocus(Qt::TabFocusReason);
    view.switchEditorMode();
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_EQ(QApplication::focusWidget(), toolbarStop);
}

// Keys on a canvas stay on the canvas across a change of mode: on its mode switch, they stay on
// the switch; elsewhere, the canvas taking its place has them, never the toolbar's first button.
TEST_F(PresentationEditViewTest, KeysOnTheCanvasStayOnTheCanvasAcrossAChangeOfMode)
{
    registerEditorScreens();
    PresentationEditView& view = open(document(deck()));
    view.resize(1400, 900);
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    const auto keysOn = [] {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() + QStringLiteral(" (") + QString::fromLatin1(focus->metaObject()->className())
                           + QStringLiteral(")")
                     : QStringLiteral("nothing");
    };
    auto* board = view.findChild<ArcCanvasContentView*>();
    ASSERT_TRUE(board);
    QWidget* boxStop = FocusRegions::firstStopIn(board);
    ASSERT_TRUE(boxStop);
    boxStop->setFocus(Qt::MouseFocusReason);

    view.switchEditorMode();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        auto* canvas = view.findChild<SlideCanvasContentView*>();
        return canvas && QApplication::focusWidget() == canvas;
    }, 2000)) << qPrintable(keysOn());
    view.switchEditorMode();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        auto* newBoard = view.findChild<ArcCanvasContentView*>();
        return newBoard && newBoard->isAncestorOf(QApplication::focusWidget());
    }, 2000)) << qPrintable(keysOn());

    // The mode switch pressed by the keys keeps them, on the new canvas's switch.
    QPointer<QWidget> slides = view.findChild<QWidget*>(QStringLiteral("slidesButton"));
    ASSERT_TRUE(slides);
    slides->setFocus(Qt::TabFocusReason);
    view.switchEditorMode();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && !slides && focus->objectName() == QLatin1String("slidesButton")
               && view.findChild<SlideCanvasView*>() && view.findChild<SlideCanvasView*>()->isAncestorOf(focus);
    }, 2000)) << qPrintable(keysOn());
}

// A window just opened gives the keys to its canvas, the arc board's first stop, not to the
// toolbar's first button, without a ring until the person uses the keys. Where the keys were
// never moved, a change of mode hands them to the canvas taking its place, ringed, as it does
// once the person has moved them there; after that, keys put on the toolbar stay there.
TEST_F(PresentationEditViewTest, KeysNeverMovedInANewWindowGoToTheCanvasAcrossAChangeOfMode)
{
    registerEditorScreens();
    // Opened as a file from the desktop, after a click rather than by the keys.
    {
        QWidget before;
        before.show();
        QTest::mouseClick(&before, Qt::LeftButton);
    }
    PresentationEditView& view = open(document(deck()));
    view.resize(1400, 900);
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto* board = view.findChild<ArcCanvasView*>();
    ASSERT_TRUE(board);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return QApplication::focusWidget() && QApplication::focusWidget() == FocusRegions::firstStopIn(board->board());
    }, 2000)) << "where the window put the keys: " << qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    QCoreApplication::processEvents();
    EXPECT_FALSE(FocusIndicator::showsKeyboardFocus(QApplication::focusWidget())) << "no ring before the keys are used";
    EXPECT_EQ(FocusIndicator::ringedWidget(), nullptr);

    view.switchEditorMode();
    SlideCanvasContentView* canvas = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        canvas = view.findChild<SlideCanvasContentView*>();
        return canvas && QApplication::focusWidget() == canvas;
    }, 2000)) << "the keys on " << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "nothing");
    EXPECT_TRUE(QTest::qWaitFor([&] { return FocusIndicator::ringedWidget() == canvas; }, 2000)) << "the canvas ringed";

    QWidget* firstControl = FocusRegions::firstStopIn(view.toolBar());
    firstControl->setFocus(Qt::BacktabFocusReason);
    view.switchEditorMode();
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_EQ(QApplication::focusWidget(), firstControl);
}

TEST_F(PresentationEditViewTest, TheKeysGoBetweenListAndCanvasAndTheLettersInsertOnlyOnTheCanvas)
{
    registerEditorScreens();
    Presentation talk = deck();
    test::slideAt(talk, 0, 0, 0).blocks = {test::textBlock(QStringLiteral("one"))};
    PresentationEditView& other = open(document(talk));
    other.switchEditorMode();
    PresentationEditView& view = open(document(talk));
    Updater updater;
    OvrinCommands commands(coordinator, updater);
    view.addActions(commands.actions());
    view.resize(1400, 900);
    view.switchEditorMode();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto* list = view.findChild<PresentationInspectorContentView*>();
    auto* canvas = view.findChild<SlideCanvasContentView*>();
    ASSERT_TRUE(list && canvas);
    const auto blocks = [&] { return view.viewModel().selectedSlide().blocks; };
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(view.windowHandle(), key);
        QCoreApplication::processEvents();
        return QApplication::focusWidget();
    };

    list->setFocus(Qt::TabFocusReason);
    press(Qt::Key_T);
    press(Qt::Key_I);
    EXPECT_EQ(blocks().size(), 1) << "no block inserted from the list";
    EXPECT_EQ(QApplication::focusWidget(), list);

    // The other window's keys stay where they were.
    QWidget* otherFocus = other.focusWidget();
    EXPECT_EQ(press(Qt::Key_Return), canvas);
    EXPECT_EQ(other.focusWidget(), otherFocus);
    EXPECT_EQ(press(Qt::Key_Escape), list);
    EXPECT_EQ(other.focusWidget(), otherFocus);
    EXPECT_EQ(press(Qt::Key_Return), canvas);

    // A block selected by the keys: the letters are its text.
    EXPECT_EQ(press(Qt::Key_Down), static_cast<QWidget*>(canvas->row(blocks()[0].id())));
    typeText(&view, QStringLiteral(" it"));
    EXPECT_EQ(blocks().size(), 1);
    EXPECT_EQ(blocks()[0].textBlock()->content, QStringLiteral("one it"));

    // The canvas itself: T inserts a text block.
    press(Qt::Key_Escape);
    EXPECT_EQ(press(Qt::Key_Escape), canvas);
    press(Qt::Key_T);
    EXPECT_EQ(blocks().size(), 2) << "T on the canvas inserts a text block";
}

// A show takes the keys into its own window; once it ends and the editor is active again they
// are back where they were (the slides list, the canvas, a block, its text), never on the
// window's first control.
TEST_F(PresentationEditViewTest, TheKeysComeBackFromAShowToWhereTheyWere)
{
    registerEditorScreens();
    Presentation talk = deck();
    test::slideAt(talk, 0, 0, 0).blocks = {test::textBlock(QStringLiteral("one"))};
    PresentationEditView& view = open(document(talk));
    view.resize(1400, 900);
    view.switchEditorMode();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto* list = view.findChild<PresentationInspectorContentView*>();
    auto* canvas = view.findChild<SlideCanvasContentView*>();
    ASSERT_TRUE(list && canvas);
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(view.windowHandle(), key);
        QCoreApplication::processEvents();
        return QApplication::focusWidget();
    };
    const std::pair<const char*, std::function<QWidget*()>> places[] = {
        {"the slides list", [&] { list->setFocus(Qt::TabFocusReason); return list; }},
        {"the canvas", [&] { canvas->takeKeys(); return canvas; }},
        {"a block", [&] { canvas->takeKeys(); return press(Qt::Key_Down); }},
        {"a block's text", [&] { canvas->takeKeys(); press(Qt::Key_Down); return press(Qt::Key_Return); }},
    };
    for (const auto& [where, putKeys] : places) {
        SCOPED_TRACE(where);
        QWidget* keys = putKeys();
        ASSERT_TRUE(keys && keys->window() == &view);
        ASSERT_EQ(QApplication::focusWidget(), keys);
        await(view.startPresentation(0));

        QWidget stage;
        stage.show();
        QApplication::setActiveWindow(&stage);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&stage));
        stage.close();
        QApplication::setActiveWindow(&view);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
        const QWidget* now = QApplication::focusWidget();
        EXPECT_EQ(now, keys) << "the keys on " << (now ? qPrintable(now->objectName() + u' ' + now->accessibleName()) : "nothing");
    }
}

TEST_F(PresentationEditViewTest, CommandsReachOnlyTheirOwnWindow)
{
    const Presentation copied = deck();
    auto firstDoc = savedDocument(copied);
    auto secondDoc = savedDocument(copied);
    PresentationEditView& first = open(firstDoc);
    PresentationEditView& second = open(secondDoc);
    ASSERT_EQ(first.viewModel().presentation().id, second.viewModel().presentation().id);
    first.viewModel().addSlideAfterSelected();
    second.viewModel().addSlideAfterSelected();

    post(Notifications::switchEditorMode, second.viewModel().documentId());
    EXPECT_EQ(second.editorMode(), EditorMode::slides);
    EXPECT_EQ(first.editorMode(), EditorMode::arc);

    post(Notifications::commandSave, second.viewModel().documentId());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !secondDoc->isDirty(); }, 10000));
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_TRUE(firstDoc->isDirty());
    // The save emptied the history; the next report says so.
    EXPECT_EQ(coordinator.focusedDocumentId(), second.viewModel().documentId());
    EXPECT_FALSE(coordinator.canUndo());

    // Malformed and foreign payloads are ignored.
    NotificationCenter::shared().post(Notifications::commandUndo, {});
    NotificationCenter::shared().post(Notifications::commandUndo,
                                      {{Notifications::documentIdKey, first.viewModel().documentId().toString()}});
    QCoreApplication::processEvents();
    EXPECT_TRUE(first.viewModel().undoManager().canUndo());
    post(Notifications::commandUndo, first.viewModel().documentId());
    EXPECT_FALSE(first.viewModel().undoManager().canUndo());
    post(Notifications::commandRedo, first.viewModel().documentId());
    EXPECT_TRUE(first.viewModel().undoManager().canUndo());

    // Present at the selection versus from the start.
    QList<std::optional<int>> starts;
    struct Recording : FakeWindowService {
        QList<std::optional<int>>* starts;
        void openPresentationWindow(const PresentationDocument::Pointer&, std::optional<int> index) override
        {
            starts->append(index);
        }
    };
    windows.reset();
    Recording recording;
    recording.starts = &starts;
    first.viewModel().setSelectedSlideIndex(2);
    post(Notifications::commandPresent, first.viewModel().documentId());
    EXPECT_TRUE(QTest::qWaitFor([&] { return starts.size() == 1; }, 10000));
    post(Notifications::commandPresentFromStart, first.viewModel().documentId());
    EXPECT_TRUE(QTest::qWaitFor([&] { return starts.size() == 2; }, 10000));
    EXPECT_EQ(starts, (QList<std::optional<int>>{2, 0}));

    CapturedOutput output;
    post(Notifications::commandPresenterView, first.viewModel().documentId());
    EXPECT_EQ(output.lines(), QStringList{QStringLiteral("presenter view")});
}

TEST_F(PresentationEditViewTest, OnlyTheActiveWindowReportsFocus)
{
    PresentationEditView& active = open(document(deck()));
    PresentationEditView& background = open(document(deck()), false);
    QTest::qWait(50);
    QApplication::setActiveWindow(&active);
    ASSERT_TRUE(QTest::qWaitFor([&] { return active.isActiveWindow(); }, 10000));
    ASSERT_FALSE(background.isActiveWindow());
    QSignalSpy reports(&coordinator, &CommandCoordinator::focusedDocumentIdChanged);
    background.viewModel().addSlideAfterSelected();
    background.switchEditorMode();
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_EQ(reports.count(), 0);
    active.viewModel().addSlideAfterSelected();
    EXPECT_TRUE(QTest::qWaitFor([&] { return reports.count() >= 1; }, 10000));
    EXPECT_EQ(reports.count(), 1);
    EXPECT_TRUE(coordinator.canUndo());
    active.setInlineArcDraftingActive(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reports.count() >= 2; }, 10000));
    EXPECT_EQ(reports.count(), 2);
    EXPECT_FALSE(coordinator.canUndo());
    EXPECT_FALSE(coordinator.arcHasBlocks());
    EXPECT_TRUE(coordinator.isInlineArcDraftingActive());
    active.setInlineArcDraftingActive(false);

    QApplication::setActiveWindow(&background);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return coordinator.focusedDocumentId() == background.viewModel().documentId(); }, 10000));
    EXPECT_EQ(coordinator.editorMode(), EditorMode::slides);
}

TEST_F(PresentationEditViewTest, ModeSwitchRules)
{
    // Blocks without slides: a default slide, then slides mode.
    PresentationEditView& blocks = open(document(blocksWithoutSlides()));
    post(Notifications::switchEditorMode, blocks.viewModel().documentId());
    EXPECT_EQ(blocks.editorMode(), EditorMode::slides);
    EXPECT_EQ(blocks.viewModel().allSlides().size(), 1);

    // An empty arc: the alert, with the sheet mark set while it shows.
    PresentationEditView& empty = open(document(emptyArc()));
    bool markedDuringAlert = false;
    m_prompter->onAsk = [&] { markedDuringAlert = empty.sheetManager().isPresenting(); };
    post(Notifications::switchEditorMode, empty.viewModel().documentId());
    EXPECT_EQ(empty.editorMode(), EditorMode::arc);
    ASSERT_EQ(m_prompter->asked.size(), 1);
    EXPECT_EQ(m_prompter->asked.first().message, QStringLiteral("Cannot Switch to Slides"));
    EXPECT_EQ(m_prompter->asked.first().informativeText,
              QStringLiteral("Add at least one block to your arc before proceeding to slides."));
    EXPECT_TRUE(markedDuringAlert);
    EXPECT_FALSE(empty.sheetManager().isPresenting());

    // A burst of typing ends with its mode: what is typed next in the other mode, however
    // soon, is an undo step of its own.
    PresentationEditView& typing = open(document(deck()));
    PresentationViewModel& model = typing.viewModel();
    Arc arc = model.arcBinding().get();
    arc.sections[0].blocks[0].mainIdea = QStringLiteral("Typed in the arc");
    model.arcBinding().set(arc);
    typing.switchEditorMode();
    ASSERT_EQ(typing.editorMode(), EditorMode::slides);
    Slide slide = model.selectedSlideBinding().get();
    slide.blocks[0].textBlock()->content = QStringLiteral("Typed on the slide");
    model.selectedSlideBinding().set(slide);
    model.undo();
    EXPECT_EQ(model.presentation().arc.sections[0].blocks[0].mainIdea, QStringLiteral("Typed in the arc"));
    EXPECT_EQ(model.selectedSlide().blocks[0].textBlock()->content, QStringLiteral("Title"));
    model.undo();
    EXPECT_NE(model.presentation().arc.sections[0].blocks[0].mainIdea, QStringLiteral("Typed in the arc"));

    // While drafting nothing happens.
    PresentationEditView& drafting = open(document(deck()));
    drafting.setInlineArcDraftingActive(true);
    drafting.switchEditorMode();
    EXPECT_EQ(drafting.editorMode(), EditorMode::arc);
}

TEST_F(PresentationEditViewTest, EachModeShowsItsPanelsAndTheInspectorStartsAtDirector)
{
    registerEditorScreens();
    PresentationEditView& view = open(document(deck()));
    ASSERT_EQ(view.editorMode(), EditorMode::arc);
    auto* arcInspector = view.findChild<ArcRightInspectorContentView*>();
    ASSERT_TRUE(arcInspector);
    arcInspector->setSelectedInspectorView(1);
    view.switchEditorMode();
    ASSERT_EQ(view.editorMode(), EditorMode::slides);
    QApplication::processEvents();
    EXPECT_TRUE(view.findChild<SlidesTimelineSidebarView*>());
    auto* slidesInspector = view.findChild<SlidesRightInspectorContentView*>();
    ASSERT_TRUE(slidesInspector);
    EXPECT_EQ(slidesInspector->selectedInspectorView(), 0);
    slidesInspector->setSelectedInspectorView(1);
    view.switchEditorMode();
    QApplication::processEvents();
    arcInspector = view.findChild<ArcRightInspectorContentView*>();
    ASSERT_TRUE(arcInspector);
    EXPECT_EQ(arcInspector->selectedInspectorView(), 0);
    view.switchEditorMode();
    QApplication::processEvents();
    EXPECT_EQ(view.findChild<SlidesRightInspectorContentView*>()->selectedInspectorView(), 0);
}

TEST_F(PresentationEditViewTest, PdfExportCancelledFailingAndSucceeding)
{
    Presentation titled = deck();
    titled.title = QStringLiteral("Q1/Q2 Review");
    PresentationEditView& view = open(document(titled));
    std::optional<QString> answer;
    QStringList suggested;
    view.setPdfSavePanel([&](QWidget*, QString name) -> QCoro::Task<std::optional<QString>> {
        suggested << name;
        // A copy: g++ 12 moves from a captured reference named in co_return.
        co_return std::optional<QString>(answer);
    });

    view.exportPDF();
    EXPECT_TRUE(QTest::qWaitFor([&] { return suggested.size() == 1; }, 5000));
    EXPECT_EQ(suggested.first(), QStringLiteral("Q1-Q2 Review.pdf"));
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_TRUE(m_prompter->asked.isEmpty());
    EXPECT_FALSE(view.pdfExportSheet()) << "nothing is made without a place to write it";

    answer = folder.filePath(QStringLiteral("no-such-folder/deck.pdf"));
    view.exportPDF();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_prompter->asked.size() == 1; }, 5000));
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("PDF Export Failed")});
    EXPECT_FALSE(view.pdfExportSheet());

    answer = folder.filePath(QStringLiteral("deck.pdf"));
    QStringList lines;
    {
        CapturedOutput output;
        view.exportPDF();
        // The file lands on the worker before the window hears of it: the window's line is waited for.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            lines = output.lines();
            return lines.contains(QStringLiteral("[PresentationEditView] PDF exported to: ") + *answer);
        }, 10000));
    }
    EXPECT_TRUE(QFile::exists(*answer));
    EXPECT_TRUE(lines.contains(QStringLiteral("[PresentationEditView] PDF exported to: ") + *answer)) << lines.join("\n").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return countEvents(AnalyticsEventType::exportCompleted) == 1; }, 10000));
    EXPECT_TRUE(QFile(*answer).open(QIODevice::ReadOnly));
    EXPECT_FALSE(view.pdfExportSheet());

    PresentationEditView& empty = open(document(blocksWithoutSlides()));
    empty.exportPDF();
    EXPECT_EQ(m_prompter->asked.last().informativeText,
              QStringLiteral("Cannot export an empty presentation. Please add at least one slide."));
}

// The PDF's save panel opens in the folder of the presentation's file, not wherever Ovrin was
// started from.
TEST_F(PresentationEditViewTest, ThePdfSavePanelOpensInThePresentationsFolder)
{
    auto doc = savedDocument();
    ASSERT_TRUE(doc->fileURL());
    const QString expected = QFileInfo(doc->fileURL()->toLocalFile()).absolutePath();
    ASSERT_NE(QDir(expected), QDir::current());
    PresentationEditView& view = open(doc);
    view.exportPDF();
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = view.findChild<QFileDialog*>()) && dialog->isVisible(); }, 5000));
    EXPECT_EQ(dialog->directory().absolutePath().toStdString(), expected.toStdString());
    dialog->reject();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.findChild<QFileDialog*>() || !dialog->isVisible(); }, 5000));
}

// The export asks where to write first, then makes the PDF on a worker while a sheet shows its
// progress and offers Cancel, and the window keeps answering. However it ends before its file is
// written (Cancel, Escape, its window closed as the quit closes it), nothing is written and no
// file is left, neither where it was to go nor among the private files.
TEST_F(PresentationEditViewTest, APdfExportShowsItsProgressAndEndedEarlyLeavesNoFile)
{
    ScopedAppPaths paths;
    enum class End { cancel, escape, windowClosed };
    for (const End end : {End::cancel, End::escape, End::windowClosed}) {
        SCOPED_TRACE(int(end));
        PresentationEditView& view = open(document(deck()));
        const QString target = folder.filePath(QStringLiteral("deck-%1.pdf").arg(int(end)));
        bool asked = false;
        view.setPdfSavePanel([&](QWidget*, QString) -> QCoro::Task<std::optional<QString>> {
            asked = true;
            co_return std::optional<QString>(target);
        });
        // The second page waits to be let through (a while at most, should the drawing block the
        // window that waits for it).
        std::atomic<int> pages = 0;
        QSemaphore through;
        view.setPdfSlideDrawer([&](QPainter& painter, const QRectF& rect, const Slide& slide, const Theme& theme,
                                   const SlideImageSource& images) {
            if (++pages == 2)
                (void)through.tryAcquire(1, 10000);
            SlideRenderView::paint(painter, rect, slide, theme, images);
        });
        view.exportPDF();
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked && pages == 2 && view.pdfExportSheet(); }, 10000));
        QDialog* sheet = view.pdfExportSheet();
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        // The sheet follows the worker while it draws: the window's events are handled meanwhile.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return sheet->findChild<QLabel*>(QStringLiteral("pdfExportPages"))->text() == QStringLiteral("Page 2 of 3");
        }, 10000));
        switch (end) {
        case End::cancel:
            QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("pdfExportCancelButton")), Qt::LeftButton);
            break;
        case End::escape:
            QTest::keyClick(sheet, Qt::Key_Escape);
            break;
        case End::windowClosed:
            view.closeWithoutAsking();
            break;
        }
        through.release();
        QThreadPool::globalInstance()->waitForDone();
        ASSERT_TRUE(test::handlePostedWork());
        EXPECT_FALSE(view.pdfExportSheet());
        EXPECT_EQ(pages, 2) << "drawn on after the export ended";
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("deck-*")}, QDir::Files), QStringList());
        EXPECT_EQ(QDir(AppPaths::privateFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files), QStringList());
        EXPECT_EQ(countEvents(AnalyticsEventType::exportCompleted), 0);
        EXPECT_TRUE(m_prompter->asked.isEmpty());
    }
}

// Stands in for the desktop's file manager on the test's session bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString&) { shown << uris; }
};

TEST_F(PresentationEditViewTest, RevealSavesFirstThenShowsTheFile)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "no session bus (run through scripts/test)";
    FakeFileManager manager;
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    auto doc = savedDocument();
    PresentationEditView& view = open(doc);
    view.viewModel().addSlideAfterSelected();
    await(view.revealInFinder());
    EXPECT_FALSE(doc->isDirty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.shown.isEmpty(); }, 10000));
    EXPECT_EQ(manager.shown, QStringList{doc->fileURL()->toString(QUrl::FullyEncoded)});
    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));

    // Never saved: the save failure is printed and told, nothing is shown.
    CapturedOutput output;
    PresentationEditView& unsaved = open(document(deck()));
    unsaved.viewModel().addSlideAfterSelected();
    await(unsaved.revealInFinder());
    EXPECT_EQ(output.lines().filter(QStringLiteral("Failed to save document: ")).size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alertTitles() == QStringList{QStringLiteral("Failed to save document")}; }, 5000));
}

// Share > the .ovrn copy shares the file only when it holds what the window shows: where the save
// before it fails, an alert says that it failed and why, and nothing is shared. The window says
// it where "Edited" shows too, with the cause. (A read-only file here; a full disk below.)
TEST_F(PresentationEditViewTest, ShareOfAFileThatCannotBeSavedSaysWhyAndSharesNothing)
{
    test::StandInOpener opener;
    opener.setEnding("exit 0");
    auto doc = savedDocument();
    PresentationEditView& view = open(doc);
    const QString path = doc->fileURL()->toLocalFile();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    const QByteArray before = test::readAll(path);
    view.viewModel().addSlideAfterSelected();

    await(view.revealInFinder());
    ASSERT_TRUE(QTest::qWaitFor([&] { return alertTitles().size() == 1; }, 5000));
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Failed to save document")});
    EXPECT_EQ(m_prompter->asked.last().informativeText, DocumentError::readOnly(*doc->fileURL()).message());
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_FALSE(opener.opened()) << "the older file was shared";
    EXPECT_TRUE(test::readAll(path) == before);
    EXPECT_TRUE(doc->isDirty());
    EXPECT_TRUE(view.editedLabel()->isVisible());
    EXPECT_EQ(view.editedLabel()->text(), QStringLiteral("Not saved: the file is read-only"));
    EXPECT_EQ(view.editedLabel()->toolTip(), DocumentError::readOnly(*doc->fileURL()).message());

    // Made writable, it is saved, then shared.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    await(view.revealInFinder());
    EXPECT_TRUE(QTest::qWaitFor([&] { return opener.opened().has_value(); }, 10000));
    EXPECT_FALSE(doc->isDirty());
    EXPECT_FALSE(view.editedLabel()->isVisible());
    EXPECT_EQ(alertTitles().size(), 1);
}

// A file deleted from under its window is said where "Edited" shows, in a few words, whole in the
// smallest window; Save writes it again at its path and the words go.
TEST_F(PresentationEditViewTest, AFileDeletedFromUnderItsWindowIsSaidWhereEditedShows)
{
    auto doc = document(deck(), QUrl::fromLocalFile(folder.filePath(QStringLiteral("Talk.ovrn"))));
    await(doc->save());
    PresentationEditView& view = open(doc);
    const QString path = doc->fileURL()->toLocalFile();
    ASSERT_TRUE(QFile::remove(path));
    // The look at the folder runs on a worker: a busy machine may take a while to get to it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.editedLabel()->isVisible(); }, 20000));
    EXPECT_EQ(view.editedLabel()->text(),
              QStringLiteral("\u201cTalk.ovrn\u201d was deleted or moved to another disk. Saving writes it again here."));
    view.resize(MacOSAppDelegate::editorMinimumWidth, MacOSAppDelegate::editorMinimumHeight);
    QApplication::processEvents();
    EXPECT_TRUE(textsWhole(&view));
    const auto* more = view.toolBar()->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
    EXPECT_TRUE(!more || !more->isVisible());

    EXPECT_TRUE(await(view.save()));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(view.editedLabel()->isVisible());
}

// A file that holds more than its window (a table past the model's cells) is said where "Edited"
// shows, whole in the smallest window. Save asks whether to replace it, and its Cancel is no failed
// save (no alert of one); Replace writes it, and the words go.
TEST_F(PresentationEditViewTest, AFileOpenedInPartIsSaidWhereEditedShowsAndSaveAsks)
{
    const QString path = folder.filePath(QStringLiteral("Wide.ovrn"));
    Presentation wide = deck();
    TableBlock table(QUuid::createUuid(), ContentAlignment::center, 100, true, false);
    table.rows.fill(QList<TableCell>(100, TableCell{QStringLiteral("12.5")}), 2);
    wide.arc.sections.first().blocks.first().slides.first().blocks = {ContentBlock(table)};
    OvrnFileManager::savePresentation(wide, QUrl::fromLocalFile(path));
    test::rewritePackage(path, [](const QString& name, const QByteArray& bytes) {
        return name.startsWith(QStringLiteral("slides/")) && bytes.contains("\"table\"") ? test::withTableRows(bytes, 1500) : bytes;
    });
    const QByteArray stored = test::readAll(path);
    auto doc = await(PresentationDocument::load(QUrl::fromLocalFile(path)));
    held.push_back(doc);
    PresentationEditView& view = open(doc);
    const QString cut = QStringLiteral("a table on slide 1 was cut to 100,000 of its 150,000 cells");
    EXPECT_TRUE(view.editedLabel()->isVisible());
    EXPECT_EQ(view.editedLabel()->text(), QStringLiteral("Opened in part: ") + cut);
    EXPECT_FALSE(view.isWindowModified());
    view.resize(MacOSAppDelegate::editorMinimumWidth, MacOSAppDelegate::editorMinimumHeight);
    QApplication::processEvents();
    EXPECT_TRUE(textsWhole(&view));
    const auto* more = view.toolBar()->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
    EXPECT_TRUE(!more || !more->isVisible());

    const QString question = QStringLiteral("\u201cWide.ovrn\u201d holds more than this window shows.");
    view.viewModel().addSlideAfterSelected();
    m_prompter = std::make_unique<ObservingPrompter>(QList<int>{2});
    ScopedShared<Prompter> cancelling(*m_prompter);
    EXPECT_FALSE(await(view.save()));
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_EQ(alertTitles(), QStringList{question});
    EXPECT_EQ(m_prompter->asked.first().window, &view);
    EXPECT_EQ(test::readAll(path), stored);
    EXPECT_EQ(view.editedLabel()->text(), QStringLiteral("Opened in part: ") + cut);

    m_prompter = std::make_unique<ObservingPrompter>(QList<int>{0});
    ScopedShared<Prompter> replacing(*m_prompter);
    EXPECT_TRUE(await(view.save()));
    EXPECT_EQ(alertTitles(), QStringList{question});
    EXPECT_FALSE(view.editedLabel()->isVisible());
    EXPECT_EQ(OvrnFileManager::loadPresentation(QUrl::fromLocalFile(path)).allSlides().size(), wide.allSlides().size() + 1);
}

// Every alert about the window sits above it: the failures of Share (the save before it, then
// no program to show the file) and of Export PDF (a folder it cannot write).
TEST_F(PresentationEditViewTest, TheWindowsFailureAlertsSitAboveIt)
{
    test::StandInOpener opener;
    opener.setEnding("exit 1");
    auto doc = savedDocument();
    PresentationEditView& view = open(doc);
    const QString path = doc->fileURL()->toLocalFile();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    view.viewModel().addSlideAfterSelected();
    await(view.revealInFinder());
    ASSERT_TRUE(QTest::qWaitFor([&] { return alertTitles().size() == 1; }, 5000));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    await(view.revealInFinder());
    ASSERT_TRUE(QTest::qWaitFor([&] { return alertTitles().size() == 2; }, 10000));
    view.setPdfSavePanel([&](QWidget*, QString) -> QCoro::Task<std::optional<QString>> {
        co_return std::optional<QString>(path + QStringLiteral(".missing/Deck.pdf"));
    });
    view.exportPDF();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alertTitles().size() == 3; }, 5000));
    EXPECT_EQ(alertTitles(), QStringList({QStringLiteral("Failed to save document"), QStringLiteral("The file couldn't be shown."),
                                          QStringLiteral("PDF Export Failed")}));
    for (const Alert& alert : m_prompter->asked)
        EXPECT_EQ(alert.window.data(), static_cast<QWidget*>(&view)) << alert.message.toStdString();
}

// On a full disk: the autosave says so where "Edited" shows, Share says the save failed and why
// and shares nothing, and Export PDF names the cause.
TEST_F(PresentationEditViewTest, OnAFullDiskTheWindowShareAndPdfExportSayWhy)
{
    const std::optional<QString> disk = test::smallDisk(4 << 20);
    if (!disk)
        return;
    test::StandInOpener opener;
    opener.setEnding("exit 0");
    auto doc = document(deck(), QUrl::fromLocalFile(*disk + QStringLiteral("/Deck.ovrn")));
    await(doc->save());
    PresentationEditView& view = open(doc);
    view.viewModel().addSlideAfterSelected();
    view.setPdfSavePanel([&](QWidget*, QString) -> QCoro::Task<std::optional<QString>> {
        co_return std::optional<QString>(*disk + QStringLiteral("/Deck.pdf"));
    });
    test::fillDisk(*disk);
    const QString noSpace = QStringLiteral("\u201cDeck.ovrn\u201d couldn\u2019t be saved: there is no space left on the disk. "
                                           "Your changes are kept in this window: make some room and save again.");

    doc->startAutoSaveTimer(0.01);
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->saveNotice().has_value(); }, 5000));
    doc->startAutoSaveTimer(3600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !doc->isLoading(); }, 5000));
    EXPECT_EQ(view.editedLabel()->text(), QStringLiteral("Not saved: no space left on the disk"));
    EXPECT_EQ(view.editedLabel()->toolTip(), noSpace);
    EXPECT_TRUE(m_prompter->asked.isEmpty());

    await(view.revealInFinder());
    ASSERT_TRUE(QTest::qWaitFor([&] { return alertTitles().size() == 1; }, 5000));
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Failed to save document")});
    EXPECT_EQ(m_prompter->asked.last().informativeText, noSpace);
    ASSERT_TRUE(test::handlePostedWork());
    EXPECT_FALSE(opener.opened()) << "the older file was shared";

    view.exportPDF();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alertTitles().size() == 2; }, 5000));
    EXPECT_EQ(alertTitles().last(), QStringLiteral("PDF Export Failed"));
    EXPECT_EQ(m_prompter->asked.last().informativeText,
              QStringLiteral("Failed to write PDF file: there is no space left on the disk. Make some room and try again."));
    EXPECT_FALSE(QFileInfo::exists(*disk + QStringLiteral("/Deck.pdf")));
}

// Every text of the document (title, author, block names and main ideas, slide texts) is
// shown as written wherever a label or a button of either mode or the information popover
// shows it: never read as markup, its ampersand never taken for a mnemonic.
TEST_F(PresentationEditViewTest, DocumentTextsLookingLikeMarkupAreShownAsWritten)
{
    registerEditorScreens();
    const QString written = QStringLiteral("<b>Ada</b> & Co <!-- x");
    Presentation p = deck();
    p.title = p.author = p.description = written;
    for (auto& section : p.arc.sections) {
        for (auto& block : section.blocks) {
            block.name = block.mainIdea = written;
            for (Slide& slide : block.slides)
                slide.blocks.prepend(textBlock(written, BlockType::h1));
        }
    }
    PresentationEditView& view = open(document(p));
    view.resize(1440, 900);
    QStringList seen;
    const auto sweep = [&](QWidget* root) {
        QApplication::processEvents();
        for (QLabel* label : root->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().contains(QStringLiteral("Ada")))
                seen << test::shownText(label);
        }
        for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
            // What a button shows: "&&" is an ampersand, a lone "&" marks the mnemonic.
            QString shown = button->text();
            shown.replace(QStringLiteral("&&"), QChar(1)).remove(u'&').replace(QChar(1), u'&');
            if (button->isVisible() && shown.contains(QStringLiteral("Ada")))
                seen << shown;
        }
    };
    sweep(&view);
    view.togglePopover(PresentationEditView::PopoverItem::information);
    sweep(view.popover(PresentationEditView::PopoverItem::information));
    view.togglePopover(PresentationEditView::PopoverItem::information);
    view.switchEditorMode();
    sweep(&view);
    // The arc's block boxes, the inspector's main idea, the information sheet, the slides
    // sidebar's block titles: each shows the whole text.
    EXPECT_GE(seen.size(), 4);
    for (const QString& text : std::as_const(seen))
        EXPECT_TRUE(text.contains(written)) << text.toStdString();
}

// The information popover under the toolbar's button of a 1366 x 740 editor window, used with
// the mouse: through every page in both modes the panel keeps its place and width and the
// page switcher stays under the pointer; editing, the author field is labelled; after Save
// the header is at the top of a panel as high as its page, with no blank band above it.
TEST_F(PresentationEditViewTest, TheInformationPopoverKeepsItsSwitcherUnderThePointer)
{
    registerEditorScreens();
    Presentation p = deck();
    p.author = QStringLiteral("Ada");
    PresentationEditView& view = open(document(p));
    view.resize(1366, 740);
    QApplication::processEvents();
    auto* toolBar = view.findChild<QToolBar*>();
    QAction* information = view.findChild<QAction*>(QStringLiteral("information"));
    ASSERT_NE(information, nullptr);
    QTest::mouseClick(toolBar->widgetForAction(information), Qt::LeftButton);
    QApplication::processEvents();
    Popover* popover = view.popover(PresentationEditView::PopoverItem::information);
    ASSERT_NE(popover, nullptr);
    auto* sheet = popover->findChild<PresentationInfoView*>();
    ASSERT_NE(sheet, nullptr);
    const QRect opened = popover->geometry();
    SegmentedControl* switcher = sheet->pageSwitcher();
    const QPoint switcherAt = switcher->mapToGlobal(QPoint());
    const auto headerTop = [&] { return sheet->editButton()->parentWidget()->mapTo(popover, QPoint()).y(); };
    const int top = headerTop();
    const auto fitsItsPage = [&] {
        EXPECT_EQ(popover->height(), popover->sizeHint().height());
        EXPECT_EQ(sheet->geometry().top(), popover->panelRect().top());
    };
    fitsItsPage();
    const auto clickPage = [&](int page) {
        QAbstractButton* segment = switcher->segment(page);
        QTest::mouseClick(segment, Qt::LeftButton, {}, segment->rect().center());
        QApplication::processEvents();
    };
    for (bool edit : {false, true}) {
        if (edit)
            QTest::mouseClick(sheet->editButton(), Qt::LeftButton);
        for (int page : {1, 2, 0, 2, 1, 0}) {
            SCOPED_TRACE(QStringLiteral("page %1%2").arg(page).arg(edit ? " editing" : "").toStdString());
            clickPage(page);
            EXPECT_EQ(sheet->selectedCategory(), page);
            EXPECT_EQ(popover->geometry().topLeft(), opened.topLeft());
            EXPECT_EQ(popover->width(), opened.width());
            EXPECT_EQ(switcher->mapToGlobal(QPoint()), switcherAt);
            EXPECT_EQ(headerTop(), top);
            fitsItsPage();
        }
    }
    // Editing, the General page names its author field.
    auto* author = sheet->pageContent()->findChild<SingleLineTextField*>(QStringLiteral("authorField"));
    auto* label = sheet->pageContent()->findChild<QLabel*>(QStringLiteral("authorLabel"));
    ASSERT_NE(author, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Author");
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->buddy(), author->lineEdit());
    test::snapshot(popover, QStringLiteral("info-popover-edit-general"));

    // Saved from the tallest form, the reading page sits at the top of a panel of its height.
    clickPage(PresentationInfoView::audience);
    QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(sheet->isEditMode());
    EXPECT_EQ(headerTop(), top);
    EXPECT_EQ(popover->geometry().topLeft(), opened.topLeft());
    fitsItsPage();
    test::snapshot(popover, QStringLiteral("info-popover-after-save"));
}

// At the smallest window and at a common size, with long block names and main ideas, every
// text of either mode is whole: the side columns yield to the canvas down to their least
// width, the arc's boxes and the sidebars' cards wrap their names inside their column, the
// library's cards and the main-idea card keep within the sidebar, the inspector's "Coming
// Soon" within the inspector.
TEST_F(PresentationEditViewTest, EveryTextIsWholeAtTheSmallestAndACommonWindowSize)
{
    registerEditorScreens();
    const QString name = QStringLiteral("The unexpected consequence nobody in the council planned for");
    const QString idea = QStringLiteral("Walls alone will not save the harbour: the town has to learn to live with water, "
                                        "move what matters uphill, and let the marshes take the first blow of every storm "
                                        "so the quays can stay open all year.");
    Presentation p = deck();
    p.title = name;
    for (auto& section : p.arc.sections)
        for (auto& block : section.blocks)
            block.name = name, block.mainIdea = idea;
    // Once the layouts and the arrivals they start have settled, however long that takes.
    const auto whole = [](QWidget* window) {
        (void)QTest::qWaitFor([window] { return clippedTexts(window).isEmpty(); }, 5000);
        return textsWhole(window);
    };
    Presentation empty = deck();
    empty.arc.sections.clear();
    for (const QSize size : {QSize(MacOSAppDelegate::editorMinimumWidth, MacOSAppDelegate::editorMinimumHeight), QSize(1280, 800)}) {
        SCOPED_TRACE(size.width());
        PresentationEditView& view = open(document(p));
        view.resize(size);
        QApplication::processEvents();
        const int centre = view.findChild<QWidget*>(QStringLiteral("centreColumn"))->width();
        EXPECT_GE(centre, MacOSAppDelegate::editorMinimumWidth - 285 - 275 - 2 * view.findChild<QSplitter*>()->handleWidth());
        EXPECT_TRUE(whole(&view));
        view.findChild<ArcRightInspectorContentView*>()->setSelectedInspectorView(1);
        auto* sidebar = view.findChild<ArcBlocksSidebarView*>();
        for (const StoryBlockCategory category : StoryBlockCategory::allCases()) {
            sidebar->setSelectedStoryBlocksCategory(category);
            QApplication::processEvents();
            EXPECT_TRUE(whole(&view)) << category.text().toStdString();
        }
        view.switchEditorMode();
        QApplication::processEvents();
        EXPECT_TRUE(whole(&view));
        view.findChild<SlidesRightInspectorContentView*>()->setSelectedInspectorView(1);
        QApplication::processEvents();
        EXPECT_TRUE(whole(&view));
        snapshot(&view, QStringLiteral("editor-window-long-texts-%1").arg(size.width()));

        PresentationEditView& fresh = open(document(empty));
        fresh.resize(size);
        QApplication::processEvents();
        EXPECT_TRUE(whole(&fresh));
    }
}

// A window that yielded to a small screen is narrower than the editor's least width: its columns
// yield with it, side by side, none lying over another and each as wide as what it holds needs,
// and what does not fit scrolls; at the least width and above they keep their least widths.
TEST_F(PresentationEditViewTest, TheColumnsNeverLieOverOneAnotherAtAnyWidth)
{
    registerEditorScreens();
    PresentationEditView& view = open(document(deck()));
    view.setMinimumSize(0, 0);
    const auto columns = [&view] {
        return QList<QWidget*>{view.findChild<QWidget*>(QStringLiteral("sidebarColumn")),
                               view.findChild<QWidget*>(QStringLiteral("centreColumn")),
                               view.findChild<QWidget*>(QStringLiteral("inspectorColumn"))};
    };
    for (const bool slides : {false, true}) {
        if (slides)
            view.switchEditorMode();
        for (const int width : {1280, MacOSAppDelegate::editorMinimumWidth, 912, 683, 480}) {
            SCOPED_TRACE(std::to_string(width) + (slides ? " slides" : " arc"));
            view.resize(width, 600);
            QApplication::processEvents();
            const QList<QWidget*> shown = columns();
            for (qsizetype i = 0; i < shown.size(); ++i) {
                EXPECT_GE(shown[i]->width(), shown[i]->layout()->minimumSize().width()) << shown[i]->objectName().toStdString();
                for (qsizetype j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                        << shown[i]->objectName().toStdString() << " over " << shown[j]->objectName().toStdString();
            }
            // Wholly in view where they fit: the area scrolls only below what the columns need.
            auto* area = view.findChild<QScrollArea*>(QStringLiteral("yieldingScrollArea"));
            ASSERT_TRUE(area);
            const int needed = shown.constLast()->geometry().right() + 1;
            const auto scrollsAsNeeded = [&] { return area->horizontalScrollBar()->isVisible() == (needed > area->viewport()->width()); };
            (void)QTest::qWaitFor(scrollsAsNeeded, 5000);
            EXPECT_TRUE(scrollsAsNeeded()) << needed << " wide in " << area->viewport()->width();
            if (width >= 912) {
                EXPECT_LE(needed, area->viewport()->width());
            }
            if (width >= MacOSAppDelegate::editorMinimumWidth) {
                EXPECT_GE(shown[0]->width(), 285);
                EXPECT_GE(shown[2]->width(), 275);
            }
        }
    }
}

namespace {

// The ancestor of `widget` below `top` that cuts it (shows less of it than it is), if any.
QWidget* cutBy(QWidget* widget, QWidget* top)
{
    QRect shown(QPoint(0, 0), widget->size());
    for (QWidget* child = widget; child != top; child = child->parentWidget()) {
        shown.translate(child->pos());
        if (!QRect(QPoint(0, 0), child->parentWidget()->size()).contains(shown))
            return child->parentWidget();
    }
    return nullptr;
}

void wheel(QWidget* target, QPoint angle)
{
    const QPointF at = QPointF(target->rect().center());
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace

// With both side panels shown, at the editor's least width and on a 1366 x 768 laptop, each
// slide toolbar shows its controls whole (none squeezed, none cut by what holds it) and each
// can be reached: the row says it goes on with an arrow at a cut edge, the arrow at the right
// brings each control into the clear, the wheel (either direction) and the arrow at the left
// scroll it, and Tab goes through every control of the row, each clear of the fades.
TEST_F(PresentationEditViewTest, EverySlideToolbarControlIsWholeAndCanBeReached)
{
    registerEditorScreens();
    const Presentation p = deck();
    const Slide& slide = p.arc.sections[0].blocks[0].slides[0];
    for (const QSize size : {QSize(MacOSAppDelegate::editorMinimumWidth, MacOSAppDelegate::editorMinimumHeight), QSize(1366, 768)}) {
        SCOPED_TRACE(size.width());
        PresentationEditView& view = open(document(p));
        view.resize(size);
        view.switchEditorMode();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        auto* row = view.findChild<SlideCanvasToolbar*>();
        auto* model = view.findChild<SlideViewModel*>();
        ASSERT_TRUE(row && model);
        ASSERT_TRUE(view.findChild<SlidesTimelineSidebarView*>()->isVisible());
        ASSERT_TRUE(view.findChild<SlidesRightInspectorContentView*>()->isVisible());
        const struct {
            const char* name;
            std::function<void()> go;
        } toolbars[] = {
            {"slide", [] {}},
            {"insert",
             [&] {
                 row->findChild<QAbstractButton*>(QStringLiteral("insertToggle"))->click();
                 // The row of insert buttons opens on a spring.
                 auto* items = row->findChild<QWidget*>(QStringLiteral("insertRow"));
                 (void)QTest::qWaitFor([items] { return items->maximumWidth() == items->layout()->sizeHint().width(); }, 5000);
             }},
            {"text", [&] { model->focusBlock(slide.blocks[0].id()); }},
            {"image", [&] { model->focusBlock(slide.blocks[1].id()); }},
            {"table", [&] { model->focusBlock(slide.blocks[2].id()); }},
        };
        for (const auto& toolbar : toolbars) {
            SCOPED_TRACE(toolbar.name);
            toolbar.go();
            ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(&view); }, 10000));
            QScrollBar* bar = row->horizontalScrollBar();
            bar->setValue(0);
            QApplication::processEvents();
            snapshot(&view, QStringLiteral("slides-toolbar-%1-%2").arg(QString::fromLatin1(toolbar.name)).arg(size.width()));
            QList<QAbstractButton*> controls;
            for (QAbstractButton* button : row->widget()->findChildren<QAbstractButton*>())
                if (button->isVisibleTo(row->widget()))
                    controls << button;
            ASSERT_FALSE(controls.isEmpty());
            // It goes on past the right edge exactly when the arrow there says so.
            EXPECT_EQ(row->forwardButton()->isVisible(), bar->maximum() > 0);
            EXPECT_FALSE(row->backButton()->isVisible());
            for (QAbstractButton* control : controls) {
                const QString name = control->accessibleName().isEmpty() ? control->text() : control->accessibleName();
                SCOPED_TRACE(name.toStdString());
                EXPECT_GE(control->width(), control->sizeHint().width());
                const QWidget* cut = cutBy(control, row->widget());
                EXPECT_EQ(cut, nullptr) << "cut by " << cut->metaObject()->className() << " " << cut->objectName().toStdString()
                                        << " " << cut->width() << "x" << cut->height();
                // The arrow goes on until the control is in the clear part of the row.
                bar->setValue(0);
                for (int i = 0; i < 10 && !row->isInView(control); ++i)
                    QTest::mouseClick(row->forwardButton(), Qt::LeftButton, {}, row->forwardButton()->rect().center());
                EXPECT_TRUE(row->isInView(control));
            }
            if (bar->maximum() > 0) {
                // The wheel scrolls the row both ways, and the arrow at the left edge goes back.
                bar->setValue(0);
                wheel(row->viewport(), QPoint(0, -120));
                EXPECT_GT(bar->value(), 0);
                EXPECT_TRUE(row->backButton()->isVisible());
                wheel(row->viewport(), QPoint(120, 0));
                EXPECT_EQ(bar->value(), 0);
                bar->setValue(bar->maximum());
                QTest::mouseClick(row->backButton(), Qt::LeftButton, {}, row->backButton()->rect().center());
                EXPECT_LT(bar->value(), bar->maximum());
                // Tab from the first control on reaches every control of the row in turn, never
                // leaving the row on the way, and each has come clear of the fades once it holds
                // the focus: the ones out of sight at first among them.
                bar->setValue(0);
                QList<QAbstractButton*> usable;
                for (QAbstractButton* control : controls)
                    if (control->isEnabled())
                        usable << control;
                usable.first()->setFocus(Qt::TabFocusReason);
                QList<QAbstractButton*> reached{usable.first()};
                while (reached.size() < usable.size()) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
                    ASSERT_TRUE(usable.contains(focused) && !reached.contains(focused))
                        << "Tab went from \"" << reached.constLast()->accessibleName().toStdString() << "\" to "
                        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing")
                        << " with " << usable.size() - reached.size() << " controls of the row not reached";
                    EXPECT_TRUE(row->isInView(focused)) << focused->accessibleName().toStdString() << " under a fade";
                    reached << focused;
                }
            }
        }
    }
}

// The popovers whose choices are drawn (slide templates, theme cards, style rows, colour
// swatches), each opened by Space on its button: the first choice shown has the keys with its
// ring, a key moves them to the next as they show, Return chooses that one, and a popover that
// closes on a choice gives the keys back to its button (the colours stay open for another, and
// Escape closes them).
TEST_F(PresentationEditViewTest, PopoversOfDrawnChoicesWorkByTheKeys)
{
    registerEditorScreens();
    const Presentation p = deck();
    const StoryBlock& opening = p.arc.sections[0].blocks[0];
    PresentationEditView& view = open(document(p));
    view.resize(1366, 768);
    view.switchEditorMode();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto* slides = view.findChild<SlideViewModel*>();
    ASSERT_TRUE(slides);
    PresentationViewModel& model = view.viewModel();
    const auto keysOn = [] {
        QWidget* focus = QApplication::focusWidget();
        return focus ? (focus->accessibleName().isEmpty() ? focus->objectName() : focus->accessibleName()).toStdString()
                     : std::string("nothing");
    };
    const auto shownWithTheKeys = [] {
        return QTest::qWaitFor([] { return FocusIndicator::ringedWidget() && FocusIndicator::ringedWidget() == QApplication::focusWidget(); }, 2000);
    };
    const auto button = [&](const char* name) { return view.findChild<QAbstractButton*>(QLatin1String(name)); };
    const auto addSlideButton = [&]() -> QAbstractButton* {
        for (auto* row : view.findChildren<QWidget*>(QStringLiteral("storyBlockSelectedRow")))
            if (row->isVisible())
                for (auto* slide : row->findChildren<QAbstractButton*>())
                    if (slide->text() == QStringLiteral("Slide"))
                        return slide;
        return nullptr;
    };
    const QList<PredefinedThemes> themes = PredefinedThemes::allCases();
    ASSERT_TRUE(model.presentation().theme == themes[0].theme()) << "the built-in themes alone, the first chosen";
    const struct {
        const char* name;
        std::function<QAbstractButton*()> opener;
        QString first;
        Qt::Key move;
        QString second;
        std::function<bool()> chosen;
        bool closes;
    } cases[] = {
        {"add slide", addSlideButton, QStringLiteral("Title Slide, main colours"), Qt::Key_Down,
         QStringLiteral("Story Slide, alternate colours"),
         [&] {
             const Slide added = model.presentation().arc.sections[0].blocks[0].slides.value(2);
             return model.presentation().arc.sections[0].blocks[0].slides.size() == opening.slides.size() + 1
                    && added.usesAltScheme && added.blocks.size() == 3;
         },
         true},
        {"theme", [&] { return qobject_cast<QAbstractButton*>(view.toolBar()->widgetForAction(action(view, QStringLiteral("theme")))); },
         themes[0].rawValue(), Qt::Key_Right, themes[1].rawValue(), [&] { return model.presentation().theme == themes[1].theme(); },
         true},
        // The colour well stands first, in the heading; Tab goes on to the first colour of the
        // theme chosen just before, named by its role and colour.
        {"slide colour", [&] { return button("slideColorButton"); }, QStringLiteral("Color"), Qt::Key_Tab,
         themes[1].theme().themeColorRoles().value(0) + QStringLiteral(", ")
             + Color::spokenName(themes[1].theme().themeColors().value(0)),
         [&] { return model.selectedSlide().overrideColor.has_value(); }, false},
        {"text style",
         [&] {
             slides->focusBlock(model.selectedSlide().blocks[0].id(), &model);
             return button("textStyleButton");
         },
         QStringLiteral("Title"), Qt::Key_Up, QStringLiteral("Presenter Notes"),
         [&] { return model.selectedSlide().blocks[0].textBlock()->type == BlockType::presenterNotes; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QAbstractButton* opener = c.opener();
        ASSERT_TRUE(QTest::qWaitFor([&] { return motionsSettled(&view); }, 10000));
        ASSERT_TRUE(opener && opener->isVisible());
        // As Tab leaves it: the button with the keys, the window in keyboard use.
        opener->setFocus(Qt::TabFocusReason);
        view.setAttribute(Qt::WA_KeyboardFocusChange);
        QTest::keyClick(opener, Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<Popover*>(QApplication::activeWindow()); }, 5000));
        auto* popover = qobject_cast<Popover*>(QApplication::activeWindow());
        EXPECT_EQ(keysOn(), c.first.toStdString());
        EXPECT_TRUE(shownWithTheKeys());
        QTest::keyClick(QApplication::focusWidget(), c.move);
        EXPECT_EQ(keysOn(), c.second.toStdString());
        EXPECT_TRUE(shownWithTheKeys());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(c.chosen());
        EXPECT_EQ(popover->isOpen(), !c.closes);
        if (!c.closes)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(popover->isOpen());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == opener; }, 5000)) << "the keys on " << keysOn();
    }
}

TEST_F(PresentationEditViewTest, ClickingAThumbnailRepaintsTheWindowWithOnePainterPerDevice)
{
    // The Director chat's Send button, hovered once and ready to send, carries an effect
    // inside the one that fades it: a repaint of the panel (a thumbnail click brings one)
    // must not start a second painter on the window (the shared test main fails on Qt's
    // "QPainter::begin: A paint device can only be painted by one painter at a time").
    registerEditorScreens();
    PresentationEditView& view = open(document(deck()));
    view.resize(1400, 900);
    view.switchEditorMode();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* chat = view.findChild<SlidesAgentInspectorContentView*>();
    auto* sidebar = view.findChild<PresentationInspectorContentView*>();
    ASSERT_TRUE(chat && sidebar);
    QTest::mouseMove(chat->sendButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->sendHover()->currentScale() < 1.0; }, 10000));
    QTest::keyClicks(chat->inputField(), QStringLiteral("Tighten this"));
    ASSERT_TRUE(chat->sendButton()->isEnabled());
    const QList<Slide> slides = view.viewModel().presentation().allSlides();
    for (const Slide& slide : {slides[1], slides[2], slides[0]}) {
        SlidePreviewView* thumbnail = sidebar->thumbnail(slide.id);
        ASSERT_TRUE(thumbnail);
        QTest::mouseClick(thumbnail, Qt::LeftButton, {}, thumbnail->pictureRect().center());
        EXPECT_EQ(view.viewModel().selectedSlide().id, slide.id);
        view.repaint();
    }
}

// Slides mode as a person meets it, the menus' shortcuts in the window: one click on a block
// and the typing lands in it, where the Insert menu's bare keys stay letters; each Undo and
// Redo changes the slide, also after the focus moved on to another block.
TEST_F(PresentationEditViewTest, TypingAfterOneClickLandsInTheBlockAndEachUndoChangesIt)
{
    registerEditorScreens();
    Presentation two = deck();
    test::slideAt(two, 0, 0, 0).blocks = {test::textBlock(QStringLiteral("one"), BlockType::h1),
                                          test::textBlock(QStringLiteral("two"))};
    PresentationEditView& view = open(document(two));
    Updater updater;
    OvrinCommands commands(coordinator, updater);
    view.addActions(commands.actions());
    view.resize(1400, 900);
    view.switchEditorMode();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto* screen = view.findChild<SlideCanvasView*>();
    ASSERT_TRUE(screen);
    const auto blocks = [&] { return view.viewModel().selectedSlide().blocks; };
    const auto textAt = [&](qsizetype index) { return blocks()[index].textBlock()->content; };
    const auto clickPastTheEnd = [&](qsizetype index) {
        ContentBlockView* row = screen->content()->row(blocks()[index].id());
        clickAt(row, QPoint(row->contentRect().right() - 10, row->contentRect().center().y()));
    };
    const auto press = [&](QKeyCombination key) { QTest::keyClick(view.windowHandle(), key.key(), key.keyboardModifiers()); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->content()->row(blocks()[1].id())->isVisible(); }, 10000));

    clickPastTheEnd(0);
    typeText(&view, QStringLiteral(" edited"));
    EXPECT_EQ(textAt(0), QStringLiteral("one edited"));
    clickPastTheEnd(1);
    press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(textAt(0), QStringLiteral("one")) << "one Undo";
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    EXPECT_EQ(textAt(0), QStringLiteral("one edited")) << "one Redo";
    press(Qt::CTRL | Qt::Key_Z);
    EXPECT_EQ(textAt(0), QStringLiteral("one"));
    EXPECT_EQ(textAt(1), QStringLiteral("two"));

    clickPastTheEnd(1);
    typeText(&view, QStringLiteral(" this"));
    EXPECT_EQ(textAt(1), QStringLiteral("two this"));
    EXPECT_EQ(blocks().size(), 2) << "no block inserted";
    EXPECT_FALSE(screen->viewModel().isShowingImagePicker());
    EXPECT_FALSE(QApplication::activeModalWidget());
}

TEST_F(PresentationEditViewTest, WindowPictures)
{
    registerEditorScreens();
    PresentationEditView& view = open(document(deck()));
    view.viewModel().addSlideAfterSelected();
    const QImage arc = snapshot(&view, QStringLiteral("editor-window-arc"));
    EXPECT_FALSE(arc.isNull());
    view.switchEditorMode();
    const QImage slides = snapshot(&view, QStringLiteral("editor-window-slides"));
    EXPECT_FALSE(slides.isNull());
    // The offscreen screen is 800 x 600 and a popover stays inside its screen: a window that
    // fits it shows the popover under its item.
    view.resize(800, 600);
    view.togglePopover(PresentationEditView::PopoverItem::share);
    Popover* popover = view.popover(PresentationEditView::PopoverItem::share);
    ASSERT_TRUE(popover);
    // The window with the popover drawn over it where it stands.
    QImage composed = view.grab().toImage();
    {
        QPainter painter(&composed);
        painter.drawPixmap(view.mapFromGlobal(popover->pos()), popover->grab());
    }
    EXPECT_FALSE(saveSnapshot(composed, QStringLiteral("editor-window-share-popover")).isEmpty());
}

} // namespace

#include "PresentationEditViewTest.moc"
