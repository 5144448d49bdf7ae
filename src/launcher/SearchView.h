#pragma once

#include <QScrollArea>

namespace ovrin {

// The page behind the launcher's search item: a placeholder, whatever is typed.
class SearchView : public QScrollArea {
    Q_OBJECT

public:
    explicit SearchView(QWidget* parent = nullptr);
};

} // namespace ovrin
