#pragma once

#include "launcher/ResourceStory.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class QPushButton;

namespace ovrin {

// The inspiration reader: a backdrop tinted along the top edge, the story's picture, title,
// subtitle and whole text, and two toolbar buttons, "Close" and "Build on Story" (the story's
// page on the maker's web site, opened outside the application; the reader stays open).
class ResourceStoryView : public QWidget {
    Q_OBJECT

public:
    // `dismiss` closes the sheet the reader is shown in.
    ResourceStoryView(ResourceStory story, bool isSheet, std::function<void()> dismiss, QWidget* parent = nullptr);

    const ResourceStory& story() const { return m_story; }
    bool isSheet() const { return m_isSheet; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* buildButton() const { return m_build; }

    // The site's origin, "/inspiration/" and the link as it stands; empty without an https
    // site or when that does not form a valid address.
    static QUrl storyAddress(const QString& link);
    // Opens the story's page; nothing without an address.
    void buildOnStory();

    static constexpr int backdropHeight = 100;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ResourceStory m_story;
    bool m_isSheet;
    std::function<void()> m_dismiss;
    QPushButton* m_close;
    QPushButton* m_build;
};

} // namespace ovrin
