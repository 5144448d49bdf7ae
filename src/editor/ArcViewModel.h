#pragma once

#include "model/PredefinedBlockType.h"
#include "model/StorySection.h"
#include "model/StorySectionTransferable.h"
#include "model/StorySectionType.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace ovrin {

// The edits of the arc board: sections and story blocks added, removed and dropped. Each
// works on the section list handed in, in place, and reads and writes nothing else; the
// board writes the list back through PresentationViewModel::arcBinding, which records undo
// and syncs the document. Outcomes and refusals are printed as one line each (but for
// addSection); a refusal leaves the list exactly as it was. Sections and blocks are matched
// by id; drag payloads carry copies taken when the drag began, so a whole section's payload
// must also still sit at its recorded index. Holds no state. Main thread only.
class ArcViewModel {
public:
    // After the section with afterId, else at the end.
    void addSection(QList<StorySection>& sections, StorySectionType type,
                    const std::optional<QUuid>& afterId = std::nullopt) const;
    bool removeSection(QList<StorySection>& sections, const QUuid& sectionId) const;
    // A fresh block of the kind after the block with afterBlockId, else at the section's end.
    void addStoryBlock(QList<StorySection>& sections, const QUuid& sectionId, PredefinedBlockType kind,
                       const std::optional<QUuid>& afterBlockId = std::nullopt) const;
    bool removeStoryBlock(QList<StorySection>& sections, const QUuid& sectionId, const QUuid& blockId) const;
    void updateMainIdea(QList<StorySection>& sections, const QUuid& sectionId, const QUuid& blockId,
                        const QString& mainIdea) const;

    // A transient payload (one block) dropped between sections becomes a new section there.
    bool createSection(const StorySectionTransferable& payload, QList<StorySection>& sections,
                       qint64 targetSectionIndex) const;
    // A transient payload dropped into a section: reordered within it, or moved in.
    bool dropBlocks(const StorySectionTransferable& payload, QList<StorySection>& sections,
                    const QUuid& targetSectionId, qint64 targetBlockIndex) const;
    // Moves the section at sourceIndex to stand before targetIndex (the count: at the end).
    void reorderSections(QList<StorySection>& sections, qint64 sourceIndex, qint64 targetIndex) const;
    // A whole section dropped between sections.
    bool moveSection(const StorySectionTransferable& payload, QList<StorySection>& sections,
                     qint64 targetSectionIndex) const;
    // A whole section dropped into another: its blocks join the target and it goes away.
    bool mergeSections(const StorySectionTransferable& payload, QList<StorySection>& sections,
                       const QUuid& targetSectionId, qint64 targetBlockIndex) const;
};

} // namespace ovrin
