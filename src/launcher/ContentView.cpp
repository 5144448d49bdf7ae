#include "launcher/ContentView.h"

#include <QVBoxLayout>

namespace ovrin {

ContentView::ContentView(PresentationsView::DocumentToOpen documentToOpen, std::optional<SizeClass> sizeClass,
                         QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("launcherContentView"));
    setMinimumSize(minimumWidth, minimumHeight);
    m_tabBar = new TabBarView(Binding<QString>([this] { return m_searchText; },
                                               [this](const QString& text) { m_searchText = text; }),
                              std::move(documentToOpen), sizeClass, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabBar);
}

void ContentView::documentToOpenChanged() { m_tabBar->documentToOpenChanged(); }

} // namespace ovrin
