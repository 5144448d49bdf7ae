#pragma once

#include <QScrollArea>

namespace ovrin {

// A vertical scroll area around its content. The newer platforms' soft scroll edges are not
// imitated: it is a plain scroll area (see ButtonStyles::drawnKind for the same choice).
class SoftScrollView : public QScrollArea {
    Q_OBJECT

public:
    explicit SoftScrollView(QWidget* content, QWidget* parent = nullptr);
};

} // namespace ovrin
