#pragma once

#include <QWidget>

class QLabel;

namespace ovrin {

// The main-idea popover of a story-block container: the heading "Main Idea" and the idea as
// written, up to 10 lines, at most 360 wide. An empty idea shows the heading alone.
class StoryBlockMainIdeaView : public QWidget {
    Q_OBJECT
public:
    explicit StoryBlockMainIdeaView(const QString& mainIdea, QWidget* parent = nullptr);

    QLabel* heading() const { return m_heading; }
    QLabel* idea() const { return m_idea; }

    static constexpr int maximumWidth = 360;
    static constexpr int maximumLines = 10;

private:
    QLabel* m_heading;
    QLabel* m_idea;
};

} // namespace ovrin
