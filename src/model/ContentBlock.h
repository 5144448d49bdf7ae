#pragma once

#include "model/BlockType.h"
#include "model/ContentAlignment.h"
#include "model/ImageBlock.h"
#include "model/TableBlock.h"
#include "model/TextBlock.h"

#include <QJsonObject>
#include <QUuid>

#include <variant>

namespace ovrin {

// One block of a slide's stack: a text, image or table block, held by value.
class ContentBlock {
public:
    using Variant = std::variant<TextBlock, ImageBlock, TableBlock>;

    ContentBlock(TextBlock block) : m_block(std::move(block)) {}
    ContentBlock(ImageBlock block) : m_block(std::move(block)) {}
    ContentBlock(TableBlock block) : m_block(std::move(block)) {}

    QUuid id() const;
    // Every search among a slide's blocks goes by this predicate.
    bool hasId(const QUuid& blockId) const { return id() == blockId; }
    // A text block's own style; image for an image block, table for a table block.
    BlockType type() const;
    ContentAlignment contentAlignment() const;
    void setContentAlignment(ContentAlignment alignment);

    // The concrete kind, or null when the block is of another kind.
    const TextBlock* textBlock() const { return std::get_if<TextBlock>(&m_block); }
    TextBlock* textBlock() { return std::get_if<TextBlock>(&m_block); }
    const ImageBlock* imageBlock() const { return std::get_if<ImageBlock>(&m_block); }
    ImageBlock* imageBlock() { return std::get_if<ImageBlock>(&m_block); }
    const TableBlock* tableBlock() const { return std::get_if<TableBlock>(&m_block); }
    TableBlock* tableBlock() { return std::get_if<TableBlock>(&m_block); }

    // The block's own JSON form; it does not say which kind it is.
    QJsonObject toJson() const;
    // Reads the kind that the type selects: image, table, or text for the six text styles.
    static ContentBlock fromJson(BlockType kind, const QJsonValue& value);

    // Blocks of different kinds are never equal.
    friend bool operator==(const ContentBlock&, const ContentBlock&) = default;

private:
    Variant m_block;
};

} // namespace ovrin
