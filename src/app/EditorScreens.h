#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>

namespace ovrin {

class PresentationEditView;
class PresentationViewModel;
class SheetManager;

// What every screen of an editor window is handed: the window's view model and its sheet
// manager, both living as long as the window, and the window itself, through which its
// screens hand the keys to one another.
struct EditorContext {
    PresentationViewModel& viewModel;
    SheetManager& sheetManager;
    PresentationEditView& editor;
};

// The screens an editor window shows, made by the subsystems that build them. The executable
// registers each factory; until then the window shows a plain label naming the screen.
// Every factory makes a new screen on each call (a mode switch or a popover's opening).
class EditorScreens {
public:
    using Screen = std::function<QWidget*(const EditorContext&)>;
    // The arc board; it reports the open state of its inline drafting overlay.
    using ArcCanvas = std::function<QWidget*(const EditorContext&, std::function<void(bool)> onInlineDraftingStateChange)>;
    // The slides inspector also offers the window's Director chat object.
    using SlidesInspector = std::function<QWidget*(const EditorContext&, QObject* directorChat)>;
    // The theme picker closes its popover through `dismiss`.
    using ThemePicker = std::function<QWidget*(const EditorContext&, std::function<void()> dismiss)>;
    using ExportArc = std::function<QWidget*(std::function<void()> printFunction, std::function<void()> digitalFunction)>;
    using Share = std::function<QWidget*(std::function<void()> ovrnFunction, std::function<void()> pdfFunction)>;
    // The Director chat of a window: made with the window, linked to its view model on first show.
    using DirectorChat = std::function<QObject*(QObject* parent)>;
    using DirectorChatLink = std::function<void(QObject* chat, PresentationViewModel& viewModel)>;

    static void setArcCanvas(ArcCanvas factory);
    static void setSlideCanvas(Screen factory);
    static void setArcSidebar(Screen factory);
    static void setSlidesSidebar(Screen factory);
    static void setArcInspector(Screen factory);
    static void setSlidesInspector(SlidesInspector factory);
    static void setInformation(Screen factory);
    static void setThemePicker(ThemePicker factory);
    static void setExportArc(ExportArc factory);
    static void setShare(Share factory);
    static void setDirectorChat(DirectorChat factory, DirectorChatLink link);

    static QWidget* arcCanvas(const EditorContext& context, std::function<void(bool)> onInlineDraftingStateChange);
    static QWidget* slideCanvas(const EditorContext& context);
    static QWidget* arcSidebar(const EditorContext& context);
    static QWidget* slidesSidebar(const EditorContext& context);
    static QWidget* arcInspector(const EditorContext& context);
    static QWidget* slidesInspector(const EditorContext& context, QObject* directorChat);
    static QWidget* information(const EditorContext& context);
    static QWidget* themePicker(const EditorContext& context, std::function<void()> dismiss);
    static QWidget* exportArc(std::function<void()> printFunction, std::function<void()> digitalFunction);
    static QWidget* share(std::function<void()> ovrnFunction, std::function<void()> pdfFunction);
    static QObject* directorChat(QObject* parent);
    // Links the chat to the view model unless it is linked already.
    static void linkDirectorChat(QObject* chat, PresentationViewModel& viewModel);

    // The label an unregistered screen shows.
    static QWidget* placeholder(const QString& name);
};

} // namespace ovrin
