#pragma once

#include "director/AgentAction.h"
#include "model/Presentation.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace ovrin {

// The read-only preview of one Director edit inside its action row: a text block before and
// after, the block that moves and which way, or the slide added, deleted or moved. Follows
// the presentation as it is when drawn; what it cannot find is left out.
class ActionDetailView : public QWidget {
    Q_OBJECT
public:
    // One text block as the preview shows it; `isOld` is the text about to go (struck through).
    struct TextBlockDetail {
        QString content;
        BlockType type;
        ContentAlignment alignment;
        bool isOld = false;
        friend bool operator==(const TextBlockDetail&, const TextBlockDetail&) = default;
    };
    // A one-line note: a symbol standing inline before its words.
    struct Line {
        QString symbol;
        QString text;
        friend bool operator==(const Line&, const Line&) = default;
    };
    // What one of the seven previews holds, top to bottom: its blocks, then its line.
    struct Preview {
        // The preview's name by action kind ("UpdateTextBlockDetailView" ...).
        QString name;
        QList<TextBlockDetail> blocks;
        std::optional<Line> line;
        friend bool operator==(const Preview&, const Preview&) = default;
    };

    static Preview preview(const AgentAction& action, const Presentation& presentation);

    explicit ActionDetailView(QWidget* parent = nullptr);

    // The preview is clipped to a rounded rectangle of this radius.
    static constexpr double cornerRadius = 20;

    // Redraws only when what the preview shows changed.
    void setAction(const AgentAction& action, const Presentation& presentation);
    const Preview& shownPreview() const { return m_preview; }

private:
    void rebuild();

    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
    Preview m_preview;
};

} // namespace ovrin
