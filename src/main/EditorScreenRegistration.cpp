/*
 * Gives EditorScreens a factory for each screen of the editor window, so the code that asks for a
 * screen need not name the view class behind it. The canvas and sidebar factories also wire the
 * keyboard focus: the views never refer to each other, but send and receive it through the signals
 * of the PresentationEditView in the context. So the slides list and the slide canvas can be built
 * in either order, as each joins itself to the editor alone.
 */
#include "main/EditorScreenRegistration.h"

#include "app/EditorScreens.h"
#include "app/PresentationEditView.h"
#include "arc/ArcCanvasContentView.h"
#include "arc/ArcCanvasView.h"
#include "assistant/SlidesPolisherViewModel.h"
#include "panels/ArcBlocksSidebarView.h"
#include "panels/ArcRightInspectorContentView.h"
#include "panels/PresentationInspectorContentView.h"
#include "panels/SlidesRightInspectorContentView.h"
#include "panels/SlidesTimelineSidebarView.h"
#include "sheets/ExportArcView.h"
#include "sheets/PresentationInfoView.h"
#include "sheets/SharePresentationView.h"
#include "sheets/ThemePickerView.h"
#include "slides/SlideCanvasContentView.h"
#include "slides/SlideCanvasView.h"
#include "ui/FocusRegions.h"

namespace ovrin {

// main calls this once, before its event loop runs and the launch opens any file, so the factories
// are in place before an editor asks for them.
void registerEditorScreens()
{
    EditorScreens::setArcCanvas([](const EditorContext& context, std::function<void(bool)> onInlineDraftingStateChange) {
        auto* canvas = new ArcCanvasView(context.viewModel, context.sheetManager, std::move(onInlineDraftingStateChange));
        // The board is the connection's context object, so the connection ends with the board and
        // the captured pointer is not used after it.
        QObject::connect(&context.editor, &PresentationEditView::keysToCanvas, canvas->board(), [board = canvas->board()] {
            // A board with no focus stop leaves the focus where it was.
            if (QWidget* stop = FocusRegions::firstStopIn(board))
                stop->setFocus(Qt::OtherFocusReason);
        });
        return canvas;
    });
    EditorScreens::setSlideCanvas([](const EditorContext& context) {
        auto* canvas = new SlideCanvasView(context.viewModel, context.sheetManager);
        SlideCanvasContentView* content = canvas->content();
        QObject::connect(&context.editor, &PresentationEditView::keysToSlideCanvas, content, &SlideCanvasContentView::takeKeys);
        // Both requests end in the same takeKeys: the slide canvas answers the one meant for it
        // and the general one, which the arc canvas answers too.
        QObject::connect(&context.editor, &PresentationEditView::keysToCanvas, content, &SlideCanvasContentView::takeKeys);
        // One signal set off by another: the content asks the editor, and the editor's signal
        // reaches the list connected in the slides sidebar's factory below.
        QObject::connect(content, &SlideCanvasContentView::keysToSlidesList, &context.editor,
                         &PresentationEditView::keysToSlidesList);
        return canvas;
    });
    EditorScreens::setArcSidebar([](const EditorContext& context) { return new ArcBlocksSidebarView(context.viewModel); });
    EditorScreens::setArcInspector([](const EditorContext& context) { return new ArcRightInspectorContentView(context.viewModel); });
    EditorScreens::setSlidesInspector([](const EditorContext& context, QObject* directorChat) -> QWidget* {
        // The chat arrives as a plain QObject. The cast gives null for no object or one of another
        // class, and the placeholder then stands in, since the inspector takes the chat by
        // reference.
        auto* chat = qobject_cast<SlidesPolisherViewModel*>(directorChat);
        if (!chat)
            return EditorScreens::placeholder(QStringLiteral("Slides inspector"));
        return new SlidesRightInspectorContentView(context.viewModel, *chat);
    });
    EditorScreens::setSlidesSidebar([](const EditorContext& context) {
        auto* column = new SlidesTimelineSidebarView(context.viewModel);
        PresentationInspectorContentView* list = column->sidebar();
        QObject::connect(&context.editor, &PresentationEditView::keysToSlidesList, list, &PresentationInspectorContentView::takeKeys);
        // The way back: the list's request goes out as the editor's signal, which ends in the
        // slide canvas's takeKeys.
        QObject::connect(list, &PresentationInspectorContentView::keysToSlideCanvas, &context.editor,
                         &PresentationEditView::keysToSlideCanvas);
        return column;
    });
    EditorScreens::setInformation([](const EditorContext& context) { return new PresentationInfoView(context.viewModel); });
    EditorScreens::setThemePicker([](const EditorContext& context, std::function<void()> dismiss) {
        auto* picker = new ThemePickerView(context.viewModel);
        picker->setDismiss(std::move(dismiss));
        return picker;
    });
    EditorScreens::setExportArc([](std::function<void()> printFunction, std::function<void()> digitalFunction) {
        return new ExportArcView(std::move(printFunction), std::move(digitalFunction));
    });
    EditorScreens::setShare([](std::function<void()> ovrnFunction, std::function<void()> pdfFunction) {
        return new SharePresentationView(std::move(ovrnFunction), std::move(pdfFunction));
    });
    // The chat is made in two steps: the first function creates it without a presentation, the
    // second attaches one later.
    EditorScreens::setDirectorChat(
        [](QObject* parent) { return new SlidesPolisherViewModel(nullptr, parent); },
        [](QObject* chat, PresentationViewModel& viewModel) {
            auto* polisher = qobject_cast<SlidesPolisherViewModel*>(chat);
            // Only a chat that has no presentation yet takes this one, so a repeated call keeps
            // the first.
            if (polisher && !polisher->presentationViewModel())
                polisher->setPresentationViewModel(&viewModel);
        });
}

} // namespace ovrin
