/*
 * Lists the library's pages as buttons and makes the pages themselves. A click only emits the
 * destination; whoever listens calls the static factory and shows the result, so the list knows
 * nothing of navigation. The factory needs no list instance.
 */
#include "launcher/ResourcesView.h"

#include "launcher/LauncherScreens.h"
#include "launcher/ResourceRow.h"
#include "launcher/ResourcesAudiencesView.h"
#include "launcher/ResourcesBlocksView.h"
#include "launcher/ResourcesInspirationView.h"
#include "launcher/ResourcesTalksView.h"
#include "ui/SoftScrollView.h"

#include <QVBoxLayout>

namespace ovrin {

ResourcesView::ResourcesView(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("resourcesView"));
    SoftScrollView::applyLook(this, {.transparent = true});
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(11, 0, 11, 0);
    column->setSpacing(6);
    struct Row {
        ResourcesDestination destination;
        const char* icon;
        const char* title;
    };
    static const Row rows[] = {
        {ResourcesDestination::themes, "paintbrush.fill", "Themes"},
        {ResourcesDestination::audiences, "person.2.fill", "Audiences"},
        {ResourcesDestination::blocks, "rectangle.grid.2x2.fill", "Blocks"},
        {ResourcesDestination::inspiration, "lightbulb.fill", "Inspiration"},
        {ResourcesDestination::talks, "music.microphone", "Talks"},
    };
    for (const Row& row : rows) {
        auto* button = new ResourceRow(QString::fromLatin1(row.icon), QString::fromLatin1(row.title), content);
        // The destination is copied into the lambda, so each button keeps its own value after the
        // loop has moved on.
        connect(button, &QPushButton::clicked, this,
                [this, destination = row.destination] { Q_EMIT destinationChosen(destination); });
        column->addWidget(button);
        m_rows.append(button);
    }
    column->addStretch(1);
    setWidget(content);
    // Must follow setWidget, which switches the widget's background filling on; set earlier, it
    // would be undone.
    content->setAutoFillBackground(false);
}

// The library pages constructed here have no parent, so the caller must place them in a widget
// that takes ownership. A page's title may differ from its row: "Blocks" opens "Story Blocks".
ResourcesView::Page ResourcesView::makePage(ResourcesDestination destination)
{
    switch (destination) {
    case ResourcesDestination::themes:
        return {LauncherScreens::themesPage(), tr("Themes")};
    case ResourcesDestination::audiences:
        return {new ResourcesAudiencesView, tr("Audiences")};
    case ResourcesDestination::blocks:
        return {new ResourcesBlocksView, tr("Story Blocks")};
    case ResourcesDestination::inspiration:
        return {new ResourcesInspirationView, tr("Inspiration")};
    case ResourcesDestination::talks:
        // Starting with false means no alert is up, so the first click on the notice button goes
        // to true and asks.
        return {new ResourcesTalksView(false, ResourcesTalksView::legalNotice), tr("Talks")};
    }
    // Reached only by a value outside the cases above; the caller still gets a page, with an empty
    // title.
    return {LauncherScreens::placeholder(QString()), QString()};
}

} // namespace ovrin
