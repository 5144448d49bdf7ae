#pragma once

#include "launcher/ResourceStory.h"

#include <QList>
#include <QObject>
#include <QString>

namespace ovrin {

// The inspiration stories of the resources library: four built-in texts, and the stories
// built from them on each load. A write of an equal value notifies nobody. GUI thread only.
class ResourcesViewModel : public QObject {
    Q_OBJECT
public:
    explicit ResourcesViewModel(QObject* parent = nullptr);

    const QList<ResourceStory>& stories() const { return m_stories; }
    void setStories(QList<ResourceStory> stories);
    // Builds the four stories anew (new identifiers) from the current texts.
    void loadStories();

    const QString& story1Text() const { return m_story1Text; }
    void setStory1Text(const QString& text);
    const QString& story2Text() const { return m_story2Text; }
    void setStory2Text(const QString& text);
    const QString& story3Text() const { return m_story3Text; }
    void setStory3Text(const QString& text);
    const QString& story4Text() const { return m_story4Text; }
    void setStory4Text(const QString& text);

Q_SIGNALS:
    void storiesChanged();
    void story1TextChanged();
    void story2TextChanged();
    void story3TextChanged();
    void story4TextChanged();

private:
    void assign(QString& field, const QString& value, void (ResourcesViewModel::*changed)());

    QList<ResourceStory> m_stories;
    QString m_story1Text;
    QString m_story2Text;
    QString m_story3Text;
    QString m_story4Text;
};

} // namespace ovrin
