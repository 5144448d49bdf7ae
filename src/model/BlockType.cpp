/*
 * Converts block kinds to and from their stored texts through one table indexed by enum value.
 */
#include "model/BlockType.h"

#include "model/EnumText.h"

namespace ovrin {

namespace {
// Order must follow Value: presenterNotes is 5, so its text must be texts[5].
const char16_t* const texts[] = {u"h1", u"h2", u"h3", u"body", u"quote", u"presenterNotes", u"image", u"table"};
}

QList<BlockType> BlockType::allCases() { return enumtext::all<BlockType, std::size(texts)>(); }
std::optional<BlockType> BlockType::fromText(const QString& text) { return enumtext::find<BlockType>(texts, text); }
QString BlockType::text() const { return QString::fromUtf16(texts[m_value]); }
BlockType BlockType::fromJson(const QJsonValue& value) { return enumtext::fromJson<BlockType>(texts, value, "BlockType"); }

} // namespace ovrin
