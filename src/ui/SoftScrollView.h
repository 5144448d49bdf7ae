#pragma once

#include <QScrollArea>

namespace ovrin {

// A vertical scroll area around its content. The newer platforms' soft scroll edges are not
// imitated: it is a plain scroll area (see ButtonStyles::drawnKind for the same choice).
class SoftScrollView : public QScrollArea {
    Q_OBJECT

public:
    struct Look {
        bool verticalBar = false;
        bool transparent = false;
    };

    explicit SoftScrollView(QWidget* content, QWidget* parent = nullptr);

    // The one place for the application's plain scroll look, on any scroll area (subclasses
    // included): no frame, content as wide as the area, no horizontal bar and, unless
    // `verticalBar`, no vertical one (the content still scrolls by wheel and touchpad); a
    // `transparent` viewport lets the parent show through.
    static void applyLook(QScrollArea* area, Look look);
};

} // namespace ovrin
