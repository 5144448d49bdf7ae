#pragma once

#include "launcher/ResourcesDestination.h"

#include <QScrollArea>
#include <QString>

namespace ovrin {

class ResourceRow;

// The resources library as a list, for the compact layout: one row per page, in the order
// Themes, Audiences, Blocks, Inspiration, Talks. Choosing a row asks for its page to be
// pushed; every push makes the page anew.
class ResourcesView : public QScrollArea {
    Q_OBJECT

public:
    explicit ResourcesView(QWidget* parent = nullptr);

    QList<ResourceRow*> rows() const { return m_rows; }

    struct Page {
        QWidget* widget;
        QString title;
    };
    // A new page of the library with its navigation title; the sidebar makes its pages here too.
    static Page makePage(ResourcesDestination destination);

Q_SIGNALS:
    void destinationChosen(ResourcesDestination destination);

private:
    QList<ResourceRow*> m_rows;
};

} // namespace ovrin
