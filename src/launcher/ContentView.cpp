/*
 * Fills the launcher's window with the tab bar and passes it two values as pairs of read and write
 * callbacks: the search text, kept here, and the document to open, kept by its owner.
 */
#include "launcher/ContentView.h"

#include "app/DocumentToOpen.h"

#include <QPointer>
#include <QVBoxLayout>

namespace ovrin {

ContentView::ContentView(PresentationsView::DocumentToOpen documentToOpen, std::optional<SizeClass> sizeClass,
                         QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("launcherContentView"));
    m_tabBar = new TabBarView(Binding<QString>([this] { return m_searchText; },
                                               [this](const QString& text) { m_searchText = text; }),
                              std::move(documentToOpen), sizeClass, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabBar);
}

ContentView* ContentView::make(DocumentToOpen& documentToOpen)
{
    // The callbacks hold a guarded pointer, so once the owner is destroyed a read gives no URL and
    // a write is dropped.
    QPointer<DocumentToOpen> owner(&documentToOpen);
    auto* view = new ContentView(PresentationsView::DocumentToOpen(
        [owner] { return owner ? owner->url() : std::nullopt; },
        [owner](const std::optional<QUrl>& url) {
            if (owner)
                owner->setUrl(url);
        }));
    // The callbacks announce nothing by themselves; this signal tells the tab bar to look again.
    connect(&documentToOpen, &DocumentToOpen::urlChanged, view, &ContentView::documentToOpenChanged);
    return view;
}

void ContentView::documentToOpenChanged() { m_tabBar->documentToOpenChanged(); }

} // namespace ovrin
