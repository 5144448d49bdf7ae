#pragma once

#include "launcher/PresentationsView.h"
#include "launcher/TabBarView.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace ovrin {

class DocumentToOpen;

// The launcher window's content: the tab bar with its pages, filling the window. It holds
// the search text; the application's document to open goes through to the Presentations
// page. The window that hosts it reports the launcher's focus.
class ContentView : public QWidget {
    Q_OBJECT

public:
    explicit ContentView(PresentationsView::DocumentToOpen documentToOpen,
                         std::optional<SizeClass> sizeClass = std::nullopt, QWidget* parent = nullptr);

    const QString& searchText() const { return m_searchText; }
    TabBarView* tabBar() const { return m_tabBar; }

    // The content of the application's launcher window, bound to its document to open.
    static ContentView* make(DocumentToOpen& documentToOpen);

    // The application changed its document to open.
    void documentToOpenChanged();

private:
    QString m_searchText;
    TabBarView* m_tabBar;
};

} // namespace ovrin
