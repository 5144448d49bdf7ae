#pragma once

#include "slides/ToolbarEnvironment.h"

#include <QWidget>

class QHBoxLayout;

namespace ovrin {

// The frame the four slide toolbars share: a row of sections 16 apart at its ideal width,
// redrawn from the slide and the focus whenever either changes.
class SlideToolbar : public QWidget {
    Q_OBJECT

public:
    const ToolbarEnvironment& environment() const { return m_environment; }
    // Reads the slide and the focus again.
    virtual void refresh() = 0;

protected:
    SlideToolbar(const ToolbarEnvironment& environment, QWidget* parent);
    void addSection(QWidget* section);
    // Call at the end of the subclass's constructor: follows changes from then on.
    void follow();

private:
    ToolbarEnvironment m_environment;
    QHBoxLayout* m_row;
};

} // namespace ovrin
