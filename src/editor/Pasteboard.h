#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace ovrin {

// The clipboard as the editor uses it: records stored under one content type each. A seam,
// so that tests can place any bytes on a pasteboard of their own.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;

    // The bytes stored under `type`; no value when the pasteboard holds nothing of that type.
    virtual std::optional<QByteArray> data(const QString& type) const = 0;
    // Clears the pasteboard, then stores `bytes` under `type` and nothing else.
    virtual void replace(const QString& type, const QByteArray& bytes) = 0;
};

// The desktop's clipboard (QGuiApplication::clipboard()); one QMimeData per copy.
class SystemPasteboard : public Pasteboard {
public:
    std::optional<QByteArray> data(const QString& type) const override;
    void replace(const QString& type, const QByteArray& bytes) override;
};

} // namespace ovrin
