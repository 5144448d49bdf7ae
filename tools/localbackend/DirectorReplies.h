#pragma once

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

// Plausible replies of the Director endpoints, built from the request: a drafted arc for the
// idea dump, slides for the content master, a chat reply with edit actions for the polisher.
// A request missing what the endpoint needs throws ovrin::Error, answered with status 400.
namespace ovrin::localbackend {

QJsonObject ideaDumpReply(const QJsonObject& request);
QJsonObject contentMasterReply(const QJsonObject& request);
QJsonObject polisherReply(const QJsonObject& request);

// A word in the idea dump's raw text that makes a draft come without clarifying questions.
QString ideaDumpNoQuestionsWord();

// The words of a polisher prompt that choose what the reply does, each with what it does; the
// program's --help lists them. Without any, the reply edits the selected slide's main line.
const QList<QPair<QString, QString>>& polisherPromptWords();

} // namespace ovrin::localbackend
