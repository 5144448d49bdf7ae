#pragma once

#include <QJsonObject>

// Plausible replies of the Director endpoints, built from the request: a drafted arc for the
// idea dump, slides for the content master, a chat reply with edit actions for the polisher.
// A request missing what the endpoint needs throws ovrin::Error, answered with status 400.
namespace ovrin::localbackend {

QJsonObject ideaDumpReply(const QJsonObject& request);
QJsonObject contentMasterReply(const QJsonObject& request);
QJsonObject polisherReply(const QJsonObject& request);

} // namespace ovrin::localbackend
