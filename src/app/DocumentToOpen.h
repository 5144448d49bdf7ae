#pragma once

#include <QObject>
#include <QUrl>

#include <optional>

namespace ovrin {

// The application's document to open, a file URL or none: a two-way binding between the
// application and its launcher window. Either side sets it; every change is announced.
class DocumentToOpen : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<QUrl>& url() const { return m_url; }
    void setUrl(std::optional<QUrl> url);

Q_SIGNALS:
    void urlChanged();

private:
    std::optional<QUrl> m_url;
};

} // namespace ovrin
