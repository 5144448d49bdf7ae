#pragma once

#include "ui/ComingSoonView.h"

namespace ovrin {

// The inspectors' "Context" tab: the shared "Coming Soon" placeholder, nothing of the
// presentation.
class ContextInspectorContentView : public ComingSoonView {
    Q_OBJECT
public:
    explicit ContextInspectorContentView(QWidget* parent = nullptr);

    static constexpr double titleSize = 22;
    static constexpr double textSize = 14;
};

} // namespace ovrin
