/*
 * Gives the three block kinds one interface by forwarding each call to whichever kind the variant
 * holds.
 */
#include "model/ContentBlock.h"

namespace ovrin {

QUuid ContentBlock::id() const
{
    // Compiles only while every alternative has an id member.
    return std::visit([](const auto& block) { return block.id; }, m_block);
}

BlockType ContentBlock::type() const
{
    if (const TextBlock* text = textBlock())
        return text->type;
    // With text ruled out, a block that is not an image must be a table.
    return imageBlock() ? BlockType::image : BlockType::table;
}

ContentAlignment ContentBlock::contentAlignment() const
{
    return std::visit([](const auto& block) { return block.contentAlignment; }, m_block);
}

void ContentBlock::setContentAlignment(ContentAlignment alignment)
{
    std::visit([alignment](auto& block) { block.contentAlignment = alignment; }, m_block);
}

QJsonObject ContentBlock::toJson() const
{
    return std::visit([](const auto& block) { return block.toJson(); }, m_block);
}

ContentBlock ContentBlock::fromJson(BlockType kind, const QJsonValue& value)
{
    if (kind.isImage())
        return ImageBlock::fromJson(value);
    if (kind.isTable())
        return TableBlock::fromJson(value);
    // The style in kind is not passed on: h1 and quote take this same path.
    return TextBlock::fromJson(value);
}

} // namespace ovrin
