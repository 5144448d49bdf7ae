#pragma once

#include <QScrollArea>

namespace ovrin {

class ComingSoonView;
class ResourcesInfoLine;

// The frame of the resources pages that have no content yet: the information line with the
// page's text, an optional row of the page's own, then "Coming Soon" centred in a band 500
// points high. It scrolls without showing scroll bars.
class ResourcesPlaceholderPage : public QScrollArea {
    Q_OBJECT

public:
    ResourcesPlaceholderPage(const QString& infoText, QWidget* extra = nullptr, QWidget* parent = nullptr);

    ResourcesInfoLine* infoLine() const { return m_infoLine; }
    ComingSoonView* comingSoon() const { return m_comingSoon; }

    static constexpr int placeholderHeight = 500;

private:
    ResourcesInfoLine* m_infoLine;
    ComingSoonView* m_comingSoon;
};

} // namespace ovrin
