/*
 * Keeps one replaceable factory per editor screen in a single process-wide table and builds
 * screens from it on demand. A setter overwrites its slot and the matching getter reads the slot
 * at each call, so a registration affects screens made afterwards, not those already shown. An
 * empty slot gives a label instead, which lets a window be built before anything is registered.
 * The Director chat takes two calls: directorChat makes the object, then linkDirectorChat gives it
 * a view model.
 */
#include "app/EditorScreens.h"

#include "editor/PresentationViewModel.h"

#include <QLabel>
#include <QPointer>

namespace ovrin {

namespace {

// An empty std::function marks a screen as unregistered. Each getter tests for that first, because
// calling an empty one throws std::bad_function_call.
struct Factories {
    EditorScreens::ArcCanvas arcCanvas;
    EditorScreens::Screen slideCanvas;
    EditorScreens::Screen arcSidebar;
    EditorScreens::Screen slidesSidebar;
    EditorScreens::Screen arcInspector;
    EditorScreens::SlidesInspector slidesInspector;
    EditorScreens::Screen information;
    EditorScreens::ThemePicker themePicker;
    EditorScreens::ExportArc exportArc;
    EditorScreens::Share share;
    EditorScreens::DirectorChat directorChat;
    EditorScreens::DirectorChatLink directorChatLink;
};

// The table is built on first use, so a setter may run during static initialisation without
// depending on the order of source files.
Factories& factories()
{
    static Factories instance;
    return instance;
}

// The chat object until the assistant registers its own: it only remembers the view model.
class DirectorChatHolder : public QObject {
public:
    using QObject::QObject;
    // Turns null by itself when the view model is destroyed, after which the holder counts as
    // unlinked and accepts another.
    QPointer<PresentationViewModel> presentationViewModel;
};

} // namespace

// Setting an empty function brings the placeholder back; this holds for each setter here.
void EditorScreens::setArcCanvas(ArcCanvas factory) { factories().arcCanvas = std::move(factory); }
void EditorScreens::setSlideCanvas(Screen factory) { factories().slideCanvas = std::move(factory); }
void EditorScreens::setArcSidebar(Screen factory) { factories().arcSidebar = std::move(factory); }
void EditorScreens::setSlidesSidebar(Screen factory) { factories().slidesSidebar = std::move(factory); }
void EditorScreens::setArcInspector(Screen factory) { factories().arcInspector = std::move(factory); }
void EditorScreens::setSlidesInspector(SlidesInspector factory) { factories().slidesInspector = std::move(factory); }
void EditorScreens::setInformation(Screen factory) { factories().information = std::move(factory); }
void EditorScreens::setThemePicker(ThemePicker factory) { factories().themePicker = std::move(factory); }
void EditorScreens::setExportArc(ExportArc factory) { factories().exportArc = std::move(factory); }
void EditorScreens::setShare(Share factory) { factories().share = std::move(factory); }

// Both halves are replaced together, since the link has to understand the object its factory
// makes.
void EditorScreens::setDirectorChat(DirectorChat factory, DirectorChatLink link)
{
    factories().directorChat = std::move(factory);
    factories().directorChatLink = std::move(link);
}

QWidget* EditorScreens::placeholder(const QString& name)
{
    // Made without a parent: the caller owns the label until it puts it into a window or layout.
    auto* label = new QLabel(name);
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName(name);
    return label;
}

QWidget* EditorScreens::arcCanvas(const EditorContext& context, std::function<void(bool)> onInlineDraftingStateChange)
{
    const auto& make = factories().arcCanvas;
    // The placeholder drops the callback, so no drafting state is reported while the slot is
    // empty.
    return make ? make(context, std::move(onInlineDraftingStateChange)) : placeholder(QStringLiteral("Arc Canvas"));
}

QWidget* EditorScreens::slideCanvas(const EditorContext& context)
{
    const auto& make = factories().slideCanvas;
    return make ? make(context) : placeholder(QStringLiteral("Slide Canvas"));
}

QWidget* EditorScreens::arcSidebar(const EditorContext& context)
{
    const auto& make = factories().arcSidebar;
    return make ? make(context) : placeholder(QStringLiteral("Arc Blocks Sidebar"));
}

QWidget* EditorScreens::slidesSidebar(const EditorContext& context)
{
    const auto& make = factories().slidesSidebar;
    return make ? make(context) : placeholder(QStringLiteral("Slides Timeline Sidebar"));
}

QWidget* EditorScreens::arcInspector(const EditorContext& context)
{
    const auto& make = factories().arcInspector;
    return make ? make(context) : placeholder(QStringLiteral("Arc Inspector"));
}

QWidget* EditorScreens::slidesInspector(const EditorContext& context, QObject* directorChat)
{
    const auto& make = factories().slidesInspector;
    return make ? make(context, directorChat) : placeholder(QStringLiteral("Slides Inspector"));
}

QWidget* EditorScreens::information(const EditorContext& context)
{
    const auto& make = factories().information;
    return make ? make(context) : placeholder(QStringLiteral("Information"));
}

QWidget* EditorScreens::themePicker(const EditorContext& context, std::function<void()> dismiss)
{
    const auto& make = factories().themePicker;
    // With the placeholder, dismiss is discarded unused, so the label cannot close its popover.
    return make ? make(context, std::move(dismiss)) : placeholder(QStringLiteral("Theme"));
}

// Both callbacks have the same type, so swapping them still compiles: print comes first, digital
// second.
QWidget* EditorScreens::exportArc(std::function<void()> printFunction, std::function<void()> digitalFunction)
{
    const auto& make = factories().exportArc;
    return make ? make(std::move(printFunction), std::move(digitalFunction)) : placeholder(QStringLiteral("Export Arc"));
}

QWidget* EditorScreens::share(std::function<void()> ovrnFunction, std::function<void()> pdfFunction)
{
    const auto& make = factories().share;
    return make ? make(std::move(ovrnFunction), std::move(pdfFunction)) : placeholder(QStringLiteral("Share"));
}

QObject* EditorScreens::directorChat(QObject* parent)
{
    const auto& make = factories().directorChat;
    // The holder belongs to the given parent and is deleted with it.
    return make ? make(parent) : new DirectorChatHolder(parent);
}

void EditorScreens::linkDirectorChat(QObject* chat, PresentationViewModel& viewModel)
{
    // A registered link runs on every call, so it must itself leave a chat that is already linked
    // alone.
    if (const auto& link = factories().directorChatLink) {
        link(chat, viewModel);
        return;
    }
    // The first view model wins: linking A and then B keeps A while A lives. A null chat or one of
    // another class fails the cast and is left untouched.
    if (auto* holder = dynamic_cast<DirectorChatHolder*>(chat); holder && !holder->presentationViewModel)
        holder->presentationViewModel = &viewModel;
}

} // namespace ovrin
