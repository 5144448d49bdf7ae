#pragma once

#include <QString>

#include <qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace ovrin {

// The desktop's save panel, opened window-modal without a nested event loop. Screens hold it
// as an `Ask` so tests can script the answer.
class SavePanel {
public:
    // The chosen absolute path; none when the panel was closed without a choice.
    using Ask = std::function<QCoro::Task<std::optional<QString>>(QWidget* parent, QString suggestedName)>;

    SavePanel() = delete;

    // Opens in `folder` (the current one when empty) with `fileName` proposed; the name is
    // never joined into a path here. `suffix` is added to a chosen name without it.
    static QCoro::Task<std::optional<QString>> ask(QWidget* parent, QString folder, QString fileName, QString filter,
                                                    QString suffix);
};

} // namespace ovrin
