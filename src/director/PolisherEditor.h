#pragma once

#include "model/Presentation.h"

#include <QObject>
#include <QUuid>

#include <optional>

namespace ovrin {

// What the polisher chat needs of its editor window: the edited presentation, where the user
// stands, and the one way an applied group of edits goes back. The chat holds it weakly; a
// destroyed editor counts as gone.
class PolisherEditor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual Presentation presentation() const = 0;
    // The selected slide's index in the flat slide list.
    virtual qint64 selectedSlideIndex() const = 0;
    // The content block focused on the canvas, if any.
    virtual std::optional<QUuid> focusedContentBlockId() const = 0;
    // Takes the presentation with a whole group of edits applied (the editor records undo,
    // dates the change and synchronises its document here).
    virtual void writeBackAppliedGroup(const Presentation& edited) = 0;
    // A group passed validation and is being applied to a copy of `starting`; called once per
    // such group, also when an action then fails (the editor keeps its undo point here).
    virtual void groupApplicationStarting(const Presentation& starting) {}
};

} // namespace ovrin
